// songfilters.h — the song lists made from one song's field ("Same Genre", "Same Year") and
// from the Build Playlist criteria (rating, years, genres). Plain code over the song array.
#pragma once
#include "library/songrecord.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The live songs of songs[0, count) whose field contains `key` or is contained in it, both
// case-sensitive. An empty field matches nothing, and an empty key lists nothing.
using SongField = std::function<QString(const TSong &)>;
std::vector<int> SongsSharingField(const std::vector<TSong> &songs, int count, const QString &key,
                                   const SongField &field);

// The genre text of Build Playlist as items: ASCII capitals, split at commas and at blanks
// or control characters, a double-quoted part kept whole (a doubled quote inside stands for
// one). Two commas in a row give an empty item, which matches no genre.
QStringList SplitGenres(const QString &text);

struct PlaylistCriteria {
    int MinRating = 0; // 0..5
    bool UseYears = false;
    int FromYear = 1900, ToYear = 2013;
    bool UseGenres = false;
    QStringList Genres; // from SplitGenres
};

// The year text as a whole decimal number; 0 when it is not one ("1995-06-01", "").
int YearNumber(const QString &year);
// Whether a song meets every active criterion. A deleted song never does: its file is gone.
bool PassesCriteria(const TSong &song, const PlaylistCriteria &criteria);
std::vector<int> BuildPlaylistSongs(const std::vector<TSong> &songs, int count, const PlaylistCriteria &criteria);
