// oggstream.h — Ogg pages: reading them checked, laying header packets out on new pages
// with their CRC, planning the exact size of such a layout, and copying the pages that
// follow while renumbering only the stream whose headers changed.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QIODevice;

struct OggPageHeader {
    enum : uint8_t { kContinued = 0x01, kFirstPage = 0x02, kLastPage = 0x04 };
    static constexpr int kFixedSize = 27;

    uint8_t Version = 0;
    uint8_t HeaderType = 0;
    int64_t Granule = 0;
    uint32_t Serial = 0;
    uint32_t Sequence = 0;
    uint32_t CRC = 0;
    QByteArray Lacing; // the n lacing values

    int64_t HeaderSize() const { return kFixedSize + Lacing.size(); }
    int64_t DataSize() const;
    // Whether a packet ends on this page: any lacing value below 255.
    bool PacketEnds() const;
    QByteArray Encode() const;
};

// The Ogg page CRC: polynomial 0x04C11DB7, most significant bit first, start 0, no final XOR.
uint32_t UpdateOggCRC(uint32_t crc, const char *bytes, qsizetype count);
// Computes the CRC of a whole page held in memory (its CRC field taken as 0) and stores it.
void SetPageCRC(QByteArray &page);

// Reads one page at the device's position when it is a whole page: "OggS", version 0 and
// all its bytes within the device. Otherwise the position is left where it was and false.
bool ReadOggPage(QIODevice &in, OggPageHeader &header, QByteArray *page);

class TOGGStream {
public:
    // Peeks the first page at the stream's position as the template for written pages.
    explicit TOGGStream(QIODevice *stream);

    QIODevice *Stream; // not owned
    int64_t PagesRead = 0;
    OggPageHeader FirstPage;

    static constexpr int64_t kMaxPageData = 17 * 255; // header pages carry 4335 bytes while more remains

    bool ReadPage(QByteArray &page, OggPageHeader *header = nullptr);
    bool ReadPageData(QByteArray &data, OggPageHeader *header = nullptr);
    // Copies the whole page to dest, or skips it when dest is null.
    bool ReadPageHeader(OggPageHeader &header, QIODevice *dest = nullptr);

    static int64_t GetHeaderSize(const OggPageHeader &header) { return header.HeaderSize(); }
    static int64_t GetDataSize(const OggPageHeader &header) { return header.DataSize(); }
    static int64_t GetPageSize(const OggPageHeader &header) {
        return header.HeaderSize() + header.DataSize();
    }

    // Lays `packet` out as one packet from the given sequence number; the number of pages.
    std::optional<int> WritePackets(const QByteArray &packet, QIODevice &dest, uint32_t firstSequence);
    // A first packet of `firstLength` bytes, then the rest of `packets` as a second one, from
    // FirstPage's sequence number.
    std::optional<int> WriteTwoPackets(qsizetype firstLength, const QByteArray &packets, QIODevice &dest);
    // The exact bytes the writers above produce, and the page counts.
    static std::optional<int64_t> CalculatePagesSize(int64_t packetLength, int *pages = nullptr);
    static std::optional<int64_t> CalculatePagesSize2(int64_t firstLength, int64_t totalLength,
                                                      int *pages = nullptr);
    static std::optional<int64_t> CalculatePaddedPagesSize(int64_t commentLength, int64_t restLength,
                                                           int64_t &paddingLength);

    // Copy the pages from src's position to its end. Only pages with FirstPage's serial are
    // changed (numbered from firstSequence, or shifted by offset); other streams' pages, the
    // pages from the next chained link on, and bytes that are not a page are copied unchanged.
    bool RenumberPages(uint32_t firstSequence, QIODevice &src, QIODevice &dest);
    bool ShiftSequence(int64_t offset, QIODevice &src, QIODevice &dest);

private:
    std::optional<int> WritePlanned(const QByteArray &data, uint32_t firstSequence, QIODevice &dest,
                                    const std::optional<std::vector<QByteArray>> &plan);
    bool CopyPages(QIODevice &src, QIODevice &dest, const std::function<uint32_t(uint32_t)> &sequence);
};
