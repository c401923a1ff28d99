// libraryglobals.h — the library's shared state: song counts, the current song and row,
// and the lists the scan and the start-up fill.
#pragma once
#include "library/songrecord.h"

#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

extern int SongCount;      // songs in the library in memory
extern int max_records;    // records read from the music database
extern int songplaying;    // song number of the playing song
extern int songrowplaying; // queue row of the playing song
extern int QueueCount;
extern int PlaylistMinRating;
extern bool SongsChanged;
extern bool PlayFromFirstRow;
extern QStringList FilesFound, M3UFiles, M3UFilesFound, ArtistList, AlbumList;

// Whether the music database was read at start-up (or created by the wizard): only then
// may the close write it, so an unread library never overwrites the file on disk.
extern bool DatabaseLoaded;

// The library in memory: a song number is an index into Songs. After a scan its length is
// the number of files found plus 2 (at least 2); the records past SongCount are spare.
extern std::vector<TSong> Songs;
// The records read from the database files, in file order; length max_records + 1.
extern std::vector<TSong> DBSongs;
extern int LocalSongCount; // songs of the last scan that came from local folders
extern TSong FileSong;     // song number -1: a file played from outside the library
// A library switch carries the playing song's record into the new library's spare slot
// Songs[SongCount], so it plays to its end and can be played again from the queue. Its
// number, or -1 when no song was carried.
extern int CarriedSong;
// Whether a song number names a record that can be played and shown: a song of the
// library, or the carried one while SongCount still names its slot.
bool IsPlayableSong(int song);
// The one checked look-up from a number a row or a thumbnail carries to a song: the number
// when it names a song of the library (0..SongCount-1, held in Songs), else no song. The
// carried record past SongCount is no row of the library, so it is not found here.
std::optional<int> LibrarySong(std::optional<int> number);
// The song number a text names (as the song grid's first column writes it), or none.
std::optional<int> SongNumberFromText(const QString &text);
// Records of the database that the last scan kept without a file (their folder was absent,
// switched off, unreadable, empty or not configured); the next write keeps them.
extern std::vector<TSong> KeptRecords;
// The include folders the last scan listed fully; only their missing songs are gone.
extern QStringList ListedFolders;
// Folders the user took out of the library in use in this session: the next write drops
// their records. The folder editing adds to it.
extern QStringList RemovedFolders;
// Name of the own playlist the song grid shows; empty while it shows anything else.
extern QString ActivePlaylistName;
