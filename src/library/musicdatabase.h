// musicdatabase.h — the music database files: the library database in the configuration
// folder, the database inside each external folder and the copy of the external songs.
#pragma once
#include "core/settings.h"
#include "library/songrecord.h"

#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The key that names a library in file names. Positions 0 and 1 always use their fixed
// untranslated names, so a translated chooser never renames the copy file.
QString LibraryKey(int libraryIndex, const QString &chooserText);

struct DatabaseFileNames {
    QString Library;      // full path of the library database
    QString ExternalName; // file name of the database inside each external folder
    QString Copy;         // full path of the copy of the external songs
};
DatabaseFileNames DatabaseNamesFor(const QString &configDir, int libraryIndex, const QString &chooserText);

// What the database routines need to know of the settings.
struct DatabaseSetup {
    QString ConfigDir;
    int LibraryIndex = 0;
    QString ChooserText;
    bool SaveDbOnExternal = true;
    bool CacheExternal = false;
    FolderList ExternalDirs; // the external include folders with their enable flags
    // The include folders the last scan listed fully (FileListing::Listed). A record in
    // none of them that is on disk now is not dropped by a write, and only the external
    // folders among them get their own database rewritten. Unset: every external folder
    // present on disk is rewritten, and no folder's listing is known.
    std::optional<QStringList> Listed;
    // Folders the user took out of this library in this session: their records may go.
    QStringList Removed;
};

enum class FileReadStatus { Read, Missing, Failed };

struct SongFileRead {
    FileReadStatus Status = FileReadStatus::Missing;
    std::vector<TSong> Records;
    int Rejected = 0;     // records that did not name a file in their folder
    bool CutShort = false; // the file ends inside a record, which is left out
    int Repaired = 0;     // records kept with numbers brought back into their ranges
    unsigned Repairs = 0; // which fields those were (SongRepair)
    QString Error;
};

// Reads a database file: records back to back, a trailing partial record ignored. Each
// record must name a file (HasValidLocation) and, when `under` holds folders, lie in one
// of them; others are left out and counted. A file that exists but cannot be read fully
// gives Failed with the records read before the fault. Numbers outside their ranges are
// repaired (RepairSongRecord) and counted.
SongFileRead ReadSongFile(const QString &path, const QStringList &under = {});

struct DatabaseRead {
    std::vector<TSong> Records; // library records first, then the external ones in file order
    bool LibraryLoaded = true;  // false when an existing library database could not be read
    QString LibraryFile;
    // Records of the library database left out as damaged (a cut last record counts as
    // one): the user is told, and the file is copied aside before a write drops them.
    int LibraryDropped = 0;
    QStringList Log; // lines for the debug log
};

// Reads the library database and then, when the songs of external folders are kept apart,
// either the copy file (CacheExternal and present) or each enabled folder's database.
DatabaseRead ReadMusicDatabases(const DatabaseSetup &setup);

// Writes one block of bytes; the seam through which tests inject a failing disk.
using RecordSink = std::function<bool(QIODevice &out, const char *bytes, qint64 size)>;

// Writes the records through a temporary sibling that replaces the file only when all of
// it was written, so a failure leaves the old file as it was. The file replaced stays
// beside it as path + ".bak".
bool WriteSongFile(const QString &path, const std::vector<const TSong *> &songs, QString *error = nullptr,
                   const RecordSink &sink = {});

struct DatabaseWrite {
    bool Ok = true;       // the library database and the copy file were written
    QStringList Failures; // what could not be written, with the reason
};

// Writes songs 0..songCount-1: the library database gets the songs that are not deleted
// (only the local ones when external songs are kept apart); the copy file and each
// external folder's database that was listed get the external songs, deleted ones included.
// `carried` are records the scan kept (BuildSongs::Carried): the external ones go on in the
// copy file, the others in the library database, so a folder that is not there loses
// nothing. Under all of it, a file's records are only ever dropped for a song deleted in
// this session, a folder removed in it, or a folder listed by the scan without the file;
// any other record the file held is written back. A file that exists but cannot be read
// is not written over. A failing external folder (read-only share) is reported in
// Failures but does not clear Ok.
DatabaseWrite WriteMusicDatabases(const DatabaseSetup &setup, const std::vector<TSong> &songs, int songCount,
                                  const std::vector<TSong> &carried = {}, const RecordSink &sink = {});

// Puts `song` in the place of the record `held` (matched by its file) in every database file
// of the library that holds it: the library database and, for an external song kept apart,
// the copy file and its folder's own database. Every other record stays as it is. For a
// library not in memory (the one a playing song was carried from at a switch). Ok is false
// when a file holding the record could not be read or written; that file is kept as it was.
DatabaseWrite ReplaceSongRecord(const DatabaseSetup &setup, const TSong &held, const TSong &song,
                                const RecordSink &sink = {});
