// oggpages.h — an Ogg stream cut into whole pages as its bytes arrive, and the header pages
// of its logical stream kept aside. A listener who joins a live Ogg station mid-stream gets
// the codec's header pages only once, when the connection opens; a recording started later
// needs them written first, or no decoder can read it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Audio::Net {

struct OggPage {
    std::string Bytes;   // the whole page: header, segment table and body
    bool Begins = false; // the first page of a logical stream
    uint64_t Granule = 0;
    bool IsHeader = false; // before the stream's first audio (granule 0 after its first page)
};

class OggPageSplitter {
public:
    // Feeds the next bytes; `page` hears each complete page in order. Bytes before a page's
    // capture pattern are skipped, so a stream joined mid-page finds its footing.
    void Feed(const char *bytes, size_t length, const std::function<void(const OggPage &)> &page);
    void Reset();
    // The header pages of the stream as far as they came (the identification, comment and
    // setup pages of Vorbis, the head and tags of Opus), in order.
    const std::string &HeaderPages() const { return Headers; }

private:
    std::string Pending;
    std::string Headers;
    bool InHeaders = false;
};

// Whether the first bytes of a stream are an Ogg page's capture pattern.
bool StartsLikeOgg(const char *bytes, size_t length);

} // namespace Audio::Net
