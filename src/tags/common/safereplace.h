// safereplace.h — replacing a file's contents safely.
#pragma once
#include <QString>
#include <functional>

class QIODevice;

namespace tagbytes {

// Whether a tag may be saved into the file: a regular file with at least one write bit that
// this process may write. A file without any write bit is read-only even for root, whom the
// system would let write it: the user marked it so.
bool IsWritableFile(const QString &path);

// Writes the new contents through `write` into a unique temporary file in the same
// folder, flushes it to disk, gives it the original's mode (and owner and group, where the
// process may) and renames it over the original in one atomic step. On any failure, and
// for a file IsWritableFile refuses, the original is untouched, the temporary is removed
// and the result is false. No fixed sibling name is used, so no other file is ever
// overwritten on the way.
bool ReplaceFileSafely(const QString &path, const std::function<bool(QIODevice &out)> &write);

} // namespace tagbytes
