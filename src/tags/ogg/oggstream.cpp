#include "tags/ogg/oggstream.h"

#include "tags/common/bytes.h"
#include "tags/common/filecopy.h"

#include <QIODevice>
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

using namespace tagbytes;

namespace {

// Four tables: entry i of table k is the CRC of byte i followed by k zero bytes, so that
// four bytes go in per step.
using CrcTables = std::array<std::array<uint32_t, 256>, 4>;
constexpr CrcTables MakeCrcTables() {
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        tables[0][i] = r;
    }
    for (size_t k = 1; k < 4; ++k)
        for (uint32_t i = 0; i < 256; ++i)
            tables[k][i] = (tables[k - 1][i] << 8) ^ tables[0][tables[k - 1][i] >> 24];
    return tables;
}
constexpr CrcTables OggCRCTables = MakeCrcTables();

// Header packets larger than this are not laid out (no tag comes near it).
constexpr int64_t kMaxPacket = int64_t(1) << 30;
using Plan = std::vector<QByteArray>; // the lacing values of each page

QByteArray Lacing(int64_t count255, int64_t last = -1) {
    QByteArray lacing(count255, char(255));
    if (last >= 0)
        lacing += char(last);
    return lacing;
}

// One packet: pages of 4335 bytes while more remains, then the rest ending below 255.
std::optional<Plan> PlanOnePacket(int64_t length, Plan plan = {}) {
    if (length < 0 || length > kMaxPacket)
        return std::nullopt;
    while (length > TOGGStream::kMaxPageData) {
        plan.push_back(Lacing(17));
        length -= TOGGStream::kMaxPageData;
    }
    plan.push_back(Lacing(length / 255, length % 255));
    return plan;
}

// Two packets: the page where the first ends also carries the second, up to 255 lacing values.
std::optional<Plan> PlanTwoPackets(int64_t first, int64_t total) {
    const int64_t second = total - first;
    if (first < 0 || second < 0 || total > kMaxPacket)
        return std::nullopt;
    Plan plan;
    while (first > TOGGStream::kMaxPageData) {
        plan.push_back(Lacing(17));
        first -= TOGGStream::kMaxPageData;
    }
    QByteArray page = Lacing(first / 255, first % 255);
    const int64_t room = 255 - page.size();
    if (second / 255 + 1 <= room) {
        plan.push_back(page + Lacing(second / 255, second % 255));
        return plan;
    }
    plan.push_back(page + Lacing(room));
    return PlanOnePacket(second - room * 255, std::move(plan));
}

int64_t LacedBytes(const QByteArray &lacing) {
    int64_t sum = 0;
    for (char value : lacing)
        sum += static_cast<uint8_t>(value);
    return sum;
}

std::optional<int64_t> PlanSize(const std::optional<Plan> &plan, int *pages) {
    if (!plan)
        return std::nullopt;
    int64_t size = 0;
    for (const QByteArray &lacing : *plan)
        size += OggPageHeader::kFixedSize + lacing.size() + LacedBytes(lacing);
    if (pages)
        *pages = int(plan->size());
    return size;
}

} // namespace

int64_t OggPageHeader::DataSize() const {
    return LacedBytes(Lacing);
}

bool OggPageHeader::PacketEnds() const {
    for (char value : Lacing)
        if (static_cast<uint8_t>(value) < 255)
            return true;
    return false;
}

QByteArray OggPageHeader::Encode() const {
    QByteArray out("OggS");
    out += char(Version);
    out += char(HeaderType);
    out += FromUInt64LE(uint64_t(Granule));
    out += FromUInt32LE(Serial) + FromUInt32LE(Sequence) + FromUInt32LE(CRC);
    out += char(Lacing.size());
    return out + Lacing;
}

