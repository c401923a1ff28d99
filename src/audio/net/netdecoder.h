// netdecoder.h — decodes a network stream from its download cache on a thread of its
// own into a small buffer of float frames, so that the mixer's reads never wait on the
// network: an empty buffer while the download runs is a stall, not an end. A seek or a
// restart decodes again from the cache's first byte without reconnecting.
#pragma once
#include "audio/decoders/decoder.h"
#include "audio/net/netdownload.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Audio::Net {

class NetDecoder final : public Decoder {
public:
    // Blocks until the first frames are decoded (or `waitMs` passes). With
    // `blockingReads`, Read waits for frames while the download runs (decode streams).
    static std::unique_ptr<NetDecoder> Open(std::unique_ptr<NetDownload> download, bool blockingReads,
                                            int waitMs, std::string *error);
    ~NetDecoder() override;
    NetDecoder(const NetDecoder &) = delete;
    NetDecoder &operator=(const NetDecoder &) = delete;

    int Rate() const override { return rate_; }
    int Channels() const override { return channels_; }
    int64_t LengthFrames() const override;
    int64_t PositionFrames() const override { return position_; }
    int64_t Read(float *out, int64_t frames) override;
    // Starts decoding again from the first byte and lands on `frame`; returns at once
    // (the frames arrive shortly). False when the stream's start is no longer held.
    bool Seek(int64_t frame) override;
    bool AtEnd() override;
    std::string Name() const override { return download_->Address(); }

    NetDownload &Download() { return *download_; }
    bool Stalled();
    // Waits until a quarter second of frames from the last seek target is ready, or
    // decoding has ended.
    bool WaitReady(int timeoutMs);
    int64_t CacheReadPosition() const { return readOffset_.load(); }

private:
    struct Session;
    NetDecoder() = default;
    void Run();
    // One pass over the cache from byte 0 for generation `generation`.
    void DecodePass(uint64_t generation, int64_t target, bool first);

    std::unique_ptr<NetDownload> download_;
    bool blocking_ = false;
    int readTimeoutMs_ = 5000;
    int rate_ = 0;
    int channels_ = 0;
    int64_t bitRate_ = 0;
    std::string formatHint_;
    int64_t position_ = 0; // frames handed out (the engine's lock guards it)
    std::atomic<int64_t> readOffset_{0};

    std::atomic<bool> quit_{false};
    std::atomic<uint64_t> generation_{0};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<float> pcm_;
    int64_t target_ = 0;
    bool opened_ = false; // the first pass found the format
    bool openFailed_ = false;
    bool done_ = false; // this generation decoded to the end of the download
    int64_t totalFrames_ = -1;
    std::thread thread_;
};

} // namespace Audio::Net
