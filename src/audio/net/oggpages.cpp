/*
 * Cuts an incoming byte stream into whole Ogg pages and keeps the header pages of the current
 * logical stream. Feed appends to Pending, hands over each page once it is complete and leaves the
 * unfinished rest for the next call, so page boundaries need not match the network blocks. Headers
 * starts again at a page flagged as a beginning and stops growing at the first later page with a
 * non-zero granule.
 */
#include "audio/net/oggpages.h"

#include <cstring>

namespace Audio::Net {
namespace {
constexpr size_t kFixedHeader = 27;
// Up to 255 segments of up to 255 bytes each: 27 + 255 + 65025 = 65307 bytes.
constexpr size_t kLargestPage = kFixedHeader + 255 + 255 * 255;
// Headers are a few KiB (a Vorbis setup page rarely passes 8 KiB); more is no header.
constexpr size_t kMaxHeaderBytes = 256 * 1024;

uint64_t LittleEndian64(const char *p) {
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(p[i]);
    return value;
}
} // namespace

bool StartsLikeOgg(const char *bytes, size_t length) {
    return length >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

void OggPageSplitter::Reset() {
    Pending.clear();
    Headers.clear();
    InHeaders = false;
}

void OggPageSplitter::Feed(const char *bytes, size_t length,
                           const std::function<void(const OggPage &)> &page) {
    Pending.append(bytes, length);
    size_t at = 0;
    for (;;) {
        const size_t start = Pending.find("OggS", at);
        if (start == std::string::npos) {
            // Keep the last three bytes: they may begin the next capture pattern.
            at = Pending.size() > 3 ? Pending.size() - 3 : 0;
            break;
        }
        at = start;
        if (Pending.size() - at < kFixedHeader)
            break;
        const char *head = Pending.data() + at;
        const size_t segments = static_cast<unsigned char>(head[26]);
        if (head[4] != 0 || Pending.size() - at < kFixedHeader + segments) {
            if (head[4] != 0) { // not a page: a capture pattern inside audio bytes
                at += 1;
                continue;
            }
            break;
        }
        size_t body = 0;
        // The table's entries add up to the body length: 255, 255 and 10 make 520 bytes.
        for (size_t i = 0; i < segments; ++i)
            body += static_cast<unsigned char>(head[kFixedHeader + i]);
        const size_t total = kFixedHeader + segments + body;
        if (Pending.size() - at < total)
            break;
        OggPage found;
        found.Bytes.assign(head, total);
        found.Begins = (head[5] & 0x02) != 0;
        found.Granule = LittleEndian64(head + 6);
        if (found.Begins) {
            Headers.clear();
            InHeaders = true;
        } else if (InHeaders && found.Granule != 0) {
            InHeaders = false;
        }
        // Once a page would pass the limit, collecting stops until the next beginning page.
        if (InHeaders && Headers.size() + total <= kMaxHeaderBytes) {
            found.IsHeader = true;
            Headers += found.Bytes;
        } else {
            InHeaders = false;
        }
        at += total;
        page(found);
    }
    // `at` is the first byte not yet used up, so a page that is still incomplete stays whole for
    // the next call.
    Pending.erase(0, at);
    if (Pending.size() > kLargestPage)
        Pending.erase(0, Pending.size() - kLargestPage);
}

} // namespace Audio::Net
