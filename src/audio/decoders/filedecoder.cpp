#include "audio/decoders/filedecoder.h"

#include "audio/decoders/mp3gapless.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace Audio {
namespace {
constexpr int kMaxDsdRate = 88200;
// Refusals by the decoder in a row, and read errors in a row without the file's end, after
// which the stream ends: a file that is damaged throughout.
constexpr int kMaxRefusals = 64;
constexpr int kMaxReadErrors = 1000;

bool IsDsd(AVCodecID id) {
    return id == AV_CODEC_ID_DSD_LSBF || id == AV_CODEC_ID_DSD_MSBF || id == AV_CODEC_ID_DSD_LSBF_PLANAR ||
           id == AV_CODEC_ID_DSD_MSBF_PLANAR || id == AV_CODEC_ID_DST;
}
} // namespace

std::unique_ptr<FileDecoder> FileDecoder::Open(const std::string &path) {
    std::unique_ptr<FileDecoder> decoder(new FileDecoder());
    if (!decoder->OpenFile(path))
        return nullptr;
    return decoder;
}

FileDecoder::~FileDecoder() {
    Close();
}

void FileDecoder::Close() {
    swr_free(&swr_);
    avcodec_free_context(&codec_);
    avformat_close_input(&format_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
}

bool FileDecoder::OpenFile(const std::string &path) {
    path_ = path;
    av_log_set_level(AV_LOG_QUIET);
    if (avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0)
        return false;
    if (avformat_find_stream_info(format_, nullptr) < 0)
        return false;
    const AVCodec *codec = nullptr;
    streamIndex_ = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (streamIndex_ < 0 || !codec)
        return false;
    for (unsigned i = 0; i < format_->nb_streams; ++i)
        if (static_cast<int>(i) != streamIndex_)
            format_->streams[i]->discard = AVDISCARD_ALL;
    AVStream *stream = format_->streams[streamIndex_];
    codec_ = avcodec_alloc_context3(codec);
    if (!codec_ || avcodec_parameters_to_context(codec_, stream->codecpar) < 0)
        return false;
    codec_->pkt_timebase = stream->time_base;
    // A FLAC frame whose checksum fails is refused rather than played as noise.
    if (codec_->codec_id == AV_CODEC_ID_FLAC)
        codec_->err_recognition |= AV_EF_CRCCHECK | AV_EF_EXPLODE;
    if (avcodec_open2(codec_, codec, nullptr) < 0)
        return false;
    inRate_ = codec_->sample_rate;
    if (inRate_ <= 0 || codec_->ch_layout.nb_channels <= 0)
        return false;
    outChannels_ = codec_->ch_layout.nb_channels == 1 ? 1 : 2;
    outRate_ = IsDsd(codec_->codec_id) && inRate_ > kMaxDsdRate ? kMaxDsdRate : inRate_;
    packet_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    if (!packet_ || !frame_ || !ResetResampler())
        return false;

    // The length: the stream's own duration is exact for lossless files and for lossy
    // ones with gapless information; an estimate from the bit rate gets a margin so that
    // it never falls short of what decodes, and is corrected at the end.
    double seconds = 0;
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        seconds = stream->duration * av_q2d(stream->time_base);
    else if (format_->duration != AV_NOPTS_VALUE && format_->duration > 0)
        seconds = format_->duration / static_cast<double>(AV_TIME_BASE);
    length_ = static_cast<int64_t>(seconds * outRate_ + 0.5);
    if (format_->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE)
        length_ += outRate_ / 10;
    // The encoder's priming samples (Opus pre-skip) are in the duration but not decoded.
    if (stream->codecpar->initial_padding > 0 &&
        (stream->start_time == AV_NOPTS_VALUE || stream->start_time <= 0))
        length_ -= av_rescale(stream->codecpar->initial_padding, outRate_, inRate_);
    if (codec_->codec_id == AV_CODEC_ID_MP3) {
        if (auto samples = Mp3GaplessSamples(path))
            length_ = *samples;
    }
    // MP4 gives the exact duration in its edit list while the decoder does not trim the
    // last frame's padding: the container's length holds.
    std::string formatName = format_->iformat && format_->iformat->name ? format_->iformat->name : "";
    if (formatName.find("mp4") != std::string::npos && length_ > 0)
        limit_ = length_;
    // Decode the first frames now: they fix the time origin and prove the file decodes.
    if (!DecodeMore() && pending_.empty())
        return false;
    return true;
}

int64_t FileDecoder::PrerollSamples() const {
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(codec_->codec_id);
    if (!descriptor || !(descriptor->props & AV_CODEC_PROP_LOSSY))
        return 0;
    int64_t samples = 0;
    switch (codec_->codec_id) {
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP1:
        // The bit reservoir reaches back up to 511 bytes: several frames at a low bit rate.
        samples = 6 * 1152;
        break;
    case AV_CODEC_ID_AAC:
        samples = 3 * 2048; // an SBR frame holds 2048 samples
        break;
    case AV_CODEC_ID_OPUS:
        samples = av_rescale(80, inRate_, 1000); // the 80 ms Opus asks for
        break;
    default:
        samples = 8192; // two of the longest Vorbis blocks, and more than most codecs' frame
        break;
    }
    return std::max<int64_t>(samples, format_->streams[streamIndex_]->codecpar->seek_preroll);
}

bool FileDecoder::ResetResampler() {
    swr_free(&swr_);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, outChannels_);
    int rc = swr_alloc_set_opts2(&swr_, &outLayout, AV_SAMPLE_FMT_FLT, outRate_, &codec_->ch_layout,
                                 codec_->sample_fmt, inRate_, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    if (rc < 0 || !swr_)
        return false;
    // Mixed down, the channels' coefficients sum to at most 1 per side: a float output is
    // not normalised by default, so a loud 5.1 file would clip.
    if (codec_->ch_layout.nb_channels > outChannels_)
        av_opt_set_double(swr_, "rematrix_maxval", 1.0, 0);
    return swr_init(swr_) >= 0;
}

bool FileDecoder::ConvertFrame(const AVFrame *frame) {
    int inSamples = frame ? frame->nb_samples : 0;
    int capacity = swr_get_out_samples(swr_, inSamples);
    if (capacity <= 0)
        return true;
    size_t start = pending_.size();
    pending_.resize(start + static_cast<size_t>(capacity) * outChannels_);
    uint8_t *outPlanes[1] = {reinterpret_cast<uint8_t *>(pending_.data() + start)};
    int got = swr_convert(swr_, outPlanes, capacity,
                          frame ? const_cast<const uint8_t **>(frame->extended_data) : nullptr, inSamples);
    if (got < 0)
        got = 0;
    pending_.resize(start + static_cast<size_t>(got) * outChannels_);
    return true;
}

int FileDecoder::NextFrame() {
    int refused = 0;
    while (true) {
        int rc = avcodec_receive_frame(codec_, frame_);
        if (rc == 0 || rc == AVERROR_EOF)
            return rc;
        if (rc != AVERROR(EAGAIN)) {
            // The decoder refused the packet sent last as damaged: it is heard as silence of
            // its own length, and decoding goes on with the next one.
            if (sentDuration_ > 0 && SilenceFrame(sentPts_, sentDuration_)) {
                sentDuration_ = 0;
                return 0;
            }
            if (++refused < kMaxRefusals)
                continue;
            demuxEnded_ = true; // a decoder that refuses whatever it is given has nothing more to give
            return AVERROR_EOF;
        }
        if (demuxEnded_)
            return AVERROR_EOF;
        rc = av_read_frame(format_, packet_);
        if (rc < 0) {
            // Only the end of the file ends the stream: a damaged stretch the container
            // cannot parse is passed over, as long as reading gets on through the file.
            if (rc != AVERROR_EOF && format_->pb && !avio_feof(format_->pb) && ++readErrors_ < kMaxReadErrors)
                continue;
            demuxEnded_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        readErrors_ = 0;
        if (packet_->stream_index != streamIndex_) {
            av_packet_unref(packet_);
            continue;
        }
        sentPts_ = packet_->pts;
        sentDuration_ = packet_->duration > 0 ? packet_->duration : lastDuration_;
        if (packet_->duration > 0)
            lastDuration_ = packet_->duration;
        rc = avcodec_send_packet(codec_, packet_);
        av_packet_unref(packet_);
        if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_EOF) {
            // A damaged packet is heard as silence of its own length, so the song goes on
            // and keeps its timeline.
            const bool silence = sentDuration_ > 0 && SilenceFrame(sentPts_, sentDuration_);
            sentDuration_ = 0;
            if (silence)
                return 0;
        }
    }
}

bool FileDecoder::SilenceFrame(int64_t pts, int64_t duration) {
    AVStream *stream = format_->streams[streamIndex_];
    int samples = static_cast<int>(av_rescale_q(duration, stream->time_base, AVRational{1, inRate_}));
    if (samples <= 0 || samples > inRate_ * 10)
        return false;
    frame_->format = codec_->sample_fmt;
    frame_->sample_rate = inRate_;
    frame_->nb_samples = samples;
    if (av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout) < 0 || av_frame_get_buffer(frame_, 0) < 0) {
        av_frame_unref(frame_);
        return false;
    }
    av_samples_set_silence(frame_->extended_data, 0, samples, codec_->ch_layout.nb_channels, codec_->sample_fmt);
    frame_->pts = pts;
    frame_->best_effort_timestamp = pts;
    return true;
}

