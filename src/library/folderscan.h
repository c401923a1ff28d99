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

// What the scan tells its window while it runs; every call comes on the scanning thread.
class ScanObserver {
public:
    virtual ~ScanObserver() = default;
    virtual void Status(const QString &) {}             // untranslated status line
    virtual void Progress(const QString &, int, int) {} // text, position, maximum
    virtual void Log(const QString &) {}                // a debug-log line
    virtual void KeepResponsive() {}                    // let the windows repaint
};

struct FileListing {
    QStringList Paths;          // sorted without regard to case; byte-equal doubles dropped
    std::vector<bool> External; // per path: found in an external folder
    int LocalCount = 0;         // files found in local folders, exclusions applied
};

enum class FolderKind { Local, External };

// Every audio file below root, by the file mask of its kind of folder. Symbolic links are
// followed, but a folder reached twice (a link loop) is listed once.
QStringList ListFolderFiles(const QString &root, FolderKind kind);
// The same through the find program, started with an argument list (no shell); its
// output is read NUL-separated, so no list file and no name can break the listing.
QStringList ListFolderWithFind(const QString &root, ScanObserver &observer);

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
    bool Changed = false; // some record was made or read again
    int TagReads = 0;
};

// Gives every listed file its database record when one has the same path (byte for byte,
// in any order of the database) and builds the others. Tags are read on `threads` workers
// (0: one per processor; 1: on the calling thread); progress and log lines come in file
// order whatever the number of workers.
SongsBuilt BuildSongs(const FileListing &listing, const std::vector<TSong> &database, int databaseCount,
                      const SongFiller &filler, const QStringList &externalFolders, ScanObserver &observer,
                      int threads = 0);
