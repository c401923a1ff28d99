// tempodecoder.h — time-stretches a source (pitch kept) with SoundTouch. Position and
// length stay in the source's frames, so a song's end is found whatever the tempo; a
// tempo of 0 % passes the source through untouched.
#pragma once
#include "audio/decoders/decoder.h"
#include "audio/decoders/timestretch.h"

#include <vector>

namespace Audio {

class TempoDecoder final : public Decoder {
public:
    // `source` stays owned by the caller and must outlive this decoder.
    explicit TempoDecoder(Decoder *source);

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
    void ClearStretcher();

    Decoder *source_;
    TimeStretch stretcher_;
    float tempo_ = 0; // the stretcher keeps its own while it plays out at 0 %
    bool fed_ = false;   // the stretcher holds input since it was last cleared or flushed
    // Once the stretcher has had input since its last clear (before, it holds nothing): the
    // source frame its next output frame stands for. Each frame taken moves it on by the
    // tempo it was made at: the `carried_` frames ready at the last change of tempo by
    // `carriedRatio_`, the frames after them by the stretcher's tempo.
    bool anchored_ = false;
    double heard_ = 0;
    int64_t carried_ = 0;
    double carriedRatio_ = 1.0;
    bool sourceEnded_ = false;
    bool flushed_ = false;
    std::vector<float> input_;
};

} // namespace Audio