// A fuzzing build traces every comparison for coverage; those of this loop tell it nothing
// and would cost more than the rest of a save of a small file, so clang leaves it untraced.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
uint32_t UpdateOggCRC(uint32_t crc, const char *bytes, qsizetype count) {
    const uint32_t *t0 = OggCRCTables[0].data(), *t1 = OggCRCTables[1].data(), *t2 = OggCRCTables[2].data(),
                   *t3 = OggCRCTables[3].data();
    const auto *p = reinterpret_cast<const uint8_t *>(bytes);
    qsizetype i = 0;
    for (; i + 4 <= count; i += 4) {
        crc ^= uint32_t(p[i]) << 24 | uint32_t(p[i + 1]) << 16 | uint32_t(p[i + 2]) << 8 | p[i + 3];
        crc = t3[crc >> 24] ^ t2[(crc >> 16) & 0xFF] ^ t1[(crc >> 8) & 0xFF] ^ t0[crc & 0xFF];
    }
    for (; i < count; ++i)
        crc = (crc << 8) ^ t0[(crc >> 24) ^ p[i]];
    return crc;
}

namespace {
void PutUInt32LE(char *to, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        to[i] = char(value >> (8 * i));
}

// The CRC of a whole page where it lies: computed with its CRC field as 0, then stored there.
void StampPageCRC(char *page, qsizetype size) {
    std::memset(page + 22, 0, 4);
    PutUInt32LE(page + 22, UpdateOggCRC(0, page, size));
}
} // namespace

void SetPageCRC(QByteArray &page) {
    if (page.size() < OggPageHeader::kFixedSize)
        return;
    StampPageCRC(page.data(), page.size());
}

bool ReadOggPage(QIODevice &in, OggPageHeader &header, QByteArray *page) {
    const qint64 start = in.pos();
    auto fail = [&] {
        in.seek(start);
        return false;
    };
    // The fixed bytes on the stack and the lacing values straight into their array: a page
    // costs one allocation for its lacing and, when it is wanted, one for its bytes.
    char fixed[OggPageHeader::kFixedSize];
    if (in.read(fixed, sizeof fixed) != qint64(sizeof fixed) || std::memcmp(fixed, "OggS", 4) != 0 || fixed[4] != 0)
        return fail();
    const int segments = static_cast<uint8_t>(fixed[26]);
    QByteArray lacing(segments, Qt::Uninitialized);
    if (in.read(lacing.data(), segments) != segments)
        return fail();
    const int64_t dataSize = LacedBytes(lacing);
    if (page) {
        // Read straight behind the header bytes; a short read is a cut-off page. (Asking the
        // file for its size would cost a system call per page.)
        const qsizetype headerSize = qsizetype(sizeof fixed) + lacing.size();
        page->resize(headerSize + dataSize);
        char *bytes = page->data();
        std::memcpy(bytes, fixed, sizeof fixed);
        std::memcpy(bytes + sizeof fixed, lacing.constData(), size_t(lacing.size()));
        if (in.read(bytes + headerSize, dataSize) != dataSize) {
            page->clear();
            return fail();
        }
    } else if (in.size() - in.pos() < dataSize || !in.seek(in.pos() + dataSize)) {
        return fail(); // a cut-off page is not a page
    }
    header.Version = 0;
    header.HeaderType = static_cast<uint8_t>(fixed[5]);
    header.Granule = int64_t(UInt64LE(fixed + 6));
    header.Serial = UInt32LE(fixed + 14);
    header.Sequence = UInt32LE(fixed + 18);
    header.CRC = UInt32LE(fixed + 22);
    header.Lacing = std::move(lacing);
    return true;
}

TOGGStream::TOGGStream(QIODevice *stream) : Stream(stream) {
    if (!Stream)
        return;
    const qint64 start = Stream->pos();
    ReadOggPage(*Stream, FirstPage, nullptr);
    Stream->seek(start);
}

bool TOGGStream::ReadPage(QByteArray &page, OggPageHeader *header) {
    OggPageHeader local;
    if (!Stream || !ReadOggPage(*Stream, header ? *header : local, &page))
        return false;
    ++PagesRead;
    return true;
}

