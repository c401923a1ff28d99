/*
 * Finds the songs behind an album thumbnail and deletes the files of those ticked. Song numbers
 * are indexes into the song vector, and the search leaves out songs marked Deleted. Deletion
 * reaches the disk through FileOps and marks a record instead of erasing it, so the other numbers
 * stay valid.
 */
#include "library/albumsongs.h"

#include "library/namelist.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

bool IsSharedAlbumTitle(const QString &upperAlbum) {
    return upperAlbum == "GREATEST HITS" || upperAlbum == "ONDERWEG" || upperAlbum == "HET BESTE VAN" ||
           upperAlbum == "HITS";
}

std::vector<int> GetSongsFromAlbum(const std::vector<TSong> &songs, int count, const AlbumSearch &search) {
    std::vector<int> found;
    // Bounds the loop by both the caller's count and the vector's size; a negative count gives no
    // songs.
    const int n = std::clamp(count, 0, static_cast<int>(songs.size()));
    auto at = [&](int k) -> const TSong & { return songs[static_cast<std::size_t>(k)]; };
    bool ok = false;
    // Only the sign matters: "12" and text that is no number (taken as 0) both search by album,
    // "-1" goes on to the songs without one.
    int number = search.ThumbText.trimmed().toInt(&ok);
    if (!ok)
        number = 0;
    if (number >= 0) {
        const bool shared = IsSharedAlbumTitle(AsciiUpper(search.Album));
        for (int k = 0; k < n; ++k)
            if (!at(k).Deleted && SameName(at(k).Album.Text(), search.Album) &&
                (!shared || SameName(at(k).Artist.Text(), search.Artist)))
                found.push_back(k);
        return found;
    }
    if (!search.ShowAllThumbs && search.ArtistIndex > 0) {
        // The result follows the order of the artists, not of the numbers: if the first has song 5
        // and the second song 2, it is 5, 2.
        for (const QString &artist : search.SelectedArtists) {
            for (int k = 0; k < n; ++k)
                if (!at(k).Deleted && at(k).Album.IsEmpty() && SameName(at(k).Artist.Text(), artist))
                    found.push_back(k);
        }
        return found;
    }
    for (int k = 0; k < n; ++k)
        if (!at(k).Deleted && at(k).Album.IsEmpty())
            found.push_back(k);
    return found;
}

QString DeleteListLine(const TSong &song) {
    return song.Artist.Text() + " - " + song.Title.Text() + " (" + song.Path.Text() + song.FileName.Text() +
           ")";
}

FileOps FileOps::Real() {
    // QFile::remove fails for a file that is already gone; the second test turns that into
    // success.
    return {[](const QString &path) { return QFileInfo::exists(path); },
            [](const QString &path) { return QFile::remove(path) || !QFileInfo::exists(path); }};
}

AlbumDeleteResult DeleteAlbumSongs(std::vector<TSong> &songs, int count, const std::vector<int> &numbers,
                                   const std::vector<bool> &ticked, const FileOps &files) {
    AlbumDeleteResult result;
    const int n = std::clamp(count, 0, static_cast<int>(songs.size()));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Entries of numbers and ticked belong together by position; a number beyond the end of
        // ticked counts as not ticked.
        if (i >= ticked.size() || !ticked[i]) {
            result.AllTicked = false;
            continue;
        }
        const int k = numbers[i];
        if (k < 0 || k >= n)
            continue;
        TSong &song = songs[static_cast<std::size_t>(k)];
        // A number listed twice is thus deleted once. Numbers skipped here or as out of range
        // appear in neither result list.
        if (song.Deleted)
            continue;
        const QString folder = song.Path.Text(), name = song.FileName.Text();
        const QString path = folder + name;
        // Only a plain name in an absolute folder: a record whose name holds "/" or ".."
        // could otherwise point the delete anywhere.
        if (!folder.startsWith('/') || !folder.endsWith('/') || name.isEmpty() || name.contains('/') ||
            name == "." || name == ".." || folder.split('/').contains("..")) {
            result.Failed << path;
            continue;
        }
        // A file that was already gone counts as deleted; one that is still there does not.
        files.Remove(path);
        // Remove's own answer is not used; Exists decides, so a replacement FileOps needs the two
        // to agree.
        if (files.Exists(path)) {
            result.Failed << path;
            continue;
        }
        song.Deleted = true;
        result.Deleted.push_back(k);
    }
    return result;
}
