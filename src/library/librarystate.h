// librarystate.h — the library in memory, owned by the frame and handed to whoever reads or changes it.
#pragma once
#include "library/musicdatabase.h"
#include "library/songrecord.h"

#include <QObject>
#include <QStringList>
#include <optional>
#include <vector>

class LibraryState : public QObject {
    Q_OBJECT
public:
    explicit LibraryState(QObject *parent = nullptr);

    int SongCount = 0;   // songs in the library in memory
    int max_records = 0; // records read from the music database
    int PlaylistMinRating = 0;
    bool SongsChanged = false;
    QStringList FilesFound, M3UFiles, M3UFilesFound, ArtistList, AlbumList;
    // Whether the music database was read at start-up (or created by the wizard): only then
    // may the close write it, so an unread library never overwrites the file on disk.
    bool DatabaseLoaded = false;
    // Rebuilds of the song array under way (a start-up read, a library switch or reload):
    // meanwhile Songs is no library but blank or half-filled records.
    int Rebuilding = 0;
    // Whether the songs in memory may be written as the music database now: the database
    // was read and the array is no half-built one. A session that ends in a rebuild keeps
    // the complete file on disk.
    bool DatabaseWritable() const { return DatabaseLoaded && Rebuilding == 0; }
    // The library in memory: a song number is an index into Songs. After a scan its length is
    // the number of files found plus 2 (at least 2); the records past SongCount are spare.
    std::vector<TSong> Songs = std::vector<TSong>(2);
    // The records read from the database files, in file order; length max_records + 1 until
    // a library in a hurry takes them over whole (UseDatabaseAsLibrary), which leaves one.
    std::vector<TSong> DBSongs = std::vector<TSong>(1);
    int LocalSongCount = 0; // songs of the last scan that came from local folders
    TSong FileSong;         // song number -1: a file played from outside the library
    // A library switch carries the playing song's record into the new library's spare slot
    // Songs[SongCount], so it plays to its end and can be played again from the queue. Its
    // number, or -1 when no song was carried.
    int CarriedSong = -1;
    // The carried record belongs to the library it came from: its database and the record as
    // that database holds it. A change made while it is carried (a rating, a play count, the
    // details window's settings) is written back there, not into the library in use.
    struct CarriedHome {
        DatabaseSetup Database;
        TSong AsWritten;
    };
    std::optional<CarriedHome> CarriedFrom;
    // Records of the database that the last scan kept without a file (their folder was absent,
    // switched off, unreadable, empty or not configured); the next write keeps them.
    std::vector<TSong> KeptRecords;
    // The include folders the last scan listed fully; only their missing songs are gone.
    QStringList ListedFolders;
    // Folders inside listed ones that the last scan could not read: their records are kept.
    QStringList UnreadableFolders;
    // Folders the user took out of the library in use in this session: the next write drops
    // their records. The folder editing adds to it.
    QStringList RemovedFolders;

    // Whether a song number names a record that can be played and shown: a song of the
    // library, or the carried one while SongCount still names its slot.
    bool IsPlayableSong(int song) const;
    // The one checked look-up from a number a row or a thumbnail carries to a song: the number
    // when it names a song of the library (0..SongCount-1, held in Songs), else no song. The
    // carried record past SongCount is no row of the library, so it is not found here.
    std::optional<int> LibrarySong(std::optional<int> number) const;
    // Adds a song made in this session (a ripped track) at the end of the library: it takes
    // part in the lists and is written with the music database. Returns its number.
    int AppendSong(const TSong &song);

signals:
    // The songs, their counts or the libraries' lists changed (a scan, a switch, an edit).
    void LibraryChanged();
};

// Marks the song array as being rebuilt for as long as it lives.
class LibraryRebuild {
public:
    explicit LibraryRebuild(LibraryState &library) : Library(library) { ++Library.Rebuilding; }
    ~LibraryRebuild() { --Library.Rebuilding; }
    LibraryRebuild(const LibraryRebuild &) = delete;
    LibraryRebuild &operator=(const LibraryRebuild &) = delete;

private:
    LibraryState &Library;
};

// The song number a text names (as the song grid's first column writes it), or none.
std::optional<int> SongNumberFromText(const QString &text);
