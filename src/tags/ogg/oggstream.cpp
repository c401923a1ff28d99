#include "tags/ogg/oggstream.h"

#include "tags/common/bytes.h"
#include "tags/common/filecopy.h"

#include <QIODevice>
#include <array>
#include <cstring>

using namespace tagbytes;

namespace {

constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
        table[i] = r;
    }
    return table;
}
constexpr std::array<uint32_t, 256> OggCRCTable = MakeCrcTable();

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

uint32_t UpdateOggCRC(uint32_t crc, const char *bytes, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i)
        crc = (crc << 8) ^ OggCRCTable[((crc >> 24) ^ static_cast<uint8_t>(bytes[i])) & 0xFF];
    return crc;
}

void SetPageCRC(QByteArray &page) {
    if (page.size() < OggPageHeader::kFixedSize)
        return;
    page.replace(22, 4, QByteArray(4, '\0'));
    page.replace(22, 4, FromUInt32LE(UpdateOggCRC(0, page.constData(), page.size())));
}

bool ReadOggPage(QIODevice &in, OggPageHeader &header, QByteArray *page) {
    const qint64 start = in.pos();
    auto fail = [&] {
        in.seek(start);
        return false;
    };
    const QByteArray fixed = in.read(OggPageHeader::kFixedSize);
    if (fixed.size() < OggPageHeader::kFixedSize || !fixed.startsWith("OggS") || fixed[4] != 0)
        return fail();
    const int segments = static_cast<uint8_t>(fixed[26]);
    const QByteArray lacing = in.read(segments);
    if (lacing.size() < segments)
        return fail();
    const int64_t dataSize = LacedBytes(lacing);
    if (page) {
        // Read straight behind the header bytes; a short read is a cut-off page. (Asking the
        // file for its size would cost a system call per page.)
        const qsizetype headerSize = fixed.size() + lacing.size();
        page->resize(headerSize + dataSize);
        char *bytes = page->data();
        std::memcpy(bytes, fixed.constData(), size_t(fixed.size()));
        std::memcpy(bytes + fixed.size(), lacing.constData(), size_t(lacing.size()));
        if (in.read(bytes + headerSize, dataSize) != dataSize) {
            page->clear();
            return fail();
        }
    } else if (in.size() - in.pos() < dataSize || !in.seek(in.pos() + dataSize)) {
        return fail(); // a cut-off page is not a page
    }
    header.Version = 0;
    header.HeaderType = static_cast<uint8_t>(fixed[5]);
    header.Granule = int64_t(UInt64LE(fixed.constData() + 6));
    header.Serial = UInt32LE(fixed.constData() + 14);
    header.Sequence = UInt32LE(fixed.constData() + 18);
    header.CRC = UInt32LE(fixed.constData() + 22);
    header.Lacing = lacing;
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
    if (!plan)
        return std::nullopt;
    qsizetype offset = 0;
    for (size_t i = 0; i < plan->size(); ++i) {
        OggPageHeader header = FirstPage;
        header.Version = 0;
        header.HeaderType = i == 0 ? 0 : OggPageHeader::kContinued;
        header.Lacing = (*plan)[i];
        // Header pages carry granule 0; a page on which no packet ends must say -1.
        header.Granule = header.PacketEnds() ? 0 : -1;
        header.Sequence = firstSequence + uint32_t(i);
        header.CRC = 0;
        const int64_t size = header.DataSize();
        QByteArray page = header.Encode() + data.mid(offset, size);
        offset += size;
        SetPageCRC(page);
        if (dest.write(page) != page.size())
            return std::nullopt;
    }
    if (offset != data.size())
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
    while (!src.atEnd()) {
        OggPageHeader header;
        QByteArray page;
        if (!ReadOggPage(src, header, &page))
            return tagbytes::CopyToEnd(src, dest); // trailing bytes that are no page stay as they are
        const bool ours = header.Serial == FirstPage.Serial;
        if (header.HeaderType & OggPageHeader::kFirstPage)
            return dest.write(page) == page.size() && tagbytes::CopyToEnd(src, dest); // the next chained link
        if (ours) {
            const uint32_t number = sequence(header.Sequence);
            if (number != header.Sequence) {
                page.replace(18, 4, FromUInt32LE(number));
                SetPageCRC(page);
            }
        }
        if (dest.write(page) != page.size())
            return false;
        if (ours && (header.HeaderType & OggPageHeader::kLastPage))
            return tagbytes::CopyToEnd(src, dest);
    }
    return true;
}

bool TOGGStream::RenumberPages(uint32_t firstSequence, QIODevice &src, QIODevice &dest) {
    uint32_t next = firstSequence;
    return CopyPages(src, dest, [&](uint32_t) { return next++; });
}

bool TOGGStream::ShiftSequence(int64_t offset, QIODevice &src, QIODevice &dest) {
    return CopyPages(src, dest, [&](uint32_t number) { return uint32_t(int64_t(number) + offset); });
}
