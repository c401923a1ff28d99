/*
 * Decodes on one thread that pulls bytes from the download through FFmpeg's custom I/O, converts
 * the frames to interleaved floats and queues them in pcm_, from which Read takes them. mutex_
 * guards the queue and the end flags, and changed_ signals both ways: room for the decoder,
 * samples for the reader. Seek raises generation_, which stops the running pass; Run then starts a
 * new one at byte 0 that drops the frames before the target. Open waits for the first pass,
 * because that one fixes the rate and channel count for good.
 */
#include "audio/net/netdecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>

namespace Audio::Net {
namespace {
constexpr int kIoBufferBytes = 16 * 1024;
constexpr int64_t kUnknownLengthSeconds = 366LL * 24 * 3600;

// The demuxer named by the answer's type: probing an MP3 stream without it takes seconds.
std::string FormatForType(const std::string &contentType) {
    // Parameters are cut off first, so "Audio/MPEG; charset=x" is compared as "audio/mpeg".
    // Without a semicolon find returns npos and the whole text stays.
    std::string type = contentType.substr(0, contentType.find(';'));
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    type.erase(std::remove(type.begin(), type.end(), ' '), type.end());
    if (type == "audio/mpeg" || type == "audio/mp3" || type == "audio/x-mpeg" || type == "audio/mpeg3")
        return "mp3";
    if (type == "application/ogg" || type == "audio/ogg" || type == "audio/x-ogg" || type == "audio/vorbis" ||
        type == "audio/opus")
        return "ogg";
    if (type == "audio/aac" || type == "audio/aacp" || type == "audio/x-aac")
        return "aac";
    if (type == "audio/flac" || type == "audio/x-flac")
        return "flac";
    // An empty name leaves the choice of demuxer to FFmpeg's probing.
    return {};
}

} // namespace

// What FFmpeg's callbacks get as their opaque pointer. Each pass has its own, with its own offset
// starting at 0, and it lives on DecodePass's stack, so the I/O context must be freed before that
// method returns.
struct NetDecoder::Session {
    NetDecoder *self;
    int64_t offset;
    std::function<bool()> stop;
    static int Read(void *opaque, uint8_t *buffer, int size) {
        auto *session = static_cast<Session *>(opaque);
        int64_t got = session->self->download_->ReadAt(session->offset, reinterpret_cast<char *>(buffer),
                                                       size, session->stop);
        // ReadAt gives 0 only when the download has ended and all of it was read. FFmpeg wants
        // that as AVERROR_EOF, not as 0; a negative result means a stop or bytes no longer held.
        if (got == 0)
            return AVERROR_EOF;
        if (got < 0)
            return AVERROR_EXIT;
        session->offset += got;
        session->self->readOffset_ = session->offset;
        return static_cast<int>(got);
    }
    static int Interrupt(void *opaque) { return static_cast<Session *>(opaque)->stop() ? 1 : 0; }
};

std::unique_ptr<NetDecoder> NetDecoder::Open(std::unique_ptr<NetDownload> download, bool blockingReads,
                                             int waitMs, std::string *error) {
    av_log_set_level(AV_LOG_QUIET);
    std::unique_ptr<NetDecoder> decoder(new NetDecoder());
    decoder->formatHint_ = FormatForType(download->ContentType());
    decoder->download_ = std::move(download);
    decoder->blocking_ = blockingReads;
    decoder->readTimeoutMs_ = std::max(waitMs, 100);
    decoder->thread_ = std::thread([d = decoder.get()] { d->Run(); });
    // The first frames prove the stream decodes and fix its rate; a little more lets
    // play start without an immediate stall.
    std::unique_lock lock(decoder->mutex_);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(waitMs, 100));
    // A quarter second is enough: at 44100 Hz stereo, 44100 / 4 * 2 = 22050 floats. opened_ has to
    // be tested first, because rate_ is still 0 before it and any queue size would pass.
    bool ready = decoder->changed_.wait_until(lock, deadline, [&] {
        return decoder->openFailed_ || decoder->done_ ||
               (decoder->opened_ &&
                static_cast<int64_t>(decoder->pcm_.size()) >= decoder->rate_ / 4 * decoder->channels_);
    });
    // Running out of time is no failure as long as the format is known and some samples have
    // arrived.
    if (decoder->openFailed_ || !decoder->opened_ || (!ready && decoder->pcm_.empty()) ||
        (decoder->done_ && decoder->pcm_.empty())) {
        *error = "the stream does not decode as audio";
        // Returning null destroys the decoder, whose destructor takes mutex_ and joins the thread,
        // so the lock must be gone by then.
        lock.unlock();
        return nullptr;
    }
    return decoder;
}

