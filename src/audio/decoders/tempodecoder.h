// tempodecoder.h — time-stretches a source (pitch kept) with SoundTouch. Position and
// length stay in the source's frames, so a song's end is found whatever the tempo; a
// tempo of 0 % passes the source through untouched.
#pragma once
#include "audio/decoders/decoder.h"

#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace Audio {

class TempoDecoder final : public Decoder {
public:
    // `source` stays owned by the caller and must outlive this decoder.
    explicit TempoDecoder(Decoder *source);
    ~TempoDecoder() override;

    // Percent change, -95..5000.
    bool SetTempo(float percent);
    float Tempo() const { return tempo_; }

    int Rate() const override { return source_->Rate(); }
    int Channels() const override { return source_->Channels(); }
    int64_t LengthFrames() const override { return source_->LengthFrames(); }
    int64_t PositionFrames() const override;
    int64_t Read(float *out, int64_t frames) override;
    bool Seek(int64_t frame) override;
    bool AtEnd() override;
    std::string Name() const override { return source_->Name(); }

private:
    Decoder *source_;
    std::unique_ptr<soundtouch::SoundTouch> stretcher_;
    float tempo_ = 0;
    double ratio_ = 1.0; // the stretcher's own tempo, kept while it plays out at 0 %
    bool fed_ = false;   // the stretcher holds input since it was last cleared or flushed
    bool sourceEnded_ = false;
    bool flushed_ = false;
    std::vector<float> input_;
};

} // namespace Audio
