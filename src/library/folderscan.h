// folderscan.h — the folder scan: lists the audio files of a library's folders and builds
// the song array from them, known files from their database records, new ones from their
// tags or file names.
#pragma once
#include "core/settings.h"
#include "library/songrecord.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct ScanFolders {
    FolderList IncludeLocal, ExcludeLocal, IncludeExternal, ExcludeExternal;
    bool SambaWorkaround = false;          // external folders listed by the find program
    bool DeleteDotUnderscoreFiles = false; // "._" files of external folders removed from disk
};
ScanFolders ScanFoldersOf(const TSettings &settings);
// The enabled include folders, local and external, when not one of them is there (an
// unplugged drive, a moved folder): the library then lists no song, and the user is told
// why. Empty while any of them is there, or when none is enabled.
QStringList MissingMusicFolders(const ScanFolders &folders);

// What the scan tells its window while it runs; every call comes on the scanning thread.
class ScanObserver {
public:
    virtual ~ScanObserver() = default;
    virtual void Status(const QString &) {}               // untranslated status line
    virtual void Progress(const QString &, int, int) {}   // text, position, maximum
    virtual void Log(const QString &) {}                  // a debug-log line
    virtual void Warn(const QString &line) { Log(line); } // a line logged whether the log is on or not
    virtual void KeepResponsive() {}                      // let the windows repaint
    // Whether the scan is to stop at once (the program ends): what it returns then is
    // incomplete and must never become the library on disk.
    virtual bool Stopped() const { return false; }
};

// A folder reached through a link as well as under the path it is listed by: the path
// through the link, and the listed one. Records kept under the link's path belong to the
// listed files.
struct FolderAlias {
    QString ThroughLink, Listed;
};

struct FileListing {
    QStringList Paths;          // sorted without regard to case; byte-equal doubles dropped
    std::vector<bool> External; // per path: found in an external folder
    int LocalCount = 0;         // files found in local folders, exclusions applied
    // The enabled include folders (cleaned) that were there, were read to the end and gave
    // files. Only for these does the listing say which of their songs are gone; the
    // records of any other folder are kept as they were.
    QStringList Listed;
    // Music files that cannot be songs: their folder or name does not fit the record's
    // fields, or their name is not text this system can open the file by again. Each was
    // logged; the user is told how many.
    QStringList LeftOut;
    QList<FolderAlias> Aliases; // of every folder walked
    // Folders inside listed ones that are there but could not be read (no permission), each
    // once: their songs are not known to be gone, so their records are kept as they were,
    // and the user is told which they are. Logged as they are met.
    QStringList Unreadable;
    bool Stopped = false;       // the observer stopped the listing before its end
};

// Where a listed folder is: on this computer or on a drive that comes and goes; each has
// its own file mask.
enum class FolderPlace { Local, External };

struct FolderFiles {
    QStringList Paths;
    QStringList Unnamed;  // music files whose path does not survive a round trip through text
    bool Complete = true; // every folder below the root could be read
    QList<FolderAlias> Aliases;
    // The folders below the root (or the root) that are there but could not be read, wholly
    // or to their end. A listing that is not Complete and names none does not say where its
    // gap is (the find program's).
    QStringList Unreadable;
};

// Every audio file below root, by the file mask of its place. Symbolic links are
// followed, but a folder reached twice (a link loop) is listed once: under its own path
// when it is also reached without a link, else under the first link's. Names are read as the
// system's bytes, so a file whose name is not valid text is found and counted, not lost.
FolderFiles ListFolder(const QString &root, FolderPlace place);
QStringList ListFolderFiles(const QString &root, FolderPlace place);
// The same walk for the files whose name `accept` takes.
FolderFiles ListFolderMatching(const QString &root, const std::function<bool(const QString &name)> &accept);
// The same through the find program, started with an argument list (no shell); its
// output is read NUL-separated, so no list file and no name can break the listing.
FolderFiles ListFolderWithFind(const QString &root, ScanObserver &observer);

// Whether a full path fits the record's folder and file-name fields uncut.
bool FitsSongRecord(const QString &fullPath);

// The enabled include folders less the enabled exclusions (whole path components), "._"
// files of external folders dropped, then sorted.
FileListing ListMusicFiles(const ScanFolders &folders, ScanObserver &observer);

// How a new song gets its details. FromTags may throw: the scan then falls back to the
// file name for that song alone. Both must be safe to call from several threads at once.
struct SongFiller {
    std::function<void(TSong &)> FromTags;
    std::function<void(TSong &)> FromFileName;
};

struct SongsBuilt {
    std::vector<TSong> Songs; // SongCount songs, then at least 2 spare slots in all
    int SongCount = 0;
    int LocalSongCount = 0;
    QStringList Artists, Albums; // sorted, each name once whatever its letter case
    // Database records under external folders that are absent now; kept for the copy file.
    std::vector<TSong> CarriedExternal;
    // Every database record that matched no file and lies in no folder the listing read
    // (absent, switched off, unreadable, empty or no longer configured): written back as it
    // was, so a library that did not load loses nothing. External ones are marked so.
    std::vector<TSong> Carried;
    bool Changed = false; // some record was made or read again
    int TagReads = 0;
    bool Stopped = false; // the observer stopped the build: songs past the point are blank
};

// Gives every listed file its database record when one has the same path (byte for byte,
// in any order of the database) and builds the others. Tags are read on `threads` workers
// (0: one per processor; 1: on the calling thread); progress and log lines come in file
// order whatever the number of workers.
SongsBuilt BuildSongs(const FileListing &listing, const std::vector<TSong> &database, int databaseCount,
                      const SongFiller &filler, const QStringList &externalFolders, ScanObserver &observer,
                      int threads = 0);