// quit_ is raised before mutex_ is briefly taken, so a thread that tested the old value is already
// asleep when the notification comes and cannot miss it. The thread may instead be waiting for
// bytes inside the download, hence WakeReaders. The join has to come before the members the thread
// uses are destroyed.
NetDecoder::~NetDecoder() {
    quit_ = true;
    { std::lock_guard lock(mutex_); }
    changed_.notify_all();
    download_->WakeReaders();
    if (thread_.joinable())
        thread_.join();
}

// After each pass the thread sleeps until a seek raises generation_, or goes straight on if one
// did so during the pass. Several seeks in between collapse into one pass, since the latest
// generation and target are taken together under the lock.
void NetDecoder::Run() {
    uint64_t generation = generation_;
    int64_t target = 0;
    bool first = true;
    while (!quit_) {
        DecodePass(generation, target, first);
        first = false;
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return quit_ || generation_ != generation; });
        if (quit_)
            return;
        generation = generation_;
        target = target_;
    }
}

void NetDecoder::DecodePass(uint64_t generation, int64_t target, bool first) {
    // Must read atomics only: ReadAt calls it while holding the download's lock, and other methods
    // here take that lock while holding mutex_, so locking mutex_ in it could deadlock.
    auto stop = [this, generation] { return quit_.load() || generation_.load() != generation; };
    // A failed first pass marks the whole stream as undecodable. A later one only ends its own
    // generation, and not even that if a seek has already replaced it.
    auto fail = [&] {
        std::lock_guard lock(mutex_);
        if (first)
            openFailed_ = true;
        else if (generation_ == generation)
            done_ = true;
        changed_.notify_all();
    };
    Session session{this, 0, stop};
    if (download_->FirstHeldByte() > 0)
        return fail();
    auto *ioBuffer = static_cast<uint8_t *>(av_malloc(kIoBufferBytes));
    AVIOContext *io =
        avio_alloc_context(ioBuffer, kIoBufferBytes, 0, &session, &Session::Read, nullptr, nullptr);
    AVFormatContext *format = avformat_alloc_context();
    AVCodecContext *codec = nullptr;
    SwrContext *swr = nullptr;
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    // Works from any half-built state, since these FFmpeg calls accept null pointers. With custom
    // I/O, closing the format leaves the I/O context to its owner, and the buffer is freed through
    // io->buffer because FFmpeg may have swapped the one passed in.
    auto cleanUp = [&] {
        swr_free(&swr);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
    };
    if (!io || !format || !packet || !frame) {
        // Without a context nothing owns the buffer yet, so cleanUp would not reach it.
        if (!io)
            av_free(ioBuffer);
        cleanUp();
        return fail();
    }
    // There is no seek callback, so demuxers have to read straight on.
    io->seekable = 0;
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->interrupt_callback = {&Session::Interrupt, &session};
    // Bounds what every pass, and so every seek, may examine before it yields frames: 64 KiB of
    // probing and 500000 microseconds, half a second, of analysis.
    format->probesize = 64 * 1024;
    format->max_analyze_duration = 500000;
    const AVInputFormat *hint = formatHint_.empty() ? nullptr : av_find_input_format(formatHint_.c_str());
    if (avformat_open_input(&format, nullptr, hint, nullptr) < 0) {
        format = nullptr; // freed by the failed open
        cleanUp();
        return fail();
    }
    const AVCodec *decoderCodec = nullptr;
    int streamIndex = -1;
    if (avformat_find_stream_info(format, nullptr) >= 0)
        streamIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoderCodec, 0);
    if (streamIndex < 0 || !decoderCodec || !(codec = avcodec_alloc_context3(decoderCodec)) ||
        avcodec_parameters_to_context(codec, format->streams[streamIndex]->codecpar) < 0 ||
        avcodec_open2(codec, decoderCodec, nullptr) < 0 || codec->sample_rate <= 0 ||
        codec->ch_layout.nb_channels <= 0) {
        cleanUp();
        return fail();
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex)
            format->streams[i]->discard = AVDISCARD_ALL;
    // Rate() and Channels() read these without a lock, so only the first pass, which Open waits
    // for, may set them. Mono stays mono and any higher count becomes stereo: 6 channels give 2.
    if (first) {
        std::lock_guard lock(mutex_);
        rate_ = codec->sample_rate;
        channels_ = codec->ch_layout.nb_channels == 1 ? 1 : 2;
        bitRate_ = codec->bit_rate > 0 ? codec->bit_rate : format->bit_rate;
        opened_ = true;
        changed_.notify_all();
    }

    // Every frame is converted to the stream's first rate and channel count, so a
    // chained stream that changes them mid-way still plays.
    int swrRate = 0, swrFormat = -1;
    AVChannelLayout swrLayout{};
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels_);
    std::vector<float> converted;
    int64_t fromStart = 0; // frames decoded in this pass
    // Two seconds of samples: at 48000 Hz stereo, 48000 * 2 * 2 = 192000 floats. It must stay
    // above the quarter second that Open and WaitReady wait for, or a full queue would never
    // satisfy them.
    const size_t capacity = static_cast<size_t>(std::max(rate_, 8000)) * 2 * static_cast<size_t>(channels_);

    // Converts one frame and queues it, waiting for room; null flushes what the resampler still
    // holds. False ends the pass: it was stopped, or no resampler could be set up for the frame's
    // format.
    auto deliver = [&](const AVFrame *decoded) -> bool {
        // The starting values 0 and -1 match no real frame, so the first frame also comes through
        // here and builds the resampler.
        if (decoded && (decoded->sample_rate != swrRate || decoded->format != swrFormat ||
                        av_channel_layout_compare(&decoded->ch_layout, &swrLayout) != 0)) {
            swr_free(&swr);
            if (swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, rate_,
                                    const_cast<AVChannelLayout *>(&decoded->ch_layout),
                                    static_cast<AVSampleFormat>(decoded->format), decoded->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(swr) < 0)
                return false;
            swrRate = decoded->sample_rate;
            swrFormat = decoded->format;
            av_channel_layout_uninit(&swrLayout);
            av_channel_layout_copy(&swrLayout, &decoded->ch_layout);
        }
        if (!swr)
            return true;
        int inSamples = decoded ? decoded->nb_samples : 0;
        int room = swr_get_out_samples(swr, inSamples);
        if (room <= 0)
            return true;
        converted.resize(static_cast<size_t>(room) * static_cast<size_t>(channels_));
        uint8_t *planes[1] = {reinterpret_cast<uint8_t *>(converted.data())};
        int got =
            swr_convert(swr, planes, room,
                        decoded ? const_cast<const uint8_t **>(decoded->extended_data) : nullptr, inSamples);
        if (got <= 0)
            return true;
        // Drops what lies before the seek target. With target 1000 and a first frame of 1152, skip
        // is 1000 and 152 frames are kept; for the next one the difference is -152, clamped to 0.
        // fromStart counts dropped frames too, so it stays a position in the stream.
        int64_t skip = std::clamp<int64_t>(target - fromStart, 0, got);
        fromStart += got;
        auto begin = converted.begin() + static_cast<std::ptrdiff_t>(skip * channels_);
        auto end = converted.begin() + static_cast<std::ptrdiff_t>(got) * channels_;
        while (begin != end) {
            std::unique_lock lock(mutex_);
            // A frame larger than the free room goes in piece by piece. stop() is tested under
            // mutex_, which Seek holds while it raises generation_ and clears pcm_, so no old
            // sample can land in the new generation's queue.
            changed_.wait(lock, [&] { return stop() || pcm_.size() < capacity; });
            if (stop())
                return false;
            auto take =
                std::min<std::ptrdiff_t>(end - begin, static_cast<std::ptrdiff_t>(capacity - pcm_.size()));
            pcm_.insert(pcm_.end(), begin, begin + take);
            begin += take;
            changed_.notify_all();
        }
        return true;
    };

    bool running = true;
    while (running && !stop()) {
        int rc = av_read_frame(format, packet);
        // The end of the input and a read error are treated alike: the pass finishes with what it
        // has decoded.
        if (rc < 0)
            break;
        // A packet the decoder refuses is skipped and the loop goes on with the next one.
        if (packet->stream_index == streamIndex && avcodec_send_packet(codec, packet) >= 0) {
            while (avcodec_receive_frame(codec, frame) == 0) {
                running = deliver(frame);
                av_frame_unref(frame);
                if (!running)
                    break;
            }
        }
        av_packet_unref(packet);
    }
    // The null packet drains frames the decoder held back, then the null frame drains the
    // resampler's tail. A stopped pass skips both.
    if (running && !stop()) {
        avcodec_send_packet(codec, nullptr);
        while (running && avcodec_receive_frame(codec, frame) == 0) {
            running = deliver(frame);
            av_frame_unref(frame);
        }
        if (running)
            deliver(nullptr);
    }
    av_channel_layout_uninit(&swrLayout);
    av_channel_layout_uninit(&outLayout);
    cleanUp();
    std::lock_guard lock(mutex_);
    // Only the current generation may report its end, since a seek during the pass has reset done_
    // for its successor. The count serves as the length only once no more bytes can arrive.
    if (generation_ == generation && !quit_) {
        done_ = true;
        if (!download_->Downloading())
            totalFrames_ = fromStart;
    }
    changed_.notify_all();
}

