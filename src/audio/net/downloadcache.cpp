/*
 * Uses a temporary file as a ring: a stream offset modulo the capacity, which must be above zero,
 * is the byte's place in the file, for appends and reads alike.
 */
#include "audio/net/downloadcache.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace Audio::Net {

DownloadCache::DownloadCache(int64_t capacity) : capacity_(capacity) {
    const char *dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/vyk-stream-XXXXXX";
    fd_ = mkstemp(pattern.data()); // created 0600
    if (fd_ >= 0)
        unlink(pattern.c_str());
}

DownloadCache::~DownloadCache() {
    if (fd_ >= 0)
        close(fd_);
}

bool DownloadCache::Append(const char *data, int64_t size) {
    while (size > 0) {
        int64_t at = size_ % capacity_;
        // A write stops where the file wraps and the loop puts the rest at the front: with
        // capacity 1000 and size 900, 250 bytes become 100 at 900 and 150 at 0.
        int64_t take = std::min(size, capacity_ - at);
        ssize_t put = pwrite(fd_, data, static_cast<size_t>(take), at);
        if (put <= 0)
            return false;
        // Size is published by the owner under its lock; here it only counts.
        size_ += put;
        data += put;
        size -= put;
    }
    return true;
}

int64_t DownloadCache::ReadAt(int64_t offset, char *buffer, int64_t size) const {
    int64_t at = offset % capacity_;
    // A read does not go past the wrap, so it may give fewer bytes than asked for.
    int64_t take = std::min(size, capacity_ - at);
    ssize_t got = pread(fd_, buffer, static_cast<size_t>(take), at);
    return got < 0 ? -1 : got;
}

} // namespace Audio::Net
