// safereplace.h — replacing a file's contents safely.
#pragma once
#include <QString>
#include <functional>

class QIODevice;

namespace tagbytes {

// Writes the new contents through `write` into a unique temporary file in the same
// folder, flushes it to disk, gives it the original's permission bits and renames it over
// the original in one atomic step. On any failure the original is untouched, the
// temporary is removed and the result is false. No fixed sibling name is used, so no
// other file is ever overwritten on the way.
bool ReplaceFileSafely(const QString &path, const std::function<bool(QIODevice &out)> &write);

} // namespace tagbytes
