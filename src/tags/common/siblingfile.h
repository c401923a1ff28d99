// siblingfile.h — replacing a file's contents safely through its "~" sibling.
#pragma once
#include <QString>
#include <functional>

class QIODevice;

namespace tagbytes {

// The sibling a rebuilt file is written to before it replaces the original.
inline QString SiblingPath(const QString &path) { return path + "~"; }

// Writes the new contents into the "~" sibling through `write`, then deletes the file and
// renames the sibling over it. When writing fails the sibling is removed and the original
// stays as it was; false then.
bool ReplaceThroughSibling(const QString &path, const std::function<bool(QIODevice &out)> &write);

} // namespace tagbytes
