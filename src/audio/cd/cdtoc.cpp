/*
 * Turns a table of contents into the CD database's disc id and its query text, which begins with
 * that id. An empty table gives 0 and an empty string.
 */
#include "audio/cd/cdtoc.h"

#include <cstdio>

namespace Audio {
namespace {
int DigitSum(int32_t value) {
    int sum = 0;
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}
} // namespace

uint32_t CddbDiscId(const CdToc &toc) {
    if (toc.Tracks.empty())
        return 0;
    uint32_t sum = 0;
    for (const CdTrackEntry &track : toc.Tracks)
        sum += static_cast<uint32_t>(DigitSum(track.Lba() / kCdSectorsPerSecond));
    // Both positions are cut to whole seconds before the subtraction: sectors 299 and 375 give 5 -
    // 3 = 2, although they lie only 76 sectors apart.
    const int32_t seconds =
        toc.LeadOutLba() / kCdSectorsPerSecond - toc.Tracks.front().Lba() / kCdSectorsPerSecond;
    return ((sum % 0xFF) << 24) | (static_cast<uint32_t>(seconds & 0xFFFF) << 8) |
           static_cast<uint32_t>(toc.Tracks.size() & 0xFF);
}

std::string CddbQueryText(const CdToc &toc) {
    if (toc.Tracks.empty())
        return {};
    char id[16];
    std::snprintf(id, sizeof id, "%08x", CddbDiscId(toc));
    std::string text = id;
    text += ' ' + std::to_string(toc.Tracks.size());
    for (const CdTrackEntry &track : toc.Tracks)
        text += ' ' + std::to_string(track.Lba());
    text += ' ' + std::to_string(toc.LeadOutLba() / kCdSectorsPerSecond);
    return text;
}

} // namespace Audio
