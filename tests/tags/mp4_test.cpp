// MP4 metadata: the item list, the movie header's play time and the brand, read from
// hand-built atoms that show each rule and each kind of damage, and from real files.
#include "tags/common/bytes.h"
#include "tags/mp4/mp4file.h"

#include "externaltools.h"
#include "support/tempdir.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

#ifdef VYK_HAVE_TAGLIB
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#endif

namespace mp4_test {

using tagbytes::FromUInt32BE;

namespace {

// The size counts its own eight header bytes, so a payload of 9 bytes gives 17. Type must be
// exactly four bytes, or the payload shifts against the size written in front of it. Parents are
// built from finished children, so their sizes fit unless a test writes one by hand.
QByteArray Atom(const QByteArray &type, const QByteArray &payload) {
    return FromUInt32BE(uint32_t(8 + payload.size())) + type + payload;
}

// A 32-bit size of 1 says that the true size follows the type as 64 bits, high half first, which
// makes the header 16 bytes long. The size is written as passed and not compared with the payload,
// so a test can claim too little, such as 12, or announce 4.5 GiB without building them.
QByteArray LargeAtom(const QByteArray &type, uint64_t size, const QByteArray &payload = {}) {
    return FromUInt32BE(1) + type + FromUInt32BE(uint32_t(size >> 32)) + FromUInt32BE(uint32_t(size)) +
           payload;
}

// The type word and four zero bytes come before the value, so it starts 16 bytes into the atom:
// Data(1, "T") is 17 bytes long. The rows below use 0 for plain binary numbers, 1 for text, 13 for
// a JPEG and 21 for signed integers.
QByteArray Data(uint32_t dataType, const QByteArray &value) {
    return Atom("data", FromUInt32BE(dataType) + FromUInt32BE(0) + value);
}
QByteArray Text(const QByteArray &type, const QByteArray &text) {
    return Atom(type, Data(1, text));
}
// Values with zero bytes are spelled as hex digits because a plain literal turned into a
// QByteArray would end at its first NUL.
QByteArray Hex(const char *hex) {
    return QByteArray::fromHex(hex);
}

// Gives 24 bytes with the main brand at offset 8. The list of compatible brands at the end stays
// the same for each file, so a FileFormat that differs between tests can come only from the main
// brand.
QByteArray Ftyp(const QByteArray &brand) {
    return Atom("ftyp", brand + FromUInt32BE(0) + "isomM4A ");
}

// Version 0 has 32-bit dates and duration, which puts the time scale at payload offset 12 and the
// duration at 16. The other branch has 64-bit fields, with the time scale at 20 and the duration
// at 24. It serves every version but 0, so a header of version 2 still holds plausible numbers and
// a reader must reject it by its version byte.
QByteArray Mvhd(int version, uint32_t timeScale, uint64_t duration) {
    QByteArray payload = QByteArray(1, char(version)) + QByteArray(3, '\0');
    if (version == 0)
        payload += QByteArray(8, '\0') + FromUInt32BE(timeScale) + FromUInt32BE(uint32_t(duration));
    else
        payload += QByteArray(16, '\0') + FromUInt32BE(timeScale) + FromUInt32BE(uint32_t(duration >> 32)) +
                   FromUInt32BE(uint32_t(duration));
    return Atom("mvhd", payload.leftJustified(100, '\0'));
}

// The four zero bytes in front of hdlr are the version and flags of meta. A reader has to step
// over them before it looks for child atoms, or it would take them for a size of 0.
QByteArray Ilst(const QByteArray &items) {
    const QByteArray hdlr = Atom("hdlr", QByteArray(8, '\0') + "mdirappl" + QByteArray(9, '\0'));
    return Atom("udta", Atom("meta", QByteArray(4, '\0') + hdlr + Atom("ilst", items)));
}

// The default movie header lasts 441000 / 44100 = 10 seconds. The trak branch stands between mvhd
// and udta, so the walk must get past nested atoms that hold no tag data before it reaches the
// items.
QByteArray Moov(const QByteArray &items, const QByteArray &mvhd = Mvhd(0, 44100, 441000)) {
    return Atom("moov", mvhd + Atom("trak", Atom("mdia", Atom("minf", Atom("stbl", Atom("stsd", "xx"))))) +
                            Ilst(items));
}

const QByteArray kMdat = Atom("mdat", QByteArray(64, '\x55'));

// Each test gets its own temporary directory, removed with the fixture. A failed ASSERT in SetUp
// keeps the test body from running with an empty path.
class Mp4Test : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("song.m4a");
    }
    // Every call overwrites the same file and reads it with a fresh object, so nothing carries
    // over between two calls in one test. It uses EXPECT because the ASSERT macros return without
    // a value and so can't stand in a function that returns one.
    TMP4file Read(const QByteArray &bytes, bool wantOk = true) {
        EXPECT_TRUE(WriteBytes(path, bytes));
        TMP4file tag;
        EXPECT_EQ(tag.ReadFromFile(path), wantOk);
        return tag;
    }
};