int64_t NetDecoder::LengthFrames() const {
    std::lock_guard lock(mutex_);
    if (totalFrames_ >= 0)
        return totalFrames_;
    int64_t length = download_->ContentLength();
    // For 1000000 bytes at 128000 bit/s and 44100 Hz this gives 2756250 frames, and 3031875 with
    // the added tenth. Multiplying first keeps the fraction that an early division would lose.
    if (length > 0 && bitRate_ > 0)
        return length * 8 * rate_ / bitRate_ * 11 / 10; // an estimate with a margin
    return kUnknownLengthSeconds * rate_;
}

// Without blocking_ it hands out at once whatever is queued, possibly nothing; 0 is therefore no
// end by itself, and AtEnd and Stalled tell the two apart. Taking samples makes room, so the
// decoder is notified.
int64_t NetDecoder::Read(float *out, int64_t frames) {
    std::unique_lock lock(mutex_);
    const size_t wanted = static_cast<size_t>(frames) * static_cast<size_t>(channels_);
    if (blocking_)
        changed_.wait_for(lock, std::chrono::milliseconds(readTimeoutMs_ * 2),
                          [&] { return pcm_.size() >= wanted || done_ || openFailed_ || quit_; });
    size_t take =
        std::min(wanted, pcm_.size() / static_cast<size_t>(channels_) * static_cast<size_t>(channels_));
    std::copy(pcm_.begin(), pcm_.begin() + static_cast<std::ptrdiff_t>(take), out);
    pcm_.erase(pcm_.begin(), pcm_.begin() + static_cast<std::ptrdiff_t>(take));
    changed_.notify_all();
    int64_t got = static_cast<int64_t>(take) / channels_;
    position_ += got;
    return got;
}

