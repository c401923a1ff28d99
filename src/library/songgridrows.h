// songgridrows.h — what the song grid lists for the artists chosen in the artist list:
// the song numbers in row order, the albums met, the cover thumbnails to show, and the
// texts of a song's row. No window is involved, so the rules can be checked directly.
#pragma once
#include "library/namelist.h"
#include "library/songrecord.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Columns of the song grid.
enum SongGridColumn { kColNr = 0, kColArtist, kColTrack, kColTitle, kColAlbum, kColPath, kColFileName };
inline constexpr int kSongGridColumns = 7;

// Track 0 is no track (empty); 1 to 9 get a leading zero so the column sorts and reads well.
QString TrackText(uint8_t track);
// The seven cells of the song grid row for song number `number`.
QStringList SongGridRow(int number, const TSong &song);
// One of them (a column of SongGridColumn), made alone.
QString SongGridCell(int number, const TSong &song, int column);

// One thumbnail for the cover browser: the picture file, the song number text it stands
// for ("-1" for the songs without album) and its caption.
struct ThumbEntry {
    QString File, Text, Caption;
    bool operator==(const ThumbEntry &other) const = default;
};

// The first existing picture for an album in the cover cache folder: the album cover
// (jpg, then png), the artist picture (png, then jpg), then "unknown.jpg"; empty when none.
// `exists` answers for a full path, so tests need no files.
using FileExists = std::function<bool(const QString &path)>;
// A check that answers for the entries right inside `folder` from one listing of it taken
// now, and asks the disk for any other path: the cover cache is checked for every album,
// five names each, and one listing costs less than tens of thousands of file lookups.
FileExists ListedFolderExists(const QString &folder);
QString ThumbnailFile(const QString &cacheDir, const QString &artist, const QString &album,
                      const FileExists &exists);

// Which songs the grid lists: every live song (`all`), or those of the named artists, one
// artist after the other in the order given, each in song-number order. Names match the
// song's artist when it is turned into ASCII capitals (the artist list shows the first
// spelling met, the songs may be written in other cases).
struct ArtistSelection {
    bool All = false;
    QStringList Names;
};

struct ArtistGridFill {
    std::vector<int> Rows; // song numbers, row 1 first
    QStringList Albums;    // albums met, sorted without regard to case, each once
    std::vector<ThumbEntry> Thumbs;
    bool NoAlbum = false; // some listed song has no album
    int ThumbLookups = 0; // albums looked up in the cover cache
};

// Fills for the selection over songs[0, count). With `withThumbs` each new album is
// looked up once in `cacheDir` (consecutive songs of one album are not looked up again),
// and a "No Album" thumbnail closes the list when a listed song has no album and
// "unknown.jpg" exists. `count` is clamped to the array.
ArtistGridFill FillForArtists(const std::vector<TSong> &songs, int count, const ArtistSelection &selection,
                              bool withThumbs, const QString &cacheDir, const FileExists &exists);

// The same fill made a part at a time, so a fill over a large library can leave the event
// loop its turns: each Step goes on through the songs until they are done or `stop` says
// so. The songs are read where they are, at each step; a count beyond the array is clamped
// at every step, so an array that shrank between two steps is never read past its end.
class ArtistFillBuilder {
public:
    ArtistFillBuilder(const std::vector<TSong> &songs, int count, ArtistSelection selection, bool withThumbs,
                      QString cacheDir, FileExists exists);
    // True when every song has been gone through; `stop` is asked every few hundred songs.
    bool Step(const std::function<bool()> &stop);
    // The fill, once Step said it was done: the albums sorted, the "No Album" thumbnail last.
    ArtistGridFill Take();

private:
    void Add(int k);
    const std::vector<TSong> &Songs;
    int Count;
    ArtistSelection Selection;
    QStringList WantedNames; // the names as selected, compared by SameName
    bool WithThumbs;
    QString CacheDir;
    FileExists Exists;
    int NameIndex = 0, NextSong = 0; // where the next step goes on
    NameList Albums;
    QSet<QString> AlbumKeys; // the album list's membership, by the same key NameList uses
    QString PreviousAlbum;
    ArtistGridFill Fill;
};

// Column sizing of the grids when every column is shown. Given each column's content width
// and the width W of the grid (or of the queue's page control), columns wider than
// T = round(W / 3.7) are set to their cap: column 1 round(W / 3.7), column 3 round(W /
// `titleDivisor`), column 4 round(W / 3.5). Rounding is to nearest, halves to even.
std::vector<int> CappedColumnWidths(std::vector<int> contentWidths, int gridWidth, float titleDivisor);
// round() with halves to even, as the column caps use it.
int RoundHalfEven(double value);