TEST_F(Mp4Test, ReadsTheItemsIntoTheirProperties) {
    // Some names are split into two literals because a hex escape takes in all hex digits that
    // follow: in "\xA9" "ART" the A would become part of the escape. In "\xA9nam" the n is no hex
    // digit, so one literal will do.
    const QByteArray items = Text("\xA9nam", "Title") +
                             Text("\xA9"
                                  "ART",
                                  "Artist") +
                             Text("\xA9"
                                  "alb",
                                  "Album") +
                             Text("\xA9"
                                  "day",
                                  "2001") +
                             Text("\xA9"
                                  "cmt",
                                  "Comment") +
                             Text("\xA9too", "Lavf") + Text("\xA9wrt", "Composer") + Text("cprt", "(c)") +
                             Atom("trkn", Data(0, Hex("00000005000C0000"))) +
                             Atom("gnre", Data(0, Hex("0012"))) + Atom("tmpo", Data(21, Hex("0078"))) +
                             Atom("covr", Data(13, Hex("FFD8FFE0"))) + Atom("----", Data(1, "free"));
    const TMP4file tag = Read(Ftyp("M4A ") + Moov(items) + kMdat);
    EXPECT_EQ(tag.Title, "Title");
    EXPECT_EQ(tag.Artist, "Artist");
    EXPECT_EQ(tag.Album, "Album");
    EXPECT_EQ(tag.Year, "2001");
    EXPECT_EQ(tag.Comment, "Comment");
    EXPECT_EQ(tag.Encoder, "Lavf");
    EXPECT_EQ(tag.Composer, "Composer");
    EXPECT_EQ(tag.Copyright, "(c)");
    // The trkn value is read as 16-bit numbers: 0000 0005 000C 0000 holds the track in the second
    // and the count in the third, hence 5 here and TrackCount=12 on the next line.
    EXPECT_EQ(tag.Track, 5);
    EXPECT_TRUE(tag.Items.contains("TrackCount=12"));
    EXPECT_EQ(tag.Genre, "17") << "gnre holds the ID3v1 number plus one";
    EXPECT_EQ(tag.Tempo, "120");
    EXPECT_EQ(tag.FileFormat, "M4A file format");
    EXPECT_EQ(tag.Time, "00:10");
    EXPECT_FALSE(tag.Items.join('\n').contains("COVR")) << "a picture gives no line";
    // An item whose name comes out empty would show up as a line such as "=free", so the pattern
    // looks for lines that start with the equals sign.
    EXPECT_EQ(tag.Items.filter(QRegularExpression("^=")).size(), 0) << "---- normalises to nothing";
}

// One item (or movie header) per row and the lines or properties it must give.
struct ItemCase {
    // Also serves as the last part of the test's name, so it must be unique in the table and made
    // of letters, digits and underscores.
    const char *name;
    QByteArray items;
    const char *line;    // a line that must be in Items, or "" for none
    const char *missing; // a name that must not begin any line, or ""
};
// GoogleTest finds this overload through the type's namespace and prints the name when a case
// fails, instead of a dump of the struct's bytes.
void PrintTo(const ItemCase &c, std::ostream *os) {
    *os << c.name;
}

