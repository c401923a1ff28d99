// filecopy.h — copying a stretch of one file into another a chunk at a time, so a rebuild
// never holds the whole audio in memory.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <functional>

class QIODevice;

namespace tagbytes {

constexpr int64_t kCopyChunk = 1 << 20;

// Copies `count` bytes in chunks of at most kCopyChunk: `read` fills `chunk` with up to
// `length` bytes found `done` bytes into the stretch, or fails. False as soon as a read
// fails or a write falls short.
bool CopyInChunks(int64_t count,
                  const std::function<bool(int64_t done, int64_t length, QByteArray &chunk)> &read,
                  QIODevice &to);
// `count` bytes from the current position of `from`; a read that comes back empty fails.
bool CopyRange(QIODevice &from, int64_t count, QIODevice &to);
// Everything from the current position of `from` to its end.
bool CopyToEnd(QIODevice &from, QIODevice &to);

} // namespace tagbytes
