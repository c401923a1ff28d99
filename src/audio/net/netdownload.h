// netdownload.h — the download of one network stream: connects (following redirects,
// never from https to http, and playlist answers to their first stream), then a thread
// reads the body, strips the ICY metadata, keeps the audio bytes in a cache, hands every
// block to the download callback and, when the download ends by itself (server closed,
// read time-out, error), makes the final callback and fires the end syncs. Aborting it
// (free) makes the final callback but fires no sync.
#pragma once
#include "audio/net/downloadcache.h"
#include "audio/net/httpconnection.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Audio::Net {

struct NetOptions {
    NetSettings Settings;
    bool Playlists = false; // follow playlist answers
    uint64_t Offset = 0;
    int64_t CacheBytes = int64_t(512) << 20;
};

class NetDownload {
public:
    using DownloadProc = std::function<void(const void *buffer, uint32_t length)>;

    static std::unique_ptr<NetDownload> Open(const std::string &url, const NetOptions &options,
                                             DownloadProc proc, std::string *error);
    ~NetDownload(); // aborts and waits for the thread and every callback
    NetDownload(const NetDownload &) = delete;
    NetDownload &operator=(const NetDownload &) = delete;

    bool IsIcy() const { return answer_.Icy; }
    const std::vector<std::string> &HeaderLines() const { return headerLines_; }
    const std::string &ContentType() const { return answer_.ContentType; }
    const std::string &Address() const { return address_; }
    int64_t ContentLength() const { return answer_.ContentLength; }
    std::optional<std::string> Meta() const; // a copy: the thread replaces it

    int64_t Downloaded() const;
    bool Downloading() const; // more bytes may still come
    bool Finished() const;    // no more bytes, and the end's callbacks have returned

    // Reads cached bytes at `offset`, waiting for them while the download runs:
    // > 0 bytes, 0 at the end of the download, -1 when the bytes are no longer held or
    // `stop` says so (polled).
    int64_t ReadAt(int64_t offset, char *buffer, int64_t size, const std::function<bool()> &stop);
    int64_t FirstHeldByte() const;
    void WakeReaders();

    // A sync that fires once when the download ends by itself; at once (on its own
    // thread) when it already has.
    void AddEndSync(uint32_t id, std::function<void()> sync);
    bool RemoveEndSync(uint32_t id);

private:
    NetDownload() = default;
    bool Connect(const std::string &url, std::string *error);
    void Run();
    void EndSyncs();

    NetOptions options_;
    DownloadProc proc_;
    std::unique_ptr<HttpConnection> connection_;
    HttpAnswer answer_;
    std::vector<std::string> headerLines_; // as UTF-8
    std::string address_;
    std::unique_ptr<DownloadCache> cache_;
    std::atomic<bool> abort_{false};

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int64_t published_ = 0;
    bool dataEnded_ = false;
    bool finished_ = false;
    bool endedByItself_ = false;
    std::optional<std::string> meta_;
    std::vector<std::pair<uint32_t, std::function<void()>>> syncs_;
    std::vector<std::thread> lateSyncs_;
    std::thread thread_;
};

} // namespace Audio::Net