// Mp4Test already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class Mp4Items : public Mp4Test, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(Mp4Items, GiveTheirLines) {
    const TMP4file tag = Read(Ftyp("M4A ") + Moov(GetParam().items));
    // An empty string means that nothing is checked on this side. The match is against a whole
    // line, so "DISK=1" would not be satisfied by "DISK=12".
    if (*GetParam().line) {
        EXPECT_TRUE(tag.Items.contains(GetParam().line)) << tag.Items.join(' ').toStdString();
    }
    if (*GetParam().missing) {
        // Unlike the check above, filter() matches a substring anywhere in a line, so the name
        // followed by an equals sign may not turn up inside another item's line either.
        EXPECT_TRUE(tag.Items.filter(QString(GetParam().missing) + "=").isEmpty())
            << tag.Items.join(' ').toStdString();
    }
}

// The gnre number is one more than the genre it means: 0x0094 is 148 and gives 147, the last one
// accepted, while 0x0095 and 0 give no line. 0xFF85 read as signed 16 bits is -123. The damaged
// rows pair a bad item with a good one. If the bad size lies inside the item (a data atom of 12 or
// 400 bytes that doesn't fit), the next item is still read; if the item itself claims 5000 bytes,
// the list ends and the items before it stay.
INSTANTIATE_TEST_SUITE_P(
    Mp4, Mp4Items,
    ::testing::Values(ItemCase{"GenreText", Text("\xA9gen", "Rock & Roll"), "GEN=Rock & Roll", "GNRE"},
                      ItemCase{"GenreZeroIsNoGenre", Atom("gnre", Data(0, Hex("0000"))), "", "GNRE"},
                      ItemCase{"GenreBeyondTheList", Atom("gnre", Data(0, Hex("0095"))), "", "GNRE"},
                      ItemCase{"LastGenre", Atom("gnre", Data(0, Hex("0094"))), "GNRE=147", ""},
                      ItemCase{"NegativeSignedNumber", Atom("tmpo", Data(21, Hex("FF85"))), "TMPO=-123", ""},
                      ItemCase{"SignedByte", Atom("cpil", Data(21, Hex("01"))), "CPIL=1", ""},
                      ItemCase{"TrackOfTwoBytes", Atom("trkn", Data(0, Hex("0007"))), "TRKN=7", ""},
                      ItemCase{"DiscOfSixBytes", Atom("disk", Data(0, Hex("000000010002"))), "DISK=1", ""},
                      ItemCase{"ItemShorterThanADataAtom",
                               Atom("\xA9nam", Hex("0000000C64617461")) + Text("\xA9"
                                                                               "ART",
                                                                               "After"),
                               "ART=After", "NAM"},
                      ItemCase{
                          "DataAtomBeyondItsItem",
                          Atom("\xA9nam", FromUInt32BE(400) + QByteArray("data") + QByteArray(12, '\0')) +
                              Text("\xA9"
                                   "alb",
                                   "After"),
                          "ALB=After", "NAM"},
                      ItemCase{"ItemBeyondTheList",
                               Text("\xA9"
                                    "ART",
                                    "Kept") +
                                   FromUInt32BE(5000) + "\xA9nam" + Data(1, "Lost"),
                               "ART=Kept", "NAM"},
                      ItemCase{"EmptyValue", Text("\xA9nam", ""), "", "NAM"},
                      ItemCase{"UnknownDataType", Atom("\xA9nam", Data(2, QByteArray("\0T", 2))), "", "NAM"}),
    [](const auto &info) { return std::string(info.param.name); });

struct TimeCase {
    const char *name;
    QByteArray mvhd;
    int64_t fileSize; // 0: as built
    const char *time;
    const char *bitrate; // null: not checked (it depends on the fixture's size)
    // In whole seconds, although the type is double: the reader rounds before it stores the value,
    // as the rows with 499/1000 and 5/2 show.
    double duration;
};
void PrintTo(const TimeCase &c, std::ostream *os) {
    *os << c.name;
}

class Mp4Time : public Mp4Test, public ::testing::WithParamInterface<TimeCase> {};

