// mp3gapless.h — reads the encoder delay and padding from an MP3's Xing/Info frame with
// its LAME extension, so the length is known exactly before the file is decoded.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Audio {

// The sample count the decoder delivers after trimming (frames x samples per frame,
// less the encoder's delay and padding); nullopt without a LAME tag.
std::optional<int64_t> Mp3GaplessSamples(const std::string &path);

} // namespace Audio
