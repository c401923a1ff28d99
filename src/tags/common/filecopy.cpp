/*
 * Both range copies run through one loop that asks a callback for each chunk and writes it out
 * before the next.
 */
#include "tags/common/filecopy.h"

#include <QIODevice>
#include <algorithm>

namespace tagbytes {

bool CopyInChunks(int64_t count,
                  const std::function<bool(int64_t done, int64_t length, QByteArray &chunk)> &read,
                  QIODevice &to) {
    QByteArray chunk;
    for (int64_t done = 0; done < count; done += chunk.size())
        if (!read(done, std::min(kCopyChunk, count - done), chunk) || to.write(chunk) != chunk.size())
            return false;
    return true;
}

bool CopyRange(QIODevice &from, int64_t count, QIODevice &to) {
    return CopyInChunks(
        count,
        [&from](int64_t, int64_t length, QByteArray &chunk) {
            chunk = from.read(length);
            // An empty chunk has to fail: the loop advances by the chunk's size and would
            // otherwise never end.
            return !chunk.isEmpty();
        },
        to);
}

bool CopyToEnd(QIODevice &from, QIODevice &to) {
    return CopyRange(from, from.size() - from.pos(), to);
}

} // namespace tagbytes