bool TOGGStream::ReadPageData(QByteArray &data, OggPageHeader *header) {
    OggPageHeader local;
    OggPageHeader &h = header ? *header : local;
    if (!ReadPage(data, &h))
        return false;
    data.remove(0, h.HeaderSize());
    return true;
}

bool TOGGStream::ReadPageHeader(OggPageHeader &header, QIODevice *dest) {
    header = OggPageHeader{};
    QByteArray page;
    if (!Stream || !ReadOggPage(*Stream, header, dest ? &page : nullptr))
        return false;
    if (dest && dest->write(page) != page.size())
        return false;
    ++PagesRead;
    return true;
}

std::optional<int> TOGGStream::WritePlanned(const QByteArray &data, uint32_t firstSequence, QIODevice &dest,
                                            const std::optional<Plan> &plan) {
    const std::optional<int64_t> total = PlanSize(plan, nullptr);
    if (!total)
        return std::nullopt;
    // Every page is laid out in one array, its header bytes filled in and its CRC computed
    // where it lies, and the array goes out in one write.
    QByteArray pages(qsizetype(*total), Qt::Uninitialized);
    char *page = pages.data();
    qsizetype offset = 0;
    for (size_t i = 0; i < plan->size(); ++i) {
        const QByteArray &lacing = (*plan)[i];
        const int64_t size = LacedBytes(lacing);
        if (size > data.size() - offset)
            return std::nullopt;
        std::memcpy(page, "OggS", 4);
        page[4] = 0; // version
        page[5] = char(i == 0 ? 0 : OggPageHeader::kContinued);
        // Header pages carry granule 0; a page on which no packet ends must say -1.
        const bool packetEnds = std::any_of(lacing.begin(), lacing.end(), [](char value) {
            return static_cast<uint8_t>(value) < 255;
        });
        std::memset(page + 6, packetEnds ? 0 : 0xFF, 8);
        PutUInt32LE(page + 14, FirstPage.Serial);
        PutUInt32LE(page + 18, firstSequence + uint32_t(i));
        page[26] = char(lacing.size());
        std::memcpy(page + OggPageHeader::kFixedSize, lacing.constData(), size_t(lacing.size()));
        const qsizetype headerSize = OggPageHeader::kFixedSize + lacing.size();
        std::memcpy(page + headerSize, data.constData() + offset, size_t(size));
        StampPageCRC(page, headerSize + qsizetype(size));
        offset += qsizetype(size);
        page += headerSize + qsizetype(size);
    }
    if (offset != data.size() || dest.write(pages) != pages.size())
        return std::nullopt;
    return int(plan->size());
}

std::optional<int> TOGGStream::WritePackets(const QByteArray &packet, QIODevice &dest,
                                            uint32_t firstSequence) {
    return WritePlanned(packet, firstSequence, dest, PlanOnePacket(packet.size()));
}

std::optional<int> TOGGStream::WriteTwoPackets(qsizetype firstLength, const QByteArray &packets,
                                               QIODevice &dest) {
    return WritePlanned(packets, FirstPage.Sequence, dest, PlanTwoPackets(firstLength, packets.size()));
}

std::optional<int64_t> TOGGStream::CalculatePagesSize(int64_t packetLength, int *pages) {
    return PlanSize(PlanOnePacket(packetLength), pages);
}

std::optional<int64_t> TOGGStream::CalculatePagesSize2(int64_t firstLength, int64_t totalLength, int *pages) {
    return PlanSize(PlanTwoPackets(firstLength, totalLength), pages);
}

