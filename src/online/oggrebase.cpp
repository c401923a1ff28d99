/*
 * Rewrites the audio pages of a live Ogg stream so that a recording starts at position 0 with page
 * numbers that follow its headers. Seen notes where the last audio page ended, StartFile takes
 * that as the file's base, and ForFile subtracts the base, renumbers the page and renews its
 * checksum. StartFile copies what Seen has noted by then, so the file's first audio page must
 * reach Seen after StartFile, or that page's own end would become the base.
 */
#include "online/oggrebase.h"

#include <array>

namespace {
constexpr size_t kFixedHeader = 27;
constexpr uint64_t kNoPosition = ~uint64_t(0); // no packet ends on the page

void WriteLe(std::string &bytes, size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i, value >>= 8)
        bytes[at + size_t(i)] = static_cast<char>(value & 0xff);
}

bool IsOpus(const std::string &headerPages) {
    return headerPages.size() > kFixedHeader + 8 &&
           headerPages.compare(kFixedHeader + static_cast<unsigned char>(headerPages[26]), 8, "OpusHead") == 0;
}

// Whole pages in a run of pages.
uint32_t CountPages(const std::string &pages) {
    uint32_t count = 0;
    for (size_t at = 0; at + kFixedHeader <= pages.size(); ++count) {
        // Byte 26 counts the lacing values after the 27 header bytes, and their sum is the body
        // size: values 255 and 10 make a page of 27 + 2 + 265 = 294 bytes.
        const size_t segments = static_cast<unsigned char>(pages[at + 26]);
        size_t body = 0;
        for (size_t i = 0; i < segments && at + kFixedHeader + i < pages.size(); ++i)
            body += static_cast<unsigned char>(pages[at + kFixedHeader + i]);
        at += kFixedHeader + segments + body;
    }
    return count;
}

// Samples of one Opus packet from its table-of-contents byte (and frame count byte).
uint64_t OpusPacketSamples(const unsigned char *packet, size_t size) {
    if (size == 0)
        return 0;
    const unsigned config = packet[0] >> 3;
    static constexpr std::array<uint64_t, 4> silk{480, 960, 1920, 2880};
    static constexpr std::array<uint64_t, 4> celt{120, 240, 480, 960};
    // Lengths are in samples at 48 kHz. A first byte of 0xfc gives config 31, so celt[3] = 960,
    // and code 0, so one frame: 960 samples.
    const uint64_t frame = config < 12 ? silk[config % 4] : config < 16 ? (config % 2 ? 960 : 480) : celt[config % 4];
    const unsigned code = packet[0] & 3;
    const uint64_t frames = code == 0 ? 1 : code < 3 ? 2 : (size > 1 ? (packet[1] & 0x3f) : 0);
    return frame * frames;
}
} // namespace

uint32_t OggChecksum(const std::string &page) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k)
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (const char c : page)
        crc = (crc << 8) ^ table[((crc >> 24) ^ static_cast<unsigned char>(c)) & 0xff];
    return crc;
}

std::optional<uint64_t> OpusPageSamples(const std::string &page) {
    if (page.size() < kFixedHeader || (page[5] & 0x01))
        return std::nullopt; // its first packet began on the page before
    const size_t segments = static_cast<unsigned char>(page[26]);
    size_t at = kFixedHeader + segments;
    size_t packet = 0;
    uint64_t samples = 0;
    for (size_t i = 0; i < segments; ++i) {
        const size_t lacing = static_cast<unsigned char>(page[kFixedHeader + i]);
        packet += lacing;
        // A value of 255 means the packet goes on in the next segment: 255, 255, 40 is one packet
        // of 550 bytes. A packet still open at the page's end is not counted.
        if (lacing == 255)
            continue;
        if (at + packet > page.size())
            return std::nullopt;
        samples += OpusPacketSamples(reinterpret_cast<const unsigned char *>(page.data() + at), packet);
        at += packet;
        packet = 0;
    }
    return samples;
}

void OggRebase::Seen(const Audio::Net::OggPage &page) {
    if (page.Begins) {
        PreviousKnown = false; // a new logical stream counts from its own start
        return;
    }
    if (page.IsHeader || page.Granule == kNoPosition)
        return;
    PreviousGranule = page.Granule;
    PreviousKnown = true;
}

void OggRebase::StartFile(const std::string &headerPages) {
    Started = PreviousKnown;
    Base = PreviousGranule;
    Passing = false;
    NextSequence = CountPages(headerPages);
    Opus = IsOpus(headerPages);
}

std::optional<std::string> OggRebase::ForFile(const Audio::Net::OggPage &page) {
    if (page.Begins)
        Passing = true; // a chained stream brings its own headers and positions
    if (Passing)
        return page.Bytes;
    if (!Started) {
        // The first audio page with nothing before it: its own length says where it
        // starts, which Opus packets tell; otherwise it only marks the start.
        const std::optional<uint64_t> samples = Opus ? OpusPageSamples(page.Bytes) : std::nullopt;
        // More samples than the position would wrap the unsigned subtraction below, so such a page
        // only sets the base to its own end and stays out of the file.
        if (page.Granule == kNoPosition || !samples || *samples > page.Granule) {
            if (page.Granule != kNoPosition) {
                Base = page.Granule;
                Started = true;
            }
            return std::nullopt;
        }
        // A page ending at 480000 with 48000 samples started at 432000, and is written with
        // position 48000.
        Base = page.Granule - *samples;
        Started = true;
    }
    std::string bytes = page.Bytes;
    if (page.Granule != kNoPosition)
        WriteLe(bytes, 6, page.Granule >= Base ? page.Granule - Base : 0, 8);
    WriteLe(bytes, 18, NextSequence++, 4);
    // The checksum is computed with its own field as zero, so it comes last, once position and
    // page number are final.
    WriteLe(bytes, 22, 0, 4);
    WriteLe(bytes, 22, OggChecksum(bytes), 4);
    return bytes;
}
