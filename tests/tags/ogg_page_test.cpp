// The Ogg page stream: paging rules, size planners, CRC, checked reads and renumbering copies.
#include "tags/common/bytes.h"
#include "tags/ogg/oggstream.h"

#include "flacoggtools.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace ogg_page_test {

using namespace tagbytes;

namespace {

// Writes packets and pages into memory buffers, parses them back with PagesOf, and compares
// segment tables, sequence numbers, checksums and payload with values worked out apart from the
// stream class. Pattern and MakePage supply the input, and ReferenceCrc gives a second opinion on
// checksums. Copy runs a renumbering walk from a given offset, so a test decides which pages pass
// through it. The last two tests set the checksum and the writer against oggenc and oggz-validate,
// and need those tools installed.
QByteArray Pattern(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

// Bytes holds the whole page with its header, so payload checks must cut the header off first.
struct Page {
    OggPageHeader Header;
    QByteArray Bytes;
};

// Reading ends at the first bytes ReadOggPage refuses, and the list does not tell a clean end from
// damage. A test that needs all pages has to check the count too.
QList<Page> PagesOf(const QByteArray &bytes) {
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    QList<Page> pages;
    Page page;
    while (ReadOggPage(in, page.Header, &page.Bytes))
        pages.append(page);
    return pages;
}

// An independent, bit-by-bit form of the Ogg CRC.
uint32_t ReferenceCrc(QByteArray page) {
    // The checksum is computed with its own field, bytes 22 to 25, taken as zero. The page came by
    // value, so the caller's bytes keep their stored checksum.
    page.replace(22, 4, QByteArray(4, '\0'));
    uint32_t crc = 0;
    for (char c : page) {
        // Bits enter highest first, the register starts at zero and nothing is inverted at the
        // end. The common zlib CRC-32 differs in all three, so it could not stand in here.
        crc ^= uint32_t(static_cast<uint8_t>(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// A page with the given serial, sequence, flags and one packet of data.
QByteArray MakePage(uint32_t serial, uint32_t sequence, uint8_t flags, const QByteArray &data) {
    OggPageHeader header;
    header.HeaderType = flags;
    header.Serial = serial;
    header.Sequence = sequence;
    header.Granule = sequence * 100;
    // The remainder entry is written even when it is 0, because a packet ends at the first entry
    // below 255: 4 bytes give {4}, 255 bytes give {255, 0}. Data must stay under 65025 bytes, or
    // the table would need more than the 255 entries a page can hold.
    header.Lacing = QByteArray(data.size() / 255, char(255)) + char(data.size() % 255);
    QByteArray page = header.Encode() + data;
    // The checksum covers header and data, so it is set once both are in place.
    SetPageCRC(page);
    return page;
}

QByteArray Copy(const QByteArray &source, qsizetype from,
                const std::function<bool(TOGGStream &, QIODevice &, QIODevice &)> &walk) {
    QBuffer in;
    in.setData(source);
    in.open(QIODevice::ReadOnly);
    TOGGStream stream(&in);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    // Seeking after the stream is built makes the walk start at the given offset, wherever
    // construction left the device.
    in.seek(from);
    // GoogleTest's ASSERT macros return without a value, so a helper that returns bytes has to use
    // EXPECT. After a failed walk the caller still gets whatever was written.
    EXPECT_TRUE(walk(stream, in, out));
    return out.data();
}

struct LayoutCase {
    qsizetype size;
    QList<QByteArray> lacing; // per page
};
// GoogleTest finds this by argument type, so it must stay in the namespace of LayoutCase.
void PrintTo(const LayoutCase &value, std::ostream *out) {
    *out << value.size << " bytes";
}

} // namespace
class OggOnePacket : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(OggOnePacket, FollowsThePagingRule) {
    // Writing needs no input device here; the serial comes from FirstPage.
    TOGGStream stream(nullptr);
    stream.FirstPage.Serial = 0x1234;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    const QByteArray packet = Pattern(GetParam().size);
    // The last argument is the sequence number of the first page written, which the loop below
    // expects as 1 + i.
    ASSERT_EQ(stream.WritePackets(packet, out, 1), int(GetParam().lacing.size()));
    const QList<Page> pages = PagesOf(out.data());
    ASSERT_EQ(pages.size(), GetParam().lacing.size());
    QByteArray data;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i].Header.Lacing, GetParam().lacing[i]);
        // Pages after the first carry on the same packet and must say so in their flags.
        EXPECT_EQ(pages[i].Header.HeaderType, i == 0 ? 0 : OggPageHeader::kContinued);
        EXPECT_EQ(pages[i].Header.Sequence, uint32_t(1 + i));
        EXPECT_EQ(pages[i].Header.Serial, 0x1234u);
        EXPECT_EQ(pages[i].Header.CRC, ReferenceCrc(pages[i].Bytes));
        data += pages[i].Bytes.mid(pages[i].Header.HeaderSize());
    }
    EXPECT_EQ(data, packet);
}

// A page takes 17 full segments, 17 * 255 = 4335 bytes. 300 is 255 + 45 (0x2D). 510 and 4335 are
// exact multiples and need a closing 0, which for 4335 is an 18th entry on the same page. At 4336
// the packet goes on, so page one has 17 full entries and no 0, and page two holds the last byte.
INSTANTIATE_TEST_SUITE_P(Ogg, OggOnePacket,
                         ::testing::Values(LayoutCase{300, {QByteArray("\xFF\x2D", 2)}},
                                           LayoutCase{510, {QByteArray("\xFF\xFF\x00", 3)}},
                                           LayoutCase{4335, {QByteArray(17, '\xFF') + '\0'}},
                                           LayoutCase{4336, {QByteArray(17, '\xFF'), QByteArray("\x01", 1)}}),
                         CaseNamer([](const auto &c) { return CaseText(c.size) + "_bytes"; }));

TEST(OggPlanner, MatchesTheWritersForEveryLength) {
    TOGGStream stream(nullptr);
    // The lengths sit on both sides of the edges: a full segment (255), one and two full pages
    // (4335, 8670) and 255 full segments (65025).
    for (int64_t length : {0, 1, 254, 255, 256, 4335, 4336, 8670, 8671, 65025, 65026, 100000}) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        int pages = 0;
        const std::optional<int> written = stream.WritePackets(Pattern(length), out, 0);
        // This call also fills pages, which the next check compares, so the two must stay in this
        // order.
        EXPECT_EQ(TOGGStream::CalculatePagesSize(length, &pages), out.data().size()) << length;
        EXPECT_EQ(written, pages);
    }
    for (int64_t first : {0, 1, 255, 4335, 4336, 9000})
        for (int64_t second : {0, 1, 254, 255, 3500, 65025, 70000}) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            ASSERT_TRUE(stream.WriteTwoPackets(first, Pattern(first + second), out));
            // The second argument is the length of both packets together, not that of the second
            // one.
            EXPECT_EQ(TOGGStream::CalculatePagesSize2(first, first + second), out.data().size())
                << first << "+" << second;
            // The segment count is a single byte in the page header, so a longer table could not
            // be stored.
            for (const Page &page : PagesOf(out.data()))
                EXPECT_LE(page.Header.Lacing.size(), 255);
        }
    // A negative length, and a first packet longer than the total, give no size at all.
    EXPECT_FALSE(TOGGStream::CalculatePagesSize(-1));
    EXPECT_FALSE(TOGGStream::CalculatePagesSize2(10, 5));
}

