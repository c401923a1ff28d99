/*
 * Tests a path against a folder by prefix plus a following slash, in one template for text and
 * bytes.
 */
#include "library/pathprefix.h"

#include <QByteArray>

namespace {
template <typename Text> bool IsUnder(const Text &path, Text folder) {
    while (folder.size() > 1 && folder.endsWith('/'))
        folder.chop(1);
    if (folder.isEmpty())
        return false;
    // The root keeps its slash, so the component check at the end would fail for "/music"; it
    // needs its own test.
    if (folder == "/")
        return path.startsWith('/');
    if (!path.startsWith(folder))
        return false;
    return path.size() == folder.size() || path.at(folder.size()) == '/';
}
} // namespace

bool PathIsUnder(const QString &path, const QString &folder) {
    return IsUnder(path, folder);
}
bool PathIsUnder(const QByteArray &path, const QByteArray &folder) {
    return IsUnder(path, folder);
}