TEST_P(Mp4Time, ComesFromTheMovieHeader) {
    QByteArray bytes = Ftyp("mp42") + Moov(Text("\xA9nam", "T"), GetParam().mvhd);
    // The size is what remains up to the wanted file length, so this last atom ends exactly at the
    // end of the file. Only its eight header bytes are written; the resize below supplies the
    // rest. The size must fit in 32 bits, as 7680000 does.
    if (GetParam().fileSize) // a large file costs nothing: the mdat is a hole
        bytes += FromUInt32BE(uint32_t(GetParam().fileSize - bytes.size())) + "mdat";
    ASSERT_TRUE(WriteBytes(path, bytes));
    if (GetParam().fileSize) {
        ASSERT_TRUE(QFile::resize(path, GetParam().fileSize));
    }
    TMP4file tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_EQ(tag.Time, GetParam().time);
    // A null pointer skips the check, while an empty string is still compared: the rows without a
    // usable movie header must give an empty bitrate.
    if (GetParam().bitrate) {
        EXPECT_EQ(tag.Bitrate, GetParam().bitrate);
    }
    EXPECT_EQ(tag.Duration, GetParam().duration);
}

// 10584000 / 44100 is 240 s, and 7680000 bytes * 8 / 240 s gives 256 kbit/s. 499/1000 rounds to 0
// s, which leaves no bitrate and gives "NA". 5/2 is 2.5 and rounds to the even 2. Minutes don't
// roll over into hours: 4500 s is 75:00, and 2^32 s is 71582788 minutes and 16 seconds. A time
// scale of 0 or an unknown version leaves the time empty, yet the file still loads.
INSTANTIATE_TEST_SUITE_P(
    Mp4, Mp4Time,
    ::testing::Values(TimeCase{"FourMinutes", Mvhd(0, 44100, 10584000), 7680000, "04:00", "256", 240},
                      TimeCase{"UnderHalfASecond", Mvhd(0, 1000, 499), 0, "00:00", "NA", 0},
                      TimeCase{"HalfRoundsToEven", Mvhd(0, 2, 5), 0, "00:02", nullptr, 2},
                      TimeCase{"SeventyFiveMinutes", Mvhd(0, 1000, 4500000), 0, "75:00", "0", 4500},
                      TimeCase{"Version1SixtyFourBitDuration", Mvhd(1, 1, 0x100000000ULL), 0, "71582788:16",
                               "0", 4294967296.0},
                      TimeCase{"ZeroTimeScale", Mvhd(0, 0, 100), 0, "", "", 0},
                      TimeCase{"UnknownVersion", Mvhd(2, 1000, 1000), 0, "", "", 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Mp4Test, BrandSetsTheFileFormat) {
    EXPECT_EQ(Read(Ftyp("mp41") + Moov({})).FileFormat, "MP4 file format version 1");
    EXPECT_EQ(Read(Ftyp("mp42") + Moov({})).FileFormat, "MP4 file format version 2");
    // A brand without a description leaves FileFormat empty but is no reason to refuse the file.
    // "M4A " among its compatible brands doesn't count.
    const TMP4file isom = Read(Ftyp("isom") + Moov(Text("\xA9nam", "Still read")));
    EXPECT_EQ(isom.FileFormat, "");
    EXPECT_EQ(isom.Title, "Still read");
}

TEST_F(Mp4Test, OneObjectForgetsTheLastFileWhenTheNextIsDamaged) {
    ASSERT_TRUE(
        WriteBytes(path, Ftyp("mp42") + Moov(Text("\xA9nam", "Good") + Atom("trkn", Data(0, Hex("0005"))))));
    TMP4file tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    ASSERT_EQ(tag.Title, "Good");
    const QString damaged = dir.filePath("damaged.m4a");
    // Size 1 promises eight more bytes of size, but the file ends after four of them. The brand is
    // one that gives no FileFormat, so a leftover "mp42" text from the first file would show.
    ASSERT_TRUE(WriteBytes(damaged, Ftyp("isom") + FromUInt32BE(1) + "moov" + QByteArray(4, '\0')));
    EXPECT_FALSE(tag.ReadFromFile(damaged)) << "a truncated 64-bit size";
    EXPECT_EQ(tag.Title, "");
    EXPECT_EQ(tag.Track, 0);
    EXPECT_EQ(tag.Time, "");
    EXPECT_EQ(tag.FileFormat, "");
    EXPECT_TRUE(tag.Items.isEmpty());
    // The size is set even when reading fails, and it must be that of the damaged file rather than
    // the one read before.
    EXPECT_EQ(tag.FileSize, QFileInfo(damaged).size());

    // A valid ftyp is present, but behind an empty moov of eight bytes, so the type at offset 4 is
    // "moov" and the file is refused. The explicit length keeps the leading zero bytes in the
    // array.
    ASSERT_TRUE(WriteBytes(damaged, QByteArray("\0\0\0\x08moov", 8) + Ftyp("mp42")));
    EXPECT_FALSE(tag.ReadFromFile(damaged)) << "no ftyp at offset 4";
    EXPECT_EQ(tag.FileSize, QFileInfo(damaged).size());
    EXPECT_FALSE(tag.ReadFromFile(dir.filePath("missing.m4a")));
}

// The walk itself: where atoms stand, how big they say they are, and how deep they nest.
TEST_F(Mp4Test, AtomSizesAreCheckedAgainstTheirParent) {
    // What counts is whether moov comes before the damage. With moov read first, a bad or cut-off
    // atom only ends the walk and the read succeeds; with the damage in front, moov is never
    // reached and the read fails.
    const QByteArray moov = Moov(Text("\xA9nam", "T"));
    EXPECT_EQ(Read(Ftyp("M4A ") + kMdat + moov).Title, "T") << "mdat before moov";
    EXPECT_EQ(Read(Ftyp("M4A ") + moov + FromUInt32BE(0) + "mdat" + QByteArray(50, 'x')).Title, "T")
        << "size 0 runs to the end of the file";
    EXPECT_EQ(Read(Ftyp("M4A ") + moov + FromUInt32BE(900000) + "mdat" + QByteArray(50, 'x')).Title, "T")
        << "a cut-off mdat ends the walk, what came before stays";
    EXPECT_EQ(Read(Ftyp("M4A ") + moov + QByteArray(4, '\0')).Title, "T") << "a few trailing bytes";
    EXPECT_EQ(Read(Ftyp("M4A ") + LargeAtom("free", 16 + 3, "abc") + moov).Title, "T") << "a 64-bit size";
    EXPECT_EQ(Read(Ftyp("M4A ") + FromUInt32BE(5) + "free" + moov, false).Title, "") << "a size below 8";
    EXPECT_EQ(Read(Ftyp("M4A ") + LargeAtom("free", 12) + moov, false).Title, "") << "a 64-bit size below 16";

    // QuickTime-style meta without its version/flag bytes.
    const QByteArray hdlr = Atom("hdlr", QByteArray(8, '\0') + "mdirappl" + QByteArray(9, '\0'));
    // The first bytes of meta are here the size of hdlr, 33, and not four zeros, so a reader that
    // skipped four bytes regardless would lose its place. There is no mvhd either, and the read
    // must succeed without one.
    const QByteArray quickTime =
        Atom("moov", Atom("udta", Atom("meta", hdlr + Atom("ilst", Text("\xA9nam", "QT")))));
    EXPECT_EQ(Read(Ftyp("qt  ") + quickTime).Title, "QT");
}

// Pictures are stepped over by their atom's size: the items after a large covr, after
// several pictures in one covr, and after a covr that is the first thing in a large file all
// read; a covr claiming more than its list holds ends the list with the items before it.
TEST_F(Mp4Test, ItemsAfterALargePictureAreRead) {
    // The data atom is 300020 bytes long: 16 of header, 4 of JPEG start and 300000 of filling.
    // Items behind it are found only if the reader moves on by the covr size.
    const QByteArray cover = Data(13, Hex("FFD8FFE0") + QByteArray(300000, 'c'));
    const QByteArray after = Text("\xA9nam", "After") + Atom("trkn", Data(0, Hex("00000003000C0000")));
    const TMP4file afterCover = Read(Ftyp("M4A ") + kMdat + Moov(Atom("covr", cover) + after));
    EXPECT_EQ(afterCover.Title, "After");
    EXPECT_EQ(afterCover.FileFormat, "M4A file format") << "the brand outlasts the window it was read in";
    // Two data atoms in one covr: the step must follow the size of covr, since going by the first
    // data atom would land on the second picture instead of the next item.
    EXPECT_EQ(Read(Ftyp("M4A ") + kMdat + Moov(Atom("covr", cover + cover) + after)).Track, 3);
    EXPECT_EQ(Read(Ftyp("M4A ") + Moov(Atom("covr", cover) + after) + Atom("mdat", QByteArray(200000, 'm')))
                  .Title,
              "After");
    // Only the covr size is wrong. The list has the right size and is far shorter than 900000
    // bytes, so the walk can't trust a step past its end, and the title behind the picture is not
    // looked for.
    const TMP4file cut =
        Read(Ftyp("M4A ") + Moov(Text("\xA9"
                                      "ART",
                                      "Before") +
                                 FromUInt32BE(900000) + "covr" + cover + after));
    EXPECT_EQ(cut.Artist, "Before");
    EXPECT_EQ(cut.Title, "");
}

TEST_F(Mp4Test, DeepNestingStopsAtTheDepthLimit) {
    QByteArray nested = Text("\xA9nam", "Deep");
    for (int i = 0; i < 1000; ++i)
        nested = Atom("moov", nested);
    const TMP4file deep = Read(Ftyp("M4A ") + nested);
    EXPECT_EQ(deep.Title, "");

    // The loop adds kMaxDepth - 2 moov levels around the list; with ilst and its item that makes
    // kMaxDepth nested atoms, not counting the data atom. Built from the constant, the case keeps
    // to the edge if the limit changes.
    QByteArray shallow = Atom("ilst", Text("\xA9nam", "Shallow"));
    for (int i = 0; i < TMP4file::kMaxDepth - 2; ++i)
        shallow = Atom("moov", shallow);
    EXPECT_EQ(Read(Ftyp("M4A ") + shallow).Title, "Shallow");
}

TEST_F(Mp4Test, MoovBeyondFourGibibytesIsFound) {
    // An mdat of 4.5 GiB with a 64-bit size, then moov: offsets past 32 bits. The file is sparse.
    const uint64_t mdatSize = 0x120000000ULL;
    // The 64-bit size includes the 16 header bytes written here, so moov belongs at the length of
    // ftyp plus mdatSize, which is where the seek below goes.
    const QByteArray head = Ftyp("M4A ") + LargeAtom("mdat", mdatSize);
    const QByteArray moov = Moov(Text("\xA9nam", "Far"), Mvhd(0, 1, 8000));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(head), head.size());
    // Seeking past the end and writing there leaves a hole on file systems that support it. Where
    // that isn't possible the test is skipped, since the failure would say nothing about the
    // reader.
    if (!file.seek(int64_t(Ftyp("M4A ").size() + mdatSize)) || file.write(moov) != moov.size())
        GTEST_SKIP() << "no room for a sparse 4.5 GiB file here";
    // The reader opens the file by path, so buffered bytes must reach the disk first.
    file.close();
    TMP4file tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_EQ(tag.Title, "Far");
    EXPECT_EQ(tag.FileSize, int64_t(Ftyp("M4A ").size() + mdatSize + moov.size()));
    // About 4831838000 bytes * 8 / 8000 s is 4831.8 kbit/s, rounded to 4832. A size cut to 32 bits
    // would leave 536870912 bytes and give 537.
    EXPECT_EQ(tag.Bitrate, "4832") << "file size is 64-bit: 4.83 GB over 8000 s";
    QFile::remove(path);
}

TEST_F(Mp4Test, FlippedCopiesLoadWithoutCrashOrHang) {
    const QByteArray fixture =
        Ftyp("M4A ") +
        Moov(Text("\xA9nam", "Title") + Atom("trkn", Data(0, Hex("00000005000C0000"))) +
             Atom("gnre", Data(0, Hex("0012"))) + Atom("tmpo", Data(21, Hex("0078"))) +
             Atom("covr", Data(13, Hex("FFD8FFE0")))) +
        LargeAtom("free", 20, "abcd") + kMdat;
    ByteFlipper flipper(7);
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(WriteBytes(path, flipper.Next(fixture)));
        TMP4file tag;
        // The result is ignored because a changed copy may or may not still be readable. The bound
        // below catches a title built from a length that the file can't hold.
        tag.ReadFromFile(path);
        EXPECT_LE(tag.Title.size(), fixture.size());
    }
}

