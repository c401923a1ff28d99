// libraryglobals.h — the library's shared state: song counts, the current song and row,
// and the lists the scan and the start-up fill.
#pragma once
#include <QStringList>
#include <cstdint>

extern int SongCount;   // songs in the library in memory
extern int max_records; // records read from the music database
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
