// icydemuxer.h — separates a Shoutcast/Icecast body into its audio bytes and the
// metadata blocks interleaved every `icy-metaint` bytes, across arbitrary read seams.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Audio::Net {

class IcyDemuxer {
public:
    // metaInt 0: the body is all audio.
    explicit IcyDemuxer(int metaInt) : metaInt_(metaInt), untilMeta_(metaInt) {}

    // Appends the audio bytes of `data` to `audio` and every completed non-empty metadata
    // text (its NUL padding removed) to `metas`.
    void Feed(const char *data, size_t size, std::string &audio, std::vector<std::string> &metas);

private:
    enum class Part { Audio, Length, Meta };
    int metaInt_;
    int untilMeta_;
    Part part_ = Part::Audio;
    size_t metaLeft_ = 0;
    std::string meta_;
};

} // namespace Audio::Net