// Files made by ffmpeg and tagged by python3-mutagen read the same here as in mutagen and TagLib.
class Mp4CrossCheck : public Mp4Test, public ::testing::WithParamInterface<bool> {};

TEST_P(Mp4CrossCheck, WhatMutagenWritesWeReadAsMutagenAndTagLibDo) {
    if (!HaveMutagen() || !HaveTool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg or python3-mutagen missing";
    const bool faststart = GetParam();
    QStringList args{"-c:a", "aac", "-b:a", "64k"};
    // By default ffmpeg writes moov after the audio; faststart moves it to the front. Both orders
    // must read the same.
    if (faststart)
        args << "-movflags"
             << "+faststart";
    ASSERT_TRUE(MakeAudioWithFfmpeg(path, args, 2.0));
    // The raw string passes \xa9 on to Python unchanged. The script opens the file again after
    // saving, so the JSON reports what mutagen finds on disk and not what it was given.
    const ToolResult tagged = RunPython(R"py(
import sys, json
from mutagen.mp4 import MP4, MP4Cover, MP4FreeForm
f = MP4(sys.argv[1])
f["\xa9nam"] = "Grüße"
f["\xa9ART"] = "Artist"
f["\xa9alb"] = "Album"
f["\xa9day"] = "1999"
f["\xa9wrt"] = "Composer"
f["trkn"] = [(5, 12)]
f["\xa9gen"] = "Jazz"
f["tmpo"] = [120]
f["covr"] = [MP4Cover(b"\xff\xd8\xff\xe0" + bytes(5000), MP4Cover.FORMAT_JPEG)]
f["----:com.apple.iTunes:MOOD"] = [MP4FreeForm(b"calm")]
f.save()
f = MP4(sys.argv[1])
print(json.dumps({"length": f.info.length, "title": f["\xa9nam"][0], "track": f["trkn"][0][0]}))
)py",
                                        {path});
    ASSERT_TRUE(tagged.Ok()) << tagged.Err.constData();
    const QJsonObject mutagen = QJsonDocument::fromJson(tagged.Out).object();

    TMP4file tag;
    ASSERT_TRUE(tag.ReadFromFile(path));
    EXPECT_EQ(tag.Title, mutagen.value("title").toString());
    EXPECT_EQ(tag.Track, mutagen.value("track").toInt());
    EXPECT_EQ(tag.Artist, "Artist");
    EXPECT_EQ(tag.Album, "Album");
    EXPECT_EQ(tag.Year, "1999");
    EXPECT_EQ(tag.Composer, "Composer");
    EXPECT_EQ(tag.Genre, "Jazz");
    EXPECT_EQ(tag.Tempo, "120");
    EXPECT_TRUE(tag.Items.contains("TrackCount=12"));
    // The script doesn't set this one: ffmpeg wrote it, and it must still be there after mutagen
    // has rewritten the list.
    EXPECT_TRUE(tag.Encoder.startsWith("Lavf"));
    // mutagen reports fractions of a second, so its length is rounded the way the reader rounds,
    // with halves going to the even number.
    EXPECT_EQ(tag.Duration, std::nearbyint(mutagen.value("length").toDouble()));
    EXPECT_EQ(tag.Time, "00:02");

#ifdef VYK_HAVE_TAGLIB
    TagLib::MP4::File file(QFile::encodeName(path).constData(), true);
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(QString::fromStdWString(file.tag()->title().toWString()), tag.Title);
    EXPECT_EQ(QString::fromStdWString(file.tag()->album().toWString()), tag.Album);
    EXPECT_EQ(int(file.tag()->track()), tag.Track);
    EXPECT_EQ(file.audioProperties()->lengthInSeconds(), int(tag.Duration));
#endif
}

INSTANTIATE_TEST_SUITE_P(Mp4, Mp4CrossCheck, ::testing::Values(false, true), [](const auto &info) {
    return std::string(info.param ? "MoovFirst" : "MdatFirst");
});

} // namespace

} // namespace mp4_test
