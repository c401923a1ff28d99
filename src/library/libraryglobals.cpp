/*
 * Defines the library's shared variables and the checks a song number passes before it is used as
 * an index.
 */
#include "library/libraryglobals.h"

int SongCount = 0;
int max_records = 0;
int songplaying = 0;
int songrowplaying = 1;
int QueueCount = 0;
int PlaylistMinRating = 0;
bool SongsChanged = false;
bool PlayFromFirstRow = false;
QStringList FilesFound, M3UFiles, M3UFilesFound, ArtistList, AlbumList;
bool DatabaseLoaded = false;
std::vector<TSong> Songs(2), DBSongs(1);
int LocalSongCount = 0;
TSong FileSong;
int CarriedSong = -1;
std::vector<TSong> KeptRecords;
QStringList ListedFolders;
QStringList RemovedFolders;

QString ActivePlaylistName;

std::optional<int> LibrarySong(std::optional<int> number) {
    // Being inside Songs is not enough, because spare records follow the last song.
    if (!number || *number < 0 || *number >= SongCount || *number >= static_cast<int>(Songs.size()))
        return std::nullopt;
    return number;
}

// Only the parse is checked: "12a" gives none, but "-1" gives -1, so range checking remains for
// LibrarySong.
std::optional<int> SongNumberFromText(const QString &text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

bool IsPlayableSong(int song) {
    if (LibrarySong(song))
        return true;
    // The carried record sits in the spare slot just past the library.
    return song >= 0 && song == SongCount && song == CarriedSong && song < static_cast<int>(Songs.size());
}
