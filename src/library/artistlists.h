// artistlists.h — the album and artist sub-lists of the browser and the songs an album
// click lists, plus the "Copy Album to" target folders. Plain functions over the song array.
#pragma once
#include "library/songrecord.h"

#include <QString>
#include <QStringList>
#include <vector>

// The albums of one artist (`all`: of every artist), sorted without regard to case, each
// once in the spelling met first; an empty album name is kept (it comes first). Artists
// match when equal in ASCII capitals.
QStringList AlbumsOfArtist(const std::vector<TSong> &songs, int count, bool all, const QString &artist);
// The artists of the songs whose album is exactly `album`, sorted, each once.
QStringList ArtistsOfAlbum(const std::vector<TSong> &songs, int count, const QString &album);
// Song numbers, in order, of the live songs whose album is exactly `album`.
std::vector<int> SongsWithAlbum(const std::vector<TSong> &songs, int count, const QString &album);
// Song numbers of the live songs of artist × album, each compared in ASCII capitals;
// `allArtists` / `allAlbums` let every artist / album pass.
std::vector<int> SongsOfArtistAlbum(const std::vector<TSong> &songs, int count, bool allArtists,
                                    const QString &artist, bool allAlbums, const QString &album);

// One "Copy Album to" entry: the caption the menu shows ("&" doubled) and the folder.
struct CopyTarget {
    QString Caption, Folder;
};
// The five targets under `base` for artist A and album B: base, base/A, base/A/B,
// base/a/A, base/a/A/B (a: A's first character in lower case). The tag texts become single
// folder names: "/" and NUL are replaced, "." and ".." and empty names are refused, so a
// target never leaves `base`. Targets that cannot be built that way are left out.
std::vector<CopyTarget> CopyTargetsFor(const QString &base, const QString &artist, const QString &album);
// A tag text as one folder name, or empty when it cannot be one.
QString FolderComponent(const QString &text);
