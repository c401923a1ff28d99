// downloadcache.h — the audio bytes of one network stream kept in a private, already
// unlinked temporary file, so that the stream can restart from 0 and decode to a
// position without reconnecting. It holds the last `capacity` bytes: a live stream that
// runs for days reuses the space and can no longer restart from its first byte.
#pragma once
#include <cstdint>

namespace Audio::Net {

class DownloadCache {
public:
    explicit DownloadCache(int64_t capacity);
    ~DownloadCache();
    DownloadCache(const DownloadCache &) = delete;
    DownloadCache &operator=(const DownloadCache &) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Appends at the end (one writer).
    bool Append(const char *data, int64_t size);
    // Copies held bytes at `offset`; the caller keeps `offset` within [First(), Size()).
    int64_t ReadAt(int64_t offset, char *buffer, int64_t size) const;
    int64_t Size() const { return size_; }
    int64_t First() const { return size_ > capacity_ ? size_ - capacity_ : 0; }

private:
    int fd_ = -1;
    int64_t capacity_;
    int64_t size_ = 0; // bytes ever appended
};

} // namespace Audio::Net
