// filedecoder.h — decodes an audio file with FFmpeg into float frames: more than two
// channels are mixed down to stereo, DSD is delivered as PCM at 88.2 kHz at most. A seek
// lands on the frame asked for (a lossy decoder is primed from before it), and a damaged
// packet is heard as silence of its own length and decoding goes on: only the end of
// the file ends the stream.
#pragma once
#include "audio/decoders/decoder.h"

#include <memory>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct SwrContext;
struct AVPacket;
struct AVFrame;

namespace Audio {

class FileDecoder final : public Decoder {
public:
    // nullptr when the file cannot be opened or holds no decodable audio.
    static std::unique_ptr<FileDecoder> Open(const std::string &path);
    ~FileDecoder() override;
    FileDecoder(const FileDecoder &) = delete;
    FileDecoder &operator=(const FileDecoder &) = delete;

    int Rate() const override { return outRate_; }
    int Channels() const override { return outChannels_; }
    int64_t LengthFrames() const override { return length_; }
    int64_t PositionFrames() const override { return position_; }
    int64_t Read(float *out, int64_t frames) override;
    bool Seek(int64_t frame) override;
    bool AtEnd() override;
    std::string Name() const override { return path_; }

private:
    FileDecoder() = default;
    bool OpenFile(const std::string &path);
    bool ResetResampler();
    // How far before a seek target decoding starts, in source samples.
    int64_t PrerollSamples() const;
    // Decodes the next packet's worth of frames into pending_; false at the end.
    bool DecodeMore();
    // The next decoded frame into frame_: 0, AVERROR_EOF at the end, or the decoder's error.
    int NextFrame();
    // Fills frame_ with silence standing in for a damaged packet.
    bool SilenceFrame(int64_t pts, int64_t duration);
    // Converts frame_ into pending_, less what a seek still has to drop.
    void AppendFrame();
    void DropDiscarded(size_t from);
    bool ConvertFrame(const AVFrame *frame);
    // After the container's seek: resets the decoder, finds where its first frame starts
    // and drops what lies before `frame`. False when that frame is not at or before it;
    // `fromStart` (the container is at the song's start) takes what comes.
    bool StartAt(int64_t frame, bool fromStart);
    void Close();

    std::string path_;
    AVFormatContext *format_ = nullptr;
    AVCodecContext *codec_ = nullptr;
    SwrContext *swr_ = nullptr;
    AVPacket *packet_ = nullptr;
    AVFrame *frame_ = nullptr;
    int streamIndex_ = -1;
    int inRate_ = 0;
    int outRate_ = 0;
    int outChannels_ = 0;
    int64_t length_ = 0;
    bool lengthExact_ = false;
    int64_t limit_ = -1;    // frames the container says the stream holds, when decoding pads
    int64_t position_ = 0;  // frames handed out
    int64_t originPts_ = 0; // pts of the first frame, in stream time base
    bool originKnown_ = false;
    int64_t discard_ = 0; // frames to drop after a seek
    bool demuxEnded_ = false;
    int readErrors_ = 0;          // read errors in a row
    int64_t sentPts_ = 0;         // the packet sent to the decoder last
    int64_t sentDuration_ = 0;    // its length (0 once accounted for)
    int64_t lastDuration_ = 0;    // of the last packet that gave one
    bool drained_ = false;
    std::vector<float> pending_; // decoded, not yet handed out
    size_t pendingOffset_ = 0;   // in samples
};

} // namespace Audio
