#include "tags/ogg/oggpacketreader.h"

#include "tags/common/bytes.h"

#include <algorithm>
#include <cstring>

using tagbytes::FileWindow;

namespace {

constexpr int64_t kFixedHeader = 27;
constexpr uint8_t kContinued = 0x01, kFirstPage = 0x02;
// The pages passed by one by one are looked at only for their headers.
constexpr int64_t kHeaderOnly = kFixedHeader + 255;

} // namespace

bool ReadPageSpan(FileWindow &file, int64_t pos, OggPageSpan &page, int64_t load) {
    const char *fixed = file.Peek(pos, kFixedHeader, load);
    if (!fixed || std::memcmp(fixed, "OggS", 4) != 0 || fixed[4] != 0)
        return false;
    const int segments = static_cast<uint8_t>(fixed[26]);
    page = OggPageSpan{};
    page.Start = pos;
    page.HeaderType = static_cast<uint8_t>(fixed[5]);
    page.Serial = tagbytes::UInt32LE(fixed + 14);
    page.Sequence = tagbytes::UInt32LE(fixed + 18);
    page.Segments = segments;
    page.DataStart = pos + kFixedHeader + segments;
    const char *lacing = file.Peek(pos + kFixedHeader, segments, load);
    if (!lacing)
        return false;
    int64_t data = 0;
    for (int i = 0; i < segments; ++i) {
        const int value = static_cast<uint8_t>(lacing[i]);
        data += value;
        if (!page.PacketEnds) {
            page.PacketBytes += value;
            page.PacketEnds = value < 255;
        }
    }
    page.End = page.DataStart + data;
    return page.End <= file.Size(); // a cut-off page is not a page
}

OggPacketReader::OggPacketReader(FileWindow &file, uint32_t serial, int64_t pos) : File(file), Serial(serial) {
    Open = Enter(pos, false, ReadAhead);
    FirstPage = Page.Start;
}

// Moves to the next page of this stream at or after `pos`, which must continue the packet
// exactly when `continued` says so.
bool OggPacketReader::Enter(int64_t pos, bool continued, int64_t load) {
    OggPageSpan page;
    for (;;) {
        if (!ReadPageSpan(File, pos, page, load))
            return false;
        if (page.Serial == Serial)
            break;
        OtherStream = OtherStream || (page.HeaderType & kFirstPage);
        pos = page.End;
    }
    if (bool(page.HeaderType & kContinued) != continued)
        return false;
    Page = page;
    Pos = page.DataStart;
    return true;
}

bool OggPacketReader::NextPage(int64_t load) {
    return Open && !Page.PacketEnds && Enter(Page.End, true, load);
}

bool OggPacketReader::Take(int64_t count, QByteArray &out) {
    while (count > 0) {
        const int64_t left = Page.DataStart + Page.PacketBytes - Pos;
        if (left == 0) {
            if (!NextPage(ReadAhead))
                return false;
            continue;
        }
        const int64_t n = std::min({count, left, FileWindow::kWindow});
        const char *bytes = File.Peek(Pos, n, std::max(n, ReadAhead));
        if (!bytes)
            return false;
        out.append(bytes, qsizetype(n));
        Pos += n;
        count -= n;
    }
    return true;
}

bool OggPacketReader::Skip(int64_t count) {
    if (!Open)
        return false;
    ReadAhead = FileWindow::kAfterSkip;
    while (count > 0) {
        const int64_t here = std::min(count, Page.DataStart + Page.PacketBytes - Pos);
        Pos += here;
        count -= here;
        if (count == 0 || Jump(count))
            return true;
        if (!NextPage(kHeaderOnly))
            return false;
    }
    return true;
}

// Every page that a packet only passes through is full: its lacing values are all 255, so
// its size follows from its segment count alone. When the page `count` bytes on, counted in
// pages like this one, has the sequence number that many pages further, every page between
// has this layout and is ours, and the bytes after the skipped ones start right where
// the count says. Otherwise the pages are walked one by one.
bool OggPacketReader::Jump(int64_t count) {
    if (Page.PacketEnds || Page.Segments == 0)
        return false;
    const int64_t perPage = 255 * int64_t(Page.Segments);
    const int64_t pageSize = kFixedHeader + Page.Segments + perPage;
    const int64_t skipped = (count - 1) / perPage; // whole pages passed by
    const int64_t into = count - skipped * perPage; // 1 to perPage bytes into the landing page
    if (skipped == 0)
        return false;
    const int64_t target = Page.End + skipped * pageSize;
    OggPageSpan page;
    if (target >= File.Size() || !ReadPageSpan(File, target, page, FileWindow::kAfterSkip) || page.Serial != Serial ||
        !(page.HeaderType & kContinued) || page.Sequence != Page.Sequence + 1 + uint32_t(skipped) ||
        page.PacketBytes < into)
        return false;
    Page = page;
    Pos = page.DataStart + into;
    return true;
}