std::optional<int64_t> TOGGStream::CalculatePaddedPagesSize(int64_t commentLength, int64_t restLength,
                                                            int64_t &paddingLength) {
    if (commentLength < 0 || restLength < 0 || commentLength + restLength > kMaxPacket)
        return std::nullopt;
    int64_t remaining = commentLength + restLength, size = 0;
    while (remaining > 0) {
        if (remaining > kMaxPageData || remaining < restLength) {
            if (remaining < restLength)
                paddingLength = kMaxPageData - restLength;
            size += OggPageHeader::kFixedSize + 17 + kMaxPageData;
            remaining -= kMaxPageData;
        } else {
            size += OggPageHeader::kFixedSize + (remaining + 254) / 255 + remaining;
            remaining = 0;
        }
    }
    return size;
}

bool TOGGStream::CopyPages(QIODevice &src, QIODevice &dest,
                           const std::function<uint32_t(uint32_t)> &sequence) {
    // The pages pass through one buffer read a chunk at a time: a page of this stream that
    // gets another number is changed where it lies, and the buffer goes out in one write, so
    // a long stream costs a read and a write per chunk, not per page.
    QByteArray buffer;
    qsizetype at = 0; // the next page in the buffer
    qint64 left = src.bytesAvailable(); // asked once: for a file that is a system call
    bool ended = false, failed = false;
    // Whether `need` bytes from `at` are in the buffer, reading more as long as src has them;
    // the pages walked so far go out first.
    auto have = [&](qsizetype need) {
        while (buffer.size() - at < need && !ended && !failed) {
            if (at > 0) {
                failed = dest.write(buffer.constData(), at) != at;
                buffer.remove(0, at);
                at = 0;
            }
            const qsizetype held = buffer.size();
            const qint64 want = std::max<qint64>(need - held, std::min<qint64>(left, kCopyChunk));
            buffer.resize(held + qsizetype(want));
            const qint64 got = src.read(buffer.data() + held, want);
            buffer.resize(held + qsizetype(std::max<qint64>(got, 0)));
            failed = failed || got < 0;
            left -= std::max<qint64>(got, 0);
            ended = got <= 0 || left <= 0;
        }
        return !failed && buffer.size() - at >= need;
    };
    // Everything from `at` on is copied as it stands: bytes that are no page, the pages after
    // this stream's last one, and a next chained link.
    while (have(OggPageHeader::kFixedSize)) {
        const char *fixed = buffer.constData() + at;
        if (std::memcmp(fixed, "OggS", 4) != 0 || fixed[4] != 0)
            break;
        const int segments = static_cast<uint8_t>(fixed[26]);
        if (!have(OggPageHeader::kFixedSize + segments))
            break;
        const char *lacing = buffer.constData() + at + OggPageHeader::kFixedSize;
        qsizetype size = OggPageHeader::kFixedSize + segments;
        for (int i = 0; i < segments; ++i)
            size += static_cast<uint8_t>(lacing[i]);
        if (!have(size))
            break; // a cut-off page is not a page
        char *page = buffer.data() + at;
        const uint8_t type = static_cast<uint8_t>(page[5]);
        const bool ours = UInt32LE(page + 14) == FirstPage.Serial;
        if (type & OggPageHeader::kFirstPage)
            break; // the next chained link
        if (ours) {
            const uint32_t stored = UInt32LE(page + 18), number = sequence(stored);
            if (number != stored) {
                PutUInt32LE(page + 18, number);
                StampPageCRC(page, size);
            }
        }
        at += size;
        if (ours && (type & OggPageHeader::kLastPage))
            break;
    }
    // What src holds beyond the bytes it had at the start (none, unless the file grew) follows.
    return !failed && dest.write(buffer) == buffer.size() && tagbytes::CopyToEnd(src, dest);
}

bool TOGGStream::RenumberPages(uint32_t firstSequence, QIODevice &src, QIODevice &dest) {
    uint32_t next = firstSequence;
    return CopyPages(src, dest, [&](uint32_t) { return next++; });
}

bool TOGGStream::ShiftSequence(int64_t offset, QIODevice &src, QIODevice &dest) {
    return CopyPages(src, dest, [&](uint32_t number) { return uint32_t(int64_t(number) + offset); });
}