TEST(OggPlanner, SecondPacketSharesThePageWhereTheFirstEnds) {
    TOGGStream stream(nullptr);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    ASSERT_EQ(stream.WriteTwoPackets(300, Pattern(300 + 3000), out), 1);
    const QList<Page> pages = PagesOf(out.data());
    ASSERT_EQ(pages.size(), 1);
    // The first packet ends with 45, below 255, and the second follows in the same table: 11 * 255
    // + 195 = 3000.
    EXPECT_EQ(pages[0].Header.Lacing, QByteArray("\xFF\x2D", 2) + QByteArray(11, '\xFF') + char(195));
}

TEST(OggReader, RefusesBytesThatAreNoWholePage) {
    const QByteArray page = MakePage(1, 0, OggPageHeader::kFirstPage, "data");
    // One input lacks the capture pattern; the other has a complete header but misses the last
    // payload byte.
    for (const QByteArray &bytes :
         {QByteArray("NotOggS at all, but long enough to be read as a header"), page.left(page.size() - 1)}) {
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        in.seek(0);
        TOGGStream stream(&in);
        OggPageHeader header;
        EXPECT_FALSE(stream.ReadPageHeader(header));
        // A refused header must leave the device where it was, so the caller can try something
        // else from there.
        EXPECT_EQ(in.pos(), 0);
        QByteArray whole;
        EXPECT_FALSE(stream.ReadPage(whole));
        EXPECT_EQ(stream.PagesRead, 0);
    }
}