// Refused once byte 0 has left the cache, because every pass decodes from there. Generation,
// target and queue change under one lock, so Run never pairs a new generation with an old target.
bool NetDecoder::Seek(int64_t frame) {
    if (frame < 0 || download_->FirstHeldByte() > 0)
        return false;
    {
        std::lock_guard lock(mutex_);
        if (openFailed_)
            return false;
        ++generation_;
        target_ = frame;
        pcm_.clear();
        done_ = false;
    }
    position_ = frame;
    // The decoder may be asleep in either of two places: on changed_, for room or a new
    // generation, or inside the download, waiting for bytes.
    changed_.notify_all();
    download_->WakeReaders();
    return true;
}

// done_ alone is not enough: Finished() turns true only after the download has run its end syncs,
// and until then an empty queue counts as stalled.
bool NetDecoder::AtEnd() {
    std::lock_guard lock(mutex_);
    return pcm_.empty() && (openFailed_ || (done_ && download_->Finished()));
}

bool NetDecoder::Stalled() {
    std::lock_guard lock(mutex_);
    return pcm_.empty() && !(openFailed_ || (done_ && download_->Finished()));
}

// True also when decoding ended or failed with less than a quarter second queued, so it does not
// promise any frames.
bool NetDecoder::WaitReady(int timeoutMs) {
    std::unique_lock lock(mutex_);
    const size_t enough = static_cast<size_t>(rate_ / 4) * static_cast<size_t>(channels_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                             [&] { return pcm_.size() >= enough || done_ || openFailed_; });
}

} // namespace Audio::Net
