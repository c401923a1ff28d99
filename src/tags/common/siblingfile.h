// siblingfile.h — replacing a file's contents safely through a temporary sibling.
#pragma once
#include <QString>
#include <functional>

class QIODevice;

namespace tagbytes {

// The name a plain "~" backup of the file would have. The replace below never creates,
// overwrites or deletes a file of this name: it may be the user's own file.
inline QString SiblingPath(const QString &path) {
    return path + "~";
}

// Writes the new contents through `write` into a uniquely named temporary file in the same
// folder, flushes and fsyncs it, gives it the original's permission bits and renames it over
// the original in one atomic step, so at every moment the file is either wholly old or
// wholly new. On any failure the temporary is removed, the original is untouched, and the
// result is false.
bool ReplaceThroughSibling(const QString &path, const std::function<bool(QIODevice &out)> &write);

} // namespace tagbytes