TEST(OggCopy, ShiftChangesOnlyTheFirstSerialAndCopiesTheRestAsItIs) {
    const QByteArray head = MakePage(7, 0, OggPageHeader::kFirstPage, "head") +
                            MakePage(9, 0, OggPageHeader::kFirstPage, "other");
    const QByteArray body = MakePage(7, 1, 0, "a1") + MakePage(9, 1, 0, "b1") + MakePage(7, 2, 0, "a2") +
                            MakePage(9, 2, OggPageHeader::kLastPage, "b2") +
                            MakePage(7, 3, OggPageHeader::kLastPage, "a3");
    const QByteArray trailer = "TAG" + QByteArray(125, 'x'); // an ID3v1 tag left behind the pages
    const QByteArray shifted =
        Copy(head + body + trailer, head.size(),
             [](TOGGStream &s, QIODevice &in, QIODevice &out) { return s.ShiftSequence(2, in, out); });
    const QList<Page> pages = PagesOf(shifted);
    ASSERT_EQ(pages.size(), 5);
    const QList<Page> originals = PagesOf(body);
    for (const Page &page : pages) {
        // Sequence and checksum may have changed, so pages are paired by payload, which is unique
        // in this body. It starts after 27 fixed header bytes and one byte per segment.
        const Page *original = nullptr;
        for (const Page &old : originals)
            if (old.Bytes.mid(27 + old.Header.Lacing.size()) ==
                page.Bytes.mid(27 + page.Header.Lacing.size()))
                original = &old;
        ASSERT_TRUE(original);
        if (page.Header.Serial == 7) {
            // Serial 7 goes from 1, 2, 3 to 3, 4, 5, and each changed page needs a new checksum.
            EXPECT_EQ(page.Header.Sequence, original->Header.Sequence + 2);
            EXPECT_EQ(page.Header.CRC, ReferenceCrc(page.Bytes));
        } else {
            EXPECT_EQ(page.Bytes, original->Bytes);
        }
    }
    EXPECT_TRUE(shifted.endsWith(trailer));
    EXPECT_EQ(shifted.size(), body.size() + trailer.size());
}

TEST(OggCopy, RenumberStopsAtTheNextChainedLink) {
    // The gaps in 0, 5, 9 show that pages are numbered afresh, not shifted: 5 and 9 become 1 and
    // 2.
    const QByteArray first =
        MakePage(7, 0, OggPageHeader::kFirstPage, "head") + MakePage(7, 5, 0, "a1") + MakePage(7, 9, 0, "a2");
    // The link reuses serial 7, so the serial alone cannot mark the border; its first-page flag
    // can.
    const QByteArray link =
        MakePage(7, 0, OggPageHeader::kFirstPage, "next") + MakePage(7, 1, OggPageHeader::kLastPage, "b1");
    const QByteArray page0 = MakePage(7, 0, OggPageHeader::kFirstPage, "head");
    const QByteArray copied =
        Copy(first + link, page0.size(),
             [](TOGGStream &s, QIODevice &in, QIODevice &out) { return s.RenumberPages(1, in, out); });
    const QList<Page> pages = PagesOf(copied);
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pages[0].Header.Sequence, 1u);
    EXPECT_EQ(pages[1].Header.Sequence, 2u);
    EXPECT_TRUE(copied.endsWith(link));
}

TEST(OggCrc, MatchesEveryPageTheReferenceEncoderWrote) {
    REQUIRE_TOOLS("sox", "oggenc");
    QTemporaryDir dir;
    const QList<Page> pages = PagesOf(ReadBytes(MakeVorbis(dir.path(), "t.ogg")));
    // Without this, an empty list would let the loop pass with nothing checked.
    ASSERT_GE(pages.size(), 3);
    for (const Page &page : pages) {
        QByteArray copy = page.Bytes;
        SetPageCRC(copy);
        EXPECT_EQ(copy, page.Bytes);
    }
}

TEST(OggWriter, PagesPassTheOutsideValidators) {
    REQUIRE_TOOLS("oggz-validate");
    QTemporaryDir dir;
    TOGGStream stream(nullptr);
    stream.FirstPage.Serial = 42;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    out.write(MakePage(42, 0, OggPageHeader::kFirstPage, "id packet"));
    // The id page took sequence 0, so the packets go on from 1.
    stream.FirstPage.Sequence = 1;
    ASSERT_TRUE(stream.WriteTwoPackets(9000, Pattern(9000 + 70000), out));
    // Numbering began at 0 without gaps, so the page count is the next free number.
    int64_t sequence = PagesOf(out.data()).size();
    QByteArray last = MakePage(42, uint32_t(sequence), OggPageHeader::kLastPage, "end");
    out.write(last);
    const QString path = dir.path() + "/pages.ogg";
    ASSERT_TRUE(WriteBytes(path, out.data()));
    const ToolResult validate = RunTool("oggz-validate", {path});
    EXPECT_TRUE(validate.Ok()) << validate.Out.constData() << validate.Err.constData();
}

} // namespace ogg_page_test
