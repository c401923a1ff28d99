// Feeds arbitrary bytes to TOpusTag as an Ogg Vorbis file: the round trip of oggroundtrip.h.
#include "oggroundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return fuzz::OggRoundTrip("fuzz.ogg", data, size);
}
