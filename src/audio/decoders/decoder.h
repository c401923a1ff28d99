// decoder.h — what every sample source of a stream offers: interleaved float frames at
// its own rate (mono or stereo), an exact seek and a length. Files decode through
// FileDecoder; network streams and CD tracks plug in as further decoders.
#pragma once
#include <cstdint>
#include <string>

namespace Audio {

class Decoder {
public:
    virtual ~Decoder() = default;
    virtual int Rate() const = 0;
    virtual int Channels() const = 0; // 1 or 2
    // The length in frames; a decoder whose length is only estimated corrects it once
    // the end is reached.
    virtual int64_t LengthFrames() const = 0;
    virtual int64_t PositionFrames() const = 0;
    // Reads up to `frames` frames; fewer only at the end.
    virtual int64_t Read(float *out, int64_t frames) = 0;
    // Lands exactly on `frame` (0 <= frame < length).
    virtual bool Seek(int64_t frame) = 0;
    // True when no further frame can be read (may decode ahead to find out).
    virtual bool AtEnd() = 0;
    virtual std::string Name() const { return {}; }
};

} // namespace Audio
