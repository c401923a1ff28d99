// safereplace.h — replacing a file's contents safely, and finding the temporaries of saves
// that a crash cut short.
#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace tagbytes {

// Whether a tag may be saved into the file: a regular file with at least one write bit that
// this process may write. A file without any write bit is read-only even for root, whom the
// system would let write it: the user marked it so.
bool IsWritableFile(const QString &path);

// Writes the new contents through `write` into a temporary file in the same folder, flushes
// it to disk, gives it the original's mode (and owner and group, where the process may) and
// renames it over the original in one atomic step. On any failure, and for a file
// IsWritableFile refuses, the original is untouched, the temporary is removed and the result
// is false. The temporary is hidden and named after its target (".NAME.vyksave-XXXXXX"),
// unique, so no other file is ever overwritten on the way; one left by an earlier run that
// was cut short is removed first.
bool ReplaceFileSafely(const QString &path, const std::function<bool(QIODevice &out)> &write);

// Writes the bytes as the whole file at `path`, new or replaced, through the same hidden
// temporary; a new file gets the mode the process's file-creation mask allows.
bool WriteFileThroughTemporary(const QString &path, const QByteArray &bytes);

// A fresh, empty temporary beside `path`, named as a save's, for an outside program (an
// encoder) to fill; empty when it could not be made. CommitOutsideTemporary gives it its
// final name; until then a crash leaves only a marked name that the scans remove.
QString MakeOutsideTemporary(const QString &path);
// Gives the filled temporary the mode the file-creation mask allows (whatever mode the
// program copied from its input) and renames it over `path`; false when that failed.
bool CommitOutsideTemporary(const QString &temporary, const QString &path);

// Whether a file name is that of a save's temporary.
bool IsSaveTemporaryName(const QString &fileName);
// Removes the file when it is a save's temporary left by an earlier run of the program (its
// last change lies before this run began): a save of this run is never touched.
bool RemoveIfStaleTemporary(const QString &path);
// The same for every such temporary of the target (empty: of any file) in the folder; the
// number removed.
int RemoveStaleTemporaries(const QString &folder, const QString &target = {});
// The stale temporaries of the file at `path`: what a save written in place calls.
int RemoveStaleTemporariesOf(const QString &path);

} // namespace tagbytes
