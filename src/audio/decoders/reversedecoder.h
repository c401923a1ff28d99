// reversedecoder.h — plays a source backwards: it decodes blocks (2 s in the player)
// ending at the current position and hands their frames out last first. Direction 1
// plays forwards from where it is. Position and length are the source's.
#pragma once
#include "audio/decoders/decoder.h"

#include <vector>

namespace Audio {

class ReverseDecoder final : public Decoder {
public:
    // `source` stays owned by the caller and must outlive this decoder. Starts at the end.
    ReverseDecoder(Decoder *source, double blockSeconds);

    void SetDirection(int direction) { direction_ = direction < 0 ? -1 : 1; }
    int Direction() const { return direction_; }

    int Rate() const override { return source_->Rate(); }
    int Channels() const override { return source_->Channels(); }
    int64_t LengthFrames() const override { return source_->LengthFrames(); }
    int64_t PositionFrames() const override { return position_; }
    int64_t Read(float *out, int64_t frames) override;
    bool Seek(int64_t frame) override;
    bool AtEnd() override;
    std::string Name() const override { return source_->Name(); }

private:
    bool LoadBlockBefore(int64_t end);
    Decoder *source_;
    int64_t blockFrames_;
    int direction_ = -1;
    int64_t position_;
    std::vector<float> block_;
    int64_t blockStart_ = 0, blockEnd_ = 0; // the frames held in block_
    int64_t sourceAt_ = -1;                 // where the source would read next
};

} // namespace Audio
