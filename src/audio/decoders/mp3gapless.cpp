#include "audio/decoders/mp3gapless.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace Audio {
namespace {
uint32_t Be32(const uint8_t *p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
} // namespace

std::optional<int64_t> Mp3GaplessSamples(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::vector<uint8_t> head(10);
    if (!file.read(reinterpret_cast<char *>(head.data()), 10))
        return std::nullopt;
    uint64_t start = 0;
    if (std::memcmp(head.data(), "ID3", 3) == 0) {
        // The ID3v2 size is sync-safe; a footer adds 10 more bytes.
        uint32_t size =
            (head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F);
        start = 10 + size + ((head[5] & 0x10) ? 10 : 0);
    }
    std::vector<uint8_t> data(8192);
    file.clear();
    file.seekg(static_cast<std::streamoff>(start));
    file.read(reinterpret_cast<char *>(data.data()), static_cast<std::streamsize>(data.size()));
    size_t have = static_cast<size_t>(file.gcount());
    // The first frame header: the tag lives in the first frame.
    size_t at = 0;
    while (at + 4 <= have && !(data[at] == 0xFF && (data[at + 1] & 0xE0) == 0xE0))
        ++at;
    if (at + 4 > have)
        return std::nullopt;
    int version = (data[at + 1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = (data[at + 1] >> 1) & 3;   // 1 layer III
    bool mono = ((data[at + 3] >> 6) & 3) == 3;
    if (layer != 1 || version == 1)
        return std::nullopt;
    size_t sideInfo = version == 3 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    size_t xing = at + 4 + sideInfo;
    if (xing + 8 > have ||
        (std::memcmp(&data[xing], "Xing", 4) != 0 && std::memcmp(&data[xing], "Info", 4) != 0))
        return std::nullopt;
    uint32_t flags = Be32(&data[xing + 4]);
    if (!(flags & 1))
        return std::nullopt;
    size_t p = xing + 8;
    uint32_t frames = Be32(&data[p]);
    p += 4;
    uint32_t bytes = 0; // the bytes of all frames, the tag's own frame included
    if (flags & 2) {
        bytes = Be32(&data[p]);
        p += 4;
    }
    if (flags & 4)
        p += 100;
    if (flags & 8)
        p += 4;
    // The LAME extension: 9 bytes of version, then 12 more bytes up to delay/padding.
    bool known =
        p + 24 <= have && (std::memcmp(&data[p], "LAME", 4) == 0 || std::memcmp(&data[p], "Lavc", 4) == 0 ||
                           std::memcmp(&data[p], "Lavf", 4) == 0);
    if (!known)
        return std::nullopt;
    const uint8_t *dp = &data[p + 21];
    int delay = dp[0] << 4 | dp[1] >> 4;
    int padding = (dp[1] & 0x0F) << 8 | dp[2];
    int64_t samplesPerFrame = version == 3 ? 1152 : 576;
    int64_t total = static_cast<int64_t>(frames) * samplesPerFrame - delay - padding;
    // A file cut short (an interrupted copy or download) is smaller than the stream its tag
    // counts: its length goes by the share of the frames it still holds, and the padding
    // went with the lost end. (Some encoders count the leading tag in, so only a file
    // smaller than the count as a whole counts as cut.)
    file.clear();
    file.seekg(0, std::ios::end);
    const auto size = static_cast<int64_t>(file.tellg());
    const int64_t held = size - static_cast<int64_t>(start + at);
    if (bytes > 0 && size < static_cast<int64_t>(bytes) && held >= 0)
        total = static_cast<int64_t>(static_cast<double>(frames) * static_cast<double>(held) / bytes) *
                    samplesPerFrame -
                delay;
    if (total <= 0)
        return std::nullopt;
    return total;
}

} // namespace Audio
