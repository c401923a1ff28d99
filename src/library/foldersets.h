// foldersets.h — the folder-set files ("default.dir", "work.dir", "<name>.dir"): the four
// folder lists of a music library with their on/off flags.
#pragma once
#include "core/settings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

struct FolderSet {
    FolderList IncludeLocal, ExcludeLocal, IncludeExternal, ExcludeExternal;
};

// The folder-set file of the library at a chooser position: 0 "default.dir", 1 "work.dir",
// any other the library's name + ".dir".
QString FolderSetFileName(const QString &configDir, int libraryIndex, const QString &libraryName);

// The file's text by the reading rules: the first line is not checked; a section's entries
// run to an empty line or a header line, lines of one or two characters skipped;
// "flag;path" split at the first ";", only the flag "0" meaning off, an entry without a
// path skipped; the later sections start at their exact header.
FolderSet ParseFolderSet(const QByteArray &text);
QByteArray FormatFolderSet(const FolderSet &set);

// Why the text is not a folder-set file, or empty when it is one. The readers take almost
// any text, so a damaged or foreign file would give a library of nonsense folders (or of
// none): refused are text that is not UTF-8 or holds control characters, a first line
// other than "[Local]", and entry lines whose folder is not an absolute path. An empty
// file is refused too: a written folder set always holds its four headers.
QString FolderSetFormatProblem(const QByteArray &text);

// A missing file is an empty set; nullopt (and why) when the file exists but cannot be
// read or is not a folder-set file.
std::optional<FolderSet> ReadFolderSetFile(const QString &path, QString *error = nullptr);
// Why the set cannot be written so that the check accepts the file and the reader gives
// the same set back, or empty when it can: every folder must be an absolute path of valid
// text without line breaks or control characters (a tab is one of a name's characters).
QString FolderSetWriteProblem(const FolderSet &set);
// Written through a temporary sibling. Refused (false, the old file kept) for a set that
// FolderSetWriteProblem names a problem of.
bool WriteFolderSetFile(const QString &path, const FolderSet &set, QString *error = nullptr);

// The user libraries: the "*.dir" files of the configuration folder other than
// DEFAULT.DIR and WORK.DIR (any letter case), without their ".dir".
QStringList UserLibraryNames(const QString &configDir);

// Why a new library may not have this name, or empty when it may. Names whose files would
// be those of another library ("music" is the Default library's database, "x_external"
// the copy file of library x) or that are already listed are refused, in any letter case.
QString LibraryNameProblem(const QString &name, const QStringList &listedNames);

// Copies a folder set into the settings object's lists and back.
void ApplyFolderSet(const FolderSet &set, TSettings &settings);
FolderSet FolderSetOf(const TSettings &settings);