void FileDecoder::AppendFrame() {
    int64_t pts = frame_->best_effort_timestamp;
    if (!originKnown_) {
        originPts_ = pts == AV_NOPTS_VALUE ? 0 : pts;
        originKnown_ = true;
    }
    size_t before = pending_.size();
    ConvertFrame(frame_);
    av_frame_unref(frame_);
    DropDiscarded(before);
}

void FileDecoder::DropDiscarded(size_t from) {
    // Drop what lies before a seek target.
    if (discard_ <= 0)
        return;
    int64_t have = static_cast<int64_t>(pending_.size() - from) / outChannels_;
    int64_t drop = std::min(have, discard_);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(from),
                   pending_.begin() + static_cast<std::ptrdiff_t>(from + drop * outChannels_));
    discard_ -= drop;
}

bool FileDecoder::DecodeMore() {
    if (pendingOffset_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingOffset_));
        pendingOffset_ = 0;
    }
    while (!drained_) {
        size_t before = pending_.size();
        int rc = NextFrame();
        if (rc == 0) {
            AppendFrame();
            if (pending_.size() > before)
                return true;
            continue;
        }
        // Only the end of the stream comes here: a damaged frame is silence in its place.
        ConvertFrame(nullptr); // the resampler's tail
        drained_ = true;
        DropDiscarded(before);
        return !pending_.empty();
    }
    return false;
}

