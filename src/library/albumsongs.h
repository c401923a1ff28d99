// albumsongs.h — the songs a cover-browser thumbnail stands for, and the deletion of an
// album's files. Plain code: the question and the file system come in as seams.
#pragma once
#include "library/songrecord.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Album titles many artists share; for these the artist has to match too.
bool IsSharedAlbumTitle(const QString &upperAlbum);

// What the search needs to know besides the songs.
struct AlbumSearch {
    QString ThumbText;     // the thumbnail's text: a song number, or "-1" for "No Album"
    QString Artist, Album; // of the thumbnail's song
    bool ShowAllThumbs = false;
    int ArtistIndex = -1;        // current item of the artist list (0 is "All")
    QStringList SelectedArtists; // the selected artist items, in list order
};

// Song numbers, ascending per artist, of the live songs of the thumbnail's album. Album and
// artist compare in ASCII capitals. A thumbnail text below 0 means the songs without album
// (of the selected artists when the browser shows only theirs, else of all).
std::vector<int> GetSongsFromAlbum(const std::vector<TSong> &songs, int count, const AlbumSearch &search);

// The line the delete question lists for a song.
QString DeleteListLine(const TSong &song);

// Deleting files, with a seam for tests. Remove answers whether the file is gone.
struct FileOps {
    std::function<bool(const QString &path)> Exists;
    std::function<bool(const QString &path)> Remove;
    static FileOps Real();
};

struct AlbumDeleteResult {
    std::vector<int> Deleted; // songs whose file was removed (now marked deleted)
    QStringList Failed;       // files that are still there
    bool AllTicked = true;
};

// Deletes the files of the songs whose entry in `ticked` is true and marks those songs
// deleted. The file is the song's full folder + name (never a cut text), and only a plain
// file name inside the song's own folder is removed. A file that stays on disk is reported
// in Failed and its song stays in the library.
AlbumDeleteResult DeleteAlbumSongs(std::vector<TSong> &songs, int count, const std::vector<int> &numbers,
                                   const std::vector<bool> &ticked, const FileOps &files);
