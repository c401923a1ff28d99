/*
 * Fetches a stream over HTTP into a cache that readers on other threads share. Open connects on
 * the caller's thread, through redirects and playlists, and starts Run only once a stream answer
 * is held. Run separates the metadata, appends the audio to the cache and then advances
 * published_, the limit up to which ReadAt may read. mutex_ guards that limit, the metadata text,
 * the end flags and the sync lists, while callbacks run without it. The end comes in two steps:
 * dataEnded_ when no more bytes will come, finished_ after the end syncs.
 */
#include "audio/net/netdownload.h"

#include "audio/net/icydemuxer.h"
#include "audio/net/playlist.h"
#include "audio/net/textcodec.h"

#include <algorithm>
#include <chrono>

namespace Audio::Net {
namespace {
constexpr int kMaxHops = 6;
constexpr int64_t kMaxPlaylistBytes = 64 * 1024;
constexpr int kBlockBytes = 16 * 1024;
} // namespace

std::unique_ptr<NetDownload> NetDownload::Open(const std::string &url, const NetOptions &options,
                                               DownloadProc proc, std::string *error) {
    std::unique_ptr<NetDownload> download(new NetDownload());
    download->options_ = options;
    download->proc_ = std::move(proc);
    download->cache_ = std::make_unique<DownloadCache>(std::max<int64_t>(options.CacheBytes, 1 << 16));
    if (!download->cache_->IsOpen()) {
        *error = "no temporary file for the download";
        return nullptr;
    }
    if (!download->Connect(url, error))
        return nullptr;
    download->thread_ = std::thread([d = download.get()] { d->Run(); });
    return download;
}

// abort_ has to be raised first, as it breaks off network waits and Run's loop. The joins mean
// that neither the data callback nor an end sync may destroy the download, since its thread would
// then wait for itself.
NetDownload::~NetDownload() {
    abort_ = true;
    WakeReaders();
    if (thread_.joinable())
        thread_.join();
    for (std::thread &late : lateSyncs_)
        if (late.joinable())
            late.join();
}

// Each hop opens a new connection and either keeps it as the stream or derives the next address
// from its answer. Six requests are the limit, so at most five redirects or playlists can precede
// the stream. The members are set only on success.
bool NetDownload::Connect(const std::string &text, std::string *error) {
    auto url = ParseUrl(text);
    if (!url) {
        *error = "not an http or https address";
        return false;
    }
    for (int hop = 0; hop < kMaxHops; ++hop) {
        auto connection = HttpConnection::Open(*url, options_.Offset, options_.Settings, &abort_, error);
        if (!connection)
            return false;
        const HttpAnswer &answer = connection->Answer();
        std::optional<Url> next;
        // 304 is no redirect and ends in the error branch. 206 passes only if a non-zero offset
        // was asked for.
        if (answer.Status >= 300 && answer.Status < 400 && answer.Status != 304) {
            next = ResolveUrl(*url, answer.Location);
            if (!next) {
                *error = "a redirect without a usable address";
                return false;
            }
        } else if (answer.Status == 200 || (answer.Status == 206 && options_.Offset > 0)) {
            if (!IsPlaylistAnswer(answer.ContentType, url->Target)) {
                connection_ = std::move(connection);
                answer_ = connection_->Answer();
                address_ = url->Text();
                for (const std::string &line : answer_.Lines)
                    headerLines_.push_back(TextAsUtf8(line));
                return true;
            }
            if (!options_.Playlists) {
                *error = "a playlist answer";
                return false;
            }
            std::string body;
            char buffer[4096];
            int got;
            // The size is tested before each read, so the body may pass 64 KiB by up to 4095
            // bytes. A failed read merely ends it, and what has arrived is still parsed.
            while (static_cast<int64_t>(body.size()) < kMaxPlaylistBytes &&
                   (got = connection->ReadBody(buffer, sizeof buffer)) > 0)
                body.append(buffer, static_cast<size_t>(got));
            auto entry = FirstPlaylistEntry(body);
            next = entry ? ResolveUrl(*url, *entry) : std::nullopt;
            if (!next) {
                *error = "a playlist without a stream";
                return false;
            }
        } else {
            *error = "the server answered " + answer.Lines.front();
            return false;
        }
        // A secure address never leads to a plain one.
        if (url->Https && !next->Https) {
            *error = "a redirect from https to http";
            return false;
        }
        url = next;
    }
    *error = "too many redirects";
    return false;
}

void NetDownload::Run() {
    IcyDemuxer demuxer(answer_.MetaInt);
    std::vector<char> buffer(kBlockBytes);
    std::string audio;
    std::vector<std::string> metas;
    bool failed = false;
    while (!abort_) {
        int got = connection_->ReadBody(buffer.data(), static_cast<int>(buffer.size()));
        if (got <= 0)
            break;
        audio.clear();
        metas.clear();
        demuxer.Feed(buffer.data(), static_cast<size_t>(got), audio, metas);
        if (!metas.empty()) {
            std::lock_guard lock(mutex_);
            meta_ = TextAsUtf8(metas.back());
        }
        // A block can consist of metadata alone, which leaves nothing to store or publish.
        if (audio.empty())
            continue;
        if (!cache_->Append(audio.data(), static_cast<int64_t>(audio.size()))) {
            failed = true;
            break;
        }
        {
            // Published only after Append has stored the bytes, so a reader never sees a limit
            // that runs ahead of the data.
            std::lock_guard lock(mutex_);
            published_ = cache_->Size();
        }
        changed_.notify_all();
        if (proc_)
            proc_(audio.data(), static_cast<uint32_t>(audio.size()));
    }
    (void)failed;
    connection_.reset();
    // The null call marks the end and follows the last data call, after an abort as well.
    if (proc_)
        proc_(nullptr, 0);
    std::vector<std::pair<uint32_t, std::function<void()>>> syncs;
    {
        // Setting dataEnded_ and copying the list under one lock means that a sync being added
        // either gets into the copy or finds the flag set, so none is lost or run twice. Working
        // from a copy lets a sync call methods that take mutex_.
        std::lock_guard lock(mutex_);
        dataEnded_ = true;
        endedByItself_ = !abort_;
        if (endedByItself_)
            syncs = syncs_;
    }
    changed_.notify_all();
    for (auto &sync : syncs)
        if (!abort_)
            sync.second();
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    changed_.notify_all();
}

std::optional<std::string> NetDownload::Meta() const {
    std::lock_guard lock(mutex_);
    return meta_;
}

int64_t NetDownload::Downloaded() const {
    std::lock_guard lock(mutex_);
    return published_;
}

bool NetDownload::Downloading() const {
    std::lock_guard lock(mutex_);
    return !dataEnded_;
}

bool NetDownload::Finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

// Only the last CacheBytes published bytes count as held: with 100000 published and 65536 allowed,
// the first is 34464. Until the cache has filled once it is 0.
int64_t NetDownload::FirstHeldByte() const {
    std::lock_guard lock(mutex_);
    return std::max<int64_t>(0, published_ - options_.CacheBytes);
}

// The caller raises its stop flag first. A reader holds mutex_ from testing that flag until it
// sleeps, so passing through the lock keeps the notification from falling in between.
void NetDownload::WakeReaders() {
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
}

// Returns what is at hand, up to size, instead of waiting for the full amount; 0 is the end, -1 a
// stop or bytes already dropped. stop runs under mutex_ and so must not call a method that locks
// it.
int64_t NetDownload::ReadAt(int64_t offset, char *buffer, int64_t size, const std::function<bool()> &stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stop && stop())
            return -1;
        if (offset < std::max<int64_t>(0, published_ - options_.CacheBytes))
            return -1;
        if (offset < published_)
            break;
        if (dataEnded_)
            return 0;
        // The bounded wait has stop tested again at least about every 100 ms, even if nobody
        // notifies.
        changed_.wait_for(lock, std::chrono::milliseconds(100));
    }
    int64_t available = std::min(size, published_ - offset);
    // The cache is read without the lock so that Run can go on publishing meanwhile.
    lock.unlock();
    int64_t got = cache_->ReadAt(offset, buffer, available);
    lock.lock();
    // A reader a whole cache behind may have had its bytes overwritten meanwhile.
    if (offset < std::max<int64_t>(0, published_ - options_.CacheBytes))
        return -1;
    return got;
}

// Once the data has ended, the sync gets a thread of its own, which the destructor joins; it never
// runs inside this call, so the caller may hold locks the sync needs. After an aborted download it
// is dropped.
void NetDownload::AddEndSync(uint32_t id, std::function<void()> sync) {
    std::lock_guard lock(mutex_);
    if (dataEnded_) {
        if (endedByItself_)
            lateSyncs_.emplace_back([this, sync = std::move(sync)] {
                if (!abort_)
                    sync();
            });
        return;
    }
    syncs_.emplace_back(id, std::move(sync));
}

// False also for a sync added after the data ended, as that one never enters syncs_.
bool NetDownload::RemoveEndSync(uint32_t id) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(syncs_.begin(), syncs_.end(), [id](const auto &s) { return s.first == id; });
    if (it == syncs_.end())
        return false;
    syncs_.erase(it);
    return true;
}

} // namespace Audio::Net