int64_t FileDecoder::Read(float *out, int64_t frames) {
    if (limit_ >= 0)
        frames = std::max<int64_t>(0, std::min(frames, limit_ - position_));
    int64_t done = 0;
    while (done < frames) {
        size_t available = (pending_.size() - pendingOffset_) / outChannels_;
        if (available == 0) {
            if (!DecodeMore())
                break;
            continue;
        }
        int64_t take = std::min<int64_t>(frames - done, static_cast<int64_t>(available));
        std::memcpy(out + done * outChannels_, pending_.data() + pendingOffset_,
                    static_cast<size_t>(take * outChannels_) * sizeof(float));
        pendingOffset_ += static_cast<size_t>(take * outChannels_);
        done += take;
    }
    position_ += done;
    if (done < frames && drained_ && position_ != length_) {
        // The end is reached: from now on the length is what really decoded.
        length_ = position_;
        lengthExact_ = true;
    }
    return done;
}

bool FileDecoder::AtEnd() {
    if (limit_ >= 0 && position_ >= limit_)
        return true;
    if (pending_.size() > pendingOffset_)
        return false;
    if (DecodeMore())
        return false;
    if (position_ != length_) {
        length_ = position_;
        lengthExact_ = true;
    }
    return true;
}

bool FileDecoder::StartAt(int64_t frame, bool fromStart) {
    avcodec_flush_buffers(codec_);
    ResetResampler();
    pending_.clear();
    pendingOffset_ = 0;
    demuxEnded_ = false;
    drained_ = false;
    discard_ = fromStart ? frame : 0;
    if (NextFrame() != 0)
        return fromStart;
    int64_t pts = frame_->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) {
        if (!fromStart) {
            av_frame_unref(frame_);
            return false;
        }
    } else {
        AVStream *stream = format_->streams[streamIndex_];
        int64_t startFrame = av_rescale_q(pts - originPts_, stream->time_base, AVRational{1, outRate_});
        if (startFrame > frame && !fromStart) {
            av_frame_unref(frame_);
            return false;
        }
        // A frame may start before the time origin: back at the first packets, a container
        // that marks the encoder's priming (Opus pre-skip, AAC priming) to be skipped only
        // when the file is opened hands it to the decoder again. It is dropped with the rest.
        discard_ = std::max<int64_t>(0, frame - startFrame);
    }
    AppendFrame();
    return true;
}

bool FileDecoder::Seek(int64_t frame) {
    if (frame < 0)
        return false;
    AVStream *stream = format_->streams[streamIndex_];
    // The target in stream time base, from the time origin of the first decoded frame. A
    // lossy decoder needs the frames before it to rebuild its state (overlap, bit reservoir,
    // prediction): it starts earlier by that much and what lies before is dropped. Near the
    // start that is before the time origin, where the encoder's priming lies.
    int64_t preroll = av_rescale(PrerollSamples(), outRate_, inRate_);
    int64_t target = originPts_ + av_rescale_q(frame - preroll, AVRational{1, outRate_}, stream->time_base);
    bool seeked = av_seek_frame(format_, streamIndex_, target, AVSEEK_FLAG_BACKWARD) >= 0 && StartAt(frame, false);
    if (!seeked) {
        // The container cannot seek there exactly: decode from the start instead.
        if (avformat_seek_file(format_, streamIndex_, INT64_MIN, 0, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(format_, streamIndex_, originPts_, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0)
            return false;
        StartAt(frame, true);
    }
    position_ = frame;
    return true;
}

} // namespace Audio
