// FLAC metadata: the chain walk, the comment fields, pictures, and saves in place or rebuilt.
#include "tags/common/bytes.h"
#include "tags/flac/flacfile.h"
#include "tags/flac/flacpicture.h"

#include "flacoggtools.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <unistd.h>

#ifdef VYK_HAVE_TAGLIB
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/tag.h>
#endif

namespace flac_test {

using namespace tagbytes;

namespace {

// The literal is 24 characters long, but the length of 23 drops its last space, so 40 repeats give
// 920 bytes, the size the bitrate check counts on. No decoder could play this, so tests on such
// hand-made files compare bytes or ask a tag reader, while the tests that decode start from files
// made by a real encoder.
const QByteArray kAudio = QByteArray("\xFF\xF8 pretend audio frames ", 23).repeated(40);

// Builds the 34-byte payload: 4 bytes of block sizes, 6 zero bytes for the frame sizes, 8 packed
// bytes and a 16-byte checksum that is mere filler. Offsets such as 42 in other tests rest on this
// length, so a change of size here breaks them.
QByteArray StreamInfo() {
    QByteArray data = FromUInt16BE(4096) + FromUInt16BE(4096) + QByteArray(6, '\0');
    // From the top: 20 bits of sample rate, 3 bits of channels minus one, 5 bits of sample depth
    // minus one, 36 bits of sample count. So 1 stands for stereo, 15 for 16 bits, and 4410 samples
    // at 44100 Hz last 0.1 seconds.
    const uint64_t packed = uint64_t(44100) << 44 | uint64_t(1) << 41 | uint64_t(15) << 36 | 4410;
    // Shifts from 56 down to 0 give the eight bytes with the highest first, as FLAC stores its
    // numbers; the cast to char keeps just the low byte of each shifted value.
    for (int shift = 56; shift >= 0; shift -= 8)
        data += char(packed >> shift);
    return data + QByteArray(16, '\x11');
}

// The header byte holds the type in its low seven bits and the last-block flag in 0x80. The length
// that follows counts the data without these four header bytes.
QByteArray Block(int type, const QByteArray &data, bool last = false) {
    return char(type | (last ? 0x80 : 0)) + FromUInt24BE(uint32_t(data.size())) + data;
}

// Lengths here are little-endian, unlike the rest of FLAC. A negative `declared` writes the true
// number of fields; another value is written as given, so a test can claim more fields than
// follow. Vendor "v" with the one field "TITLE=a" gives 4 + 1 + 4 + 4 + 7 = 20 bytes.
QByteArray Comment(const QByteArray &vendor, const QList<QByteArray> &fields, int declared = -1) {
    QByteArray data = FromUInt32LE(uint32_t(vendor.size())) + vendor;
    data += FromUInt32LE(uint32_t(declared < 0 ? fields.size() : declared));
    for (const QByteArray &field : fields)
        data += FromUInt32LE(uint32_t(field.size())) + field;
    // Ends without the framing bit that Ogg Vorbis puts after its comments, since FLAC leaves it
    // out.
    return data;
}

// Just enough of a PNG to have its header read: signature, IHDR with the size, 8 bits per channel
// and colour type 2, which makes 24 bits per pixel. The 40 filler bytes stand where checksum and
// image data would be, so the result, 69 bytes long, can be measured but not decoded.
QByteArray Png(uint32_t width, uint32_t height) {
    // The explicit length is needed because the literal holds zero bytes, at which a plain C
    // string would end.
    return QByteArray("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) + FromUInt32BE(width) + FromUInt32BE(height) +
           QByteArray("\x08\x02\0\0\0", 5) + QByteArray(40, 'p');
}

// The block states 2 by 2 pixels whatever `image` says, so a picture made from Png(3, 3) carries a
// size that differs from its own bytes. Tests that check a size use a picture added from a file
// instead.
QByteArray PictureData(uint32_t type, const QByteArray &image) {
    FlacPictureBlock info;
    info.PictureType = type;
    info.MIMEType = "image/png";
    info.Description = "front";
    info.Width = info.Height = 2;
    info.ColorDepth = 24;
    return BuildFlacPicture(info, image);
}

// "fLaC", STREAMINFO, the given blocks (the last one flagged), then the audio.
QByteArray FlacBytes(const QList<QPair<int, QByteArray>> &blocks) {
    // With no further blocks STREAMINFO itself must carry the last flag, or a reader would take
    // the audio for the next block header.
    QByteArray out = "fLaC" + Block(0, StreamInfo(), blocks.isEmpty());
    for (qsizetype i = 0; i < blocks.size(); ++i)
        out += Block(blocks[i].first, blocks[i].second, i == blocks.size() - 1);
    return out + kAudio;
}

// Two lists in step: Data[i] is the payload of the block whose header byte is Types[i]. The header
// byte keeps its last flag, so a closing padding block shows as 0x81 and a closing application
// block as 0x82, which lets one comparison check both order and flag.
struct Blocks {
    QList<int> Types;
    QList<QByteArray> Data;
};

// The metadata chain after STREAMINFO of a written file, read independently of the class.
Blocks ChainOf(const QByteArray &file) {
    Blocks chain;
    // A file too short for marker and STREAMINFO, or one whose STREAMINFO is flagged last, gives
    // empty lists. Callers that take first() or an index therefore rely on at least one more
    // block.
    if (file.size() < 42 || (file[4] & 0x80))
        return chain;
    // 4 bytes of marker, 4 of block header and 34 of STREAMINFO.
    qsizetype pos = 42;
    while (pos + 4 <= file.size()) {
        // Without the cast a flagged type such as 0x81 would turn negative where char is signed,
        // and the comparisons with 0x81 and 0x82 would fail.
        const int type = static_cast<uint8_t>(file[pos]);
        const uint32_t length = UInt24BE(file.constData() + pos + 1);
        chain.Types.append(type);
        // A length past the end of the file yields a shorter payload here rather than an error;
        // the position then lies beyond the file and the loop ends.
        chain.Data.append(file.mid(pos + 4, length));
        pos += 4 + length;
        if (type & 0x80)
            break;
    }
    return chain;
}

// The folder is new for each test. Within a test, Write with the default name replaces the file
// written before, so a second file that must live beside the first needs a name of its own.
class FlacTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Write(const QByteArray &bytes, const QString &name = "song.flac") {
        const QString path = Dir.path() + "/" + name;
        // A function that returns a value cannot use ASSERT_TRUE, so a failed write is recorded
        // and the path is returned all the same.
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
};

} // namespace

TEST_F(FlacTest, StreamInfoWithLastFlagEndsTheChainAt42) {
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(Write(FlacBytes({}))));
    EXPECT_EQ(flac.AudioOffset, 42);
    EXPECT_EQ(flac.SampleRate, 44100);
    EXPECT_EQ(flac.Channels, 2);
    EXPECT_EQ(flac.BitsPerSample, 16);
    EXPECT_EQ(flac.Samples, 4410);
    EXPECT_DOUBLE_EQ(flac.GetDuration(), 0.1);
    EXPECT_EQ(flac.GetChannelMode(), "Stereo");
    EXPECT_EQ(flac.Bitrate, 74); // 920 bytes in 0.1 s = 73.6 kbit/s
}

// Names match whatever their case. The first "artist" fills the named field and the second becomes
// an extra under its upper-case name, so no value is lost when a name occurs twice.
TEST_F(FlacTest, FieldsFillOncePerNameAndTheRestBecomeExtras) {
    const QString path = Write(FlacBytes(
        {{4, Comment("me", {"artist=x", "ARTIST=second", "foo=1", "ENSEMBLE=Band", "noequals", "TITLE=T"})},
         {1, QByteArray(100, '\0')}}));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    EXPECT_EQ(flac.Artist, "x");
    EXPECT_EQ(flac.Orchestra, "Band");
    EXPECT_EQ(flac.Vendor, "me");
    const QList<QPair<QString, QString>> extras{{"ARTIST", "second"}, {"FOO", "1"}};
    EXPECT_EQ(flac.ExtraFields, extras);

    // Nothing was changed before this save, so what differs in the new comment block comes from
    // the writer's own order and naming.
    ASSERT_TRUE(flac.SaveToFile(path));
    const Blocks chain = ChainOf(ReadBytes(path));
    // A plain 4 without the 0x80 flag also shows that another block still follows the comment.
    ASSERT_EQ(chain.Types.first(), 4);
    // Named fields in write order, then the extras; ENSEMBLE is written as ORCHESTRA, "noequals" dropped.
    EXPECT_EQ(chain.Data.first(),
              Comment("me", {"ARTIST=x", "TITLE=T", "ORCHESTRA=Band", "ARTIST=second", "FOO=1"}));
}

TEST_F(FlacTest, LargeFieldCountIsReadWholeAndTheWalkResumesAtTheBlockEnd) {
    QList<QByteArray> fields;
    for (int i = 0; i < 300; ++i)
        fields.append("F" + QByteArray::number(i) + "=v");
    // Replaces one of the 300 numbered fields, which leaves 299 extras beside the title.
    fields[7] = "TITLE=seven";
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(Write(FlacBytes({{4, Comment("v", fields)}, {1, QByteArray(64, '\0')}}))));
    EXPECT_EQ(flac.Title, "seven");
    EXPECT_EQ(flac.ExtraFields.size(), 299);
    // Blocks count from STREAMINFO as 0, so the comment is 1 and the padding 2. Index 0 can never
    // be padding or a comment, and other tests expect it as the value for "there is none".
    EXPECT_EQ(flac.PaddingIndex, 2);
    EXPECT_EQ(flac.Padding, 64);

    // A count larger than the block holds reads what is there and still finds the next block.
    TFLACfile overstated;
    // The count claims 100000000 fields where one follows. The reader has to stop at the end of
    // the block, since reading on would take the padding's header for the length of a field.
    ASSERT_TRUE(overstated.ReadFromFile(
        Write(FlacBytes({{4, Comment("v", {"TITLE=a"}, 100000000)}, {1, QByteArray(8, '\0')}}), "b.flac")));
    EXPECT_EQ(overstated.Title, "a");
    EXPECT_EQ(overstated.PaddingIndex, 2);
}

// `raw` holds the bytes behind "TITLE=" in the file and `want` the text they must decode to.
struct ValueCase {
    const char *name;
    QByteArray raw;
    QString want;
};
void PrintTo(const ValueCase &value, std::ostream *out) {
    *out << value.name;
}
class FlacValueText : public ::testing::TestWithParam<ValueCase> {};

// Bytes that are not valid UTF-8 are read as Latin-1, and saving the untouched title must give the
// same bytes back, not their UTF-8 form. "Caf\xE9" thus keeps its single byte E9 instead of
// growing to C3 A9.
TEST_P(FlacValueText, DecodesWholeAndWritesBackTheSameBytes) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/v.flac";
    const QByteArray field = "TITLE=" + GetParam().raw;
    ASSERT_TRUE(WriteBytes(path, FlacBytes({{4, Comment("v", {field})}, {1, QByteArray(64, '\0')}})));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    EXPECT_EQ(flac.Title, GetParam().want);
    ASSERT_TRUE(flac.SaveToFile(path));
    EXPECT_EQ(ChainOf(ReadBytes(path)).Data.first(), Comment("v", {field}));
}

// Both long values take 8200 bytes, so the decision between the two encodings has to hold for a
// whole long value: the valid one becomes 4100 characters, the invalid one 8200, one for each
// byte.
INSTANTIATE_TEST_SUITE_P(
    Flac, FlacValueText,
    ::testing::Values(ValueCase{"latin1", "Caf\xE9 noir", QString::fromLatin1("Caf\xE9 noir")},
                      ValueCase{"emoji", "a \xF0\x9F\x8E\xB5 b", QString::fromUtf8("a \xF0\x9F\x8E\xB5 b")},
                      ValueCase{"long_utf8", QByteArray("\xC3\xA9", 2).repeated(4100),
                                QString::fromUtf8(QByteArray("\xC3\xA9", 2).repeated(4100))},
                      ValueCase{"long_invalid", QByteArray("\xE9x").repeated(4100),
                                QString::fromLatin1(QByteArray("\xE9x").repeated(4100))}),
    [](const auto &info) { return std::string(info.param.name); });

// The unknown block stands before the comment, behind a good STREAMINFO. The empty channel mode
// shows that a refused read does not leave the stream values it had already met, and the save must
// refuse too, leaving the bytes as they were.
TEST_F(FlacTest, UnknownBlockTypeRefusesReadAndSave) {
    const QByteArray bytes = FlacBytes({{9, "xxxx"}, {4, Comment("v", {"TITLE=a"})}});
    const QString path = Write(bytes);
    TFLACfile flac;
    EXPECT_FALSE(flac.ReadFromFile(path));
    EXPECT_EQ(flac.GetChannelMode(), "");
    flac.Title = "changed";
    EXPECT_FALSE(flac.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), bytes);
}

// The save writes a 34-byte STREAMINFO back under the first block's own header: a first block
// of another type or length would leave a chain that no longer adds up.
TEST_F(FlacTest, FirstBlockThatIsNoStreamInfoIsRefused) {
    struct Case { int type; qsizetype length; };
    // Wrong type and length, one byte short, one byte long, and the right length under the wrong
    // type.
    for (const Case c : {Case{120, 33}, Case{0, 33}, Case{0, 35}, Case{4, 34}}) {
        // Folds both numbers into one for the failure message: type 4 with length 34 shows as
        // 4034.
        SCOPED_TRACE(c.type * 1000 + c.length);
        // left() cuts the payload for length 33 and leftJustified() adds one filler byte for 35,
        // so the header always states the true length and the refusal can only come from the type
        // or the size.
        const QByteArray first = Block(c.type, StreamInfo().left(c.length).leftJustified(c.length, '\x22'));
        const QByteArray bytes = "fLaC" + first + Block(4, Comment("v", {"TITLE=a"}), true) + kAudio;
        const QString path = Write(bytes);
        TFLACfile flac;
        EXPECT_FALSE(flac.ReadFromFile(path));
        flac.Title = "changed";
        EXPECT_FALSE(flac.SaveToFile(path));
        EXPECT_EQ(ReadBytes(path), bytes);
    }
}

// A save leaves out extra fields without a name or whose name is blank once trimmed, so
// reading does not count one as a field of the tag either: a save of another field keeps every field that reads
// back, as mutagen reads the saved file.
class FlacBlankNameTest : public FlacTest, public ::testing::WithParamInterface<QByteArray> {};

TEST_P(FlacBlankNameTest, FieldWithABlankNameIsNoFieldAndASaveKeepsTheOthers) {
    REQUIRE_TOOLS("mutagen");
    const QString path = Write(FlacBytes({{4, Comment("v", {"TITLE=a", GetParam(), "CUSTOM=calm"})}}));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    // The parentheses around the list keep the preprocessor from splitting it at its commas, as
    // braces alone do not shield macro arguments.
    ASSERT_EQ(flac.ExtraFields, (QList<QPair<QString, QString>>{{"CUSTOM", "calm"}}));
    flac.Title = "b";
    ASSERT_TRUE(flac.SaveToFile(path));
    TFLACfile again;
    ASSERT_TRUE(again.ReadFromFile(path));
    EXPECT_EQ(again.Title, "b");
    EXPECT_EQ(again.ExtraFields, flac.ExtraFields);
    const char *script = R"(
import sys, json
from mutagen.flac import FLAC
print(json.dumps([[k, v] for k, v in FLAC(sys.argv[1]).tags]))
)";
    const ToolResult read = RunPython(script, {path});
    ASSERT_TRUE(read.Ok()) << read.Err.constData();
    EXPECT_EQ(QJsonDocument::fromJson(read.Out).array(),
              QJsonArray({QJsonArray{"TITLE", "b"}, QJsonArray{"CUSTOM", "calm"}}));
}

// The last name holds the lone byte A0, which is not valid UTF-8 but is a no-break space in
// Latin-1, so it too counts as blank.
INSTANTIATE_TEST_SUITE_P(Flac, FlacBlankNameTest,
                         ::testing::Values(QByteArray("=orphan"), QByteArray(" =spaces only"),
                                           QByteArray("   =three spaces"), QByteArray("\t=a tab"),
                                           QByteArray(" \xA0=a no-break space")),
                         CaseNamer([](const auto &c) { return c; }));

// A file without a comment block whose padding follows STREAMINFO: the save writes the
// file anew with a comment block, and every other block goes with it, in its order.
TEST_F(FlacTest, SaveWithoutACommentBlockKeepsTheOtherBlocks) {
    REQUIRE_TOOLS("mutagen");
    const QString path = Write(FlacBytes({{1, QByteArray(100, '\0')}, {2, "APPLdata"}, {3, QByteArray(18, '\x01')}}));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    flac.Title = "b";
    ASSERT_TRUE(flac.SaveToFile(path));
    const QByteArray after = ReadBytes(path);
    EXPECT_EQ(after.right(kAudio.size()), kAudio);
    const Blocks chain = ChainOf(after);
    ASSERT_GE(chain.Types.size(), 3);
    // The old padding came first and is gone from there. Neither type has the last flag, so
    // further blocks follow; the script below then finds one comment and one padding block among
    // them.
    EXPECT_EQ(chain.Types.mid(0, 2), (QList<int>{2, 3}));
    EXPECT_EQ(chain.Data.mid(0, 2), (QList<QByteArray>{"APPLdata", QByteArray(18, '\x01')}));
    const char *script = R"(
import sys
from mutagen.flac import FLAC
f = FLAC(sys.argv[1])
print(f["TITLE"][0], sorted(b.code for b in f.metadata_blocks))
)";
    const ToolResult read = RunPython(script, {path});
    ASSERT_TRUE(read.Ok()) << read.Err.constData();
    EXPECT_EQ(read.Out.trimmed(), "b [0, 1, 2, 3, 4]");
}

TEST_F(FlacTest, BlockRunningPastTheFileIsRefused) {
    // Assembled by hand because Block() would state the true length: 0x84 is a comment flagged
    // last, and it claims 5000 bytes where 5 follow.
    QByteArray bytes = "fLaC" + Block(0, StreamInfo()) + char(0x84) + FromUInt24BE(5000) + "short";
    const QString path = Write(bytes);
    TFLACfile flac;
    EXPECT_FALSE(flac.ReadFromFile(path));
    EXPECT_FALSE(flac.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(FlacTest, PaddingAbsorbsGrowthInPlace) {
    const QByteArray bytes =
        FlacBytes({{4, Comment("v", {"TITLE=a"})}, {1, QByteArray(500, '\0')}, {2, "APPLdata"}});
    const QString path = Write(bytes);
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    const int64_t audioOffset = flac.AudioOffset;
    // The title grows by 30 bytes and the artist adds 4 + 14, so the comment takes 48 bytes more
    // and the padding must give up the same 48, from 500 to 452. File size and audio offset then
    // stay as they were.
    flac.Title = "a much longer title than before";
    flac.Artist = "someone";
    ASSERT_TRUE(flac.SaveToFile(path));
    const QByteArray after = ReadBytes(path);
    EXPECT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after.right(kAudio.size()), kAudio);
    TFLACfile reread;
    ASSERT_TRUE(reread.ReadFromFile(path));
    EXPECT_EQ(reread.AudioOffset, audioOffset);
    EXPECT_EQ(reread.Title, "a much longer title than before");
    const Blocks chain = ChainOf(after);
    EXPECT_EQ(chain.Types, (QList<int>{4, 1, 0x82})); // padding not last: keeps its place
    EXPECT_EQ(chain.Data.last(), "APPLdata");
}

// With no padding to draw on the file is written anew, and the fresh padding goes to the end of
// the chain, where 0x81 is type 1 with the last flag. The application block and the comment keep
// their order.
TEST_F(FlacTest, NoPaddingRebuildsWithLastPaddingOf2048) {
    const QString path = Write(FlacBytes({{2, "APPLdata"}, {4, Comment("v", {"TITLE=a"})}}));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    flac.Title = "b";
    ASSERT_TRUE(flac.SaveToFile(path));
    const QByteArray after = ReadBytes(path);
    const Blocks chain = ChainOf(after);
    EXPECT_EQ(chain.Types, (QList<int>{2, 4, 0x81}));
    EXPECT_EQ(chain.Data[2].size(), 2048);
    EXPECT_EQ(after.right(kAudio.size()), kAudio);
    // The rebuild must not leave a second copy under this name beside the song.
    EXPECT_FALSE(QFile::exists(path + "~"));
}

TEST_F(FlacTest, ExistingPicturesSurviveATextOnlySave) {
    const QByteArray picture = PictureData(3, Png(2, 2));
    const QString path =
        Write(FlacBytes({{4, Comment("v", {"TITLE=a"})}, {6, picture}, {1, QByteArray(300, '\0')}}));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    ASSERT_EQ(flac.Pictures.size(), 1);
    flac.Title = "changed";
    ASSERT_TRUE(flac.SaveToFile(path));
    TFLACfile reread;
    ASSERT_TRUE(reread.ReadFromFile(path));
    EXPECT_EQ(reread.Title, "changed");
    ASSERT_EQ(reread.Pictures.size(), 1);
    // Data holds the whole block payload, with type, MIME type and sizes, not just the image
    // bytes.
    EXPECT_EQ(reread.Pictures[0].Data, picture);
}

// A picture that cannot be parsed is not offered to callers, yet the save carries its block
// through byte for byte, so editing a title does not destroy data the class cannot read.
TEST_F(FlacTest, DamagedPictureIsNoPictureButIsKept) {
    QByteArray damaged = PictureData(3, Png(2, 2));
    // The payload starts with four bytes of picture type, so the MIME length sits at offset 4.
    damaged.replace(4, 4, FromUInt32BE(0xFFFFFF00)); // MIME length far past the block
    const QString path =
        Write(FlacBytes({{6, damaged}, {4, Comment("v", {"TITLE=a"})}, {1, QByteArray(50, '\0')}}));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    EXPECT_TRUE(flac.Pictures.isEmpty());
    TFlacTagCoverArtInfo info;
    EXPECT_FALSE(flac.GetPictureInfo(0, info));
    flac.Title = "b";
    ASSERT_TRUE(flac.SaveToFile(path));
    EXPECT_TRUE(ChainOf(ReadBytes(path)).Data.contains(damaged));
}

// The file has a front cover (type 3) and a back cover (type 4). Adding a new front cover must
// drop the old one and leave the back cover alone.
TEST_F(FlacTest, NewPictureTakesItsTypeFromTheBytesAndReplacesTheSameType) {
    const QString path = Write(FlacBytes({{4, Comment("v", {"TITLE=a"})},
                                          {6, PictureData(3, Png(2, 2))},
                                          {6, PictureData(4, Png(3, 3))},
                                          {1, QByteArray(300, '\0')}}));
    const QString image = Dir.path() + "/x.JPG"; // a PNG under a misleading name
    ASSERT_TRUE(WriteBytes(image, Png(640, 480)));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    EXPECT_FALSE(flac.AddPictureFromFile(3, Dir.path() + "/missing.png", 500, 500));
    ASSERT_TRUE(flac.AddPictureFromFile(3, image, 500, 500));
    EXPECT_EQ(flac.NewPicture.MIMEType, "image/png");
    // The width comes from the PNG header, not from the 500 passed in the call.
    EXPECT_EQ(flac.NewPicture.Width, 640u);
    flac.WritePicture = true;
    ASSERT_TRUE(flac.SaveToFile(path));
    EXPECT_FALSE(flac.WritePicture); // one save, one picture

    const Blocks chain = ChainOf(ReadBytes(path));
    EXPECT_EQ(chain.Types, (QList<int>{6, 4, 6, 0x81})); // back cover kept, comment, new front, padding
    // A save that brings a new picture ends in an empty padding block, unlike the 2048 bytes after
    // the text-only rebuild.
    EXPECT_EQ(chain.Data.last().size(), 0);
    TFLACfile reread;
    ASSERT_TRUE(reread.ReadFromFile(path));
    ASSERT_EQ(reread.Pictures.size(), 2);
    TFlacTagCoverArtInfo info;
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    // Index 0 is the back cover that was kept; the new front cover comes behind it in the chain.
    ASSERT_TRUE(reread.SavePicture(1, stream, info));
    EXPECT_EQ(info.PictureType, 3u);
    EXPECT_EQ(info.MIMEType, "image/png");
    EXPECT_EQ(info.Description, "CD Cover");
    EXPECT_EQ(info.Width, 640u);
    EXPECT_EQ(info.Height, 480u);
    EXPECT_EQ(info.ColorDepth, 24u);
    EXPECT_EQ(stream.data(), Png(640, 480));
    // The stream is left at its start, so a caller can read the image without seeking first.
    EXPECT_EQ(stream.pos(), 0);
}

// A block length has 24 bits, so a payload can be at most 16777215 bytes. The 16 MiB of filler
// alone is one byte more. Loading the picture still succeeds; the refusal comes at the save,
// before the file is touched.
TEST_F(FlacTest, PictureBeyondTheBlockLimitIsRefusedBeforeWriting) {
    const QByteArray bytes = FlacBytes({{4, Comment("v", {"TITLE=a"})}, {1, QByteArray(100, '\0')}});
    const QString path = Write(bytes);
    const QString image = Dir.path() + "/big.png";
    ASSERT_TRUE(WriteBytes(image, Png(1, 1) + QByteArray(16 * 1024 * 1024, 'x')));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    ASSERT_TRUE(flac.AddPictureFromFile(3, image));
    flac.WritePicture = true;
    EXPECT_FALSE(flac.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(FlacTest, DefaultVendorAndOrchestraWhenOnlyEnsembleIsThere) {
    const QString path = Write(FlacBytes({{2, "APPLdata"}}));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    EXPECT_EQ(flac.VCommentIndex, 0);
    flac.Orchestra = "Band";
    ASSERT_TRUE(flac.SaveToFile(path));
    // Data[0] is the application block, so the new comment is at index 1. Without an old comment
    // there is no vendor text to keep, and the default one is written.
    EXPECT_EQ(ChainOf(ReadBytes(path)).Data[1], Comment(TFLACfile::kDefaultVendor, {"ORCHESTRA=Band"}));
}

TEST_F(FlacTest, ExtraFieldNameThatCannotBeStoredRefusesTheSave) {
    const QByteArray bytes = FlacBytes({{4, Comment("v", {"TITLE=a"})}, {1, QByteArray(100, '\0')}});
    const QString path = Write(bytes);
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    // The first "=" ends a field's name, so "A=B" with the value "x" would read back as the name
    // "A" with the value "B=x". The whole save is refused rather than storing another field than
    // the one asked for.
    flac.ExtraFields.append(QPair<QString, QString>("A=B", "x"));
    EXPECT_FALSE(flac.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), bytes);
}

TEST_F(FlacTest, ByteFlippedCopiesLoadWithoutCrashing) {
    const QByteArray bytes = FlacBytes({{4, Comment("vendor", {"TITLE=a", "ARTIST=b", "X=\xE9"})},
                                        {6, PictureData(3, Png(2, 2))},
                                        {3, QByteArray(36, '\x01')},
                                        {1, QByteArray(40, '\0')}});
    const QString path = Dir.path() + "/m.flac";
    int valid = 0;
    // An ASSERT inside the lambda leaves just that call, not the test, so the pass goes on to the
    // next copy.
    ForEachMutation(bytes, 400, [&](const QByteArray &copy) {
        ASSERT_TRUE(WriteBytes(path, copy));
        TFLACfile flac;
        if (flac.ReadFromFile(path)) {
            ++valid;
            TFlacTagCoverArtInfo info;
            // Asking for the details of each picture takes the damaged lengths inside the block
            // through the parser as well.
            for (int i = 0; i < flac.Pictures.size(); ++i)
                flac.GetPictureInfo(i, info);
        }
    });
    // If every copy were refused, the loop would pass without having tested anything behind a
    // successful read.
    EXPECT_GT(valid, 0);
}

// Files made by the reference encoder, checked by its own tools and by independent readers.
class FlacToolsTest : public FlacTest {
protected:
    void SetUp() override { REQUIRE_TOOLS("sox", "flac", "metaflac"); }
    // Hashes from the audio offset to the end of the file, so the audio can be compared across
    // saves that move it. The offset comes from the class under test, which is why the callers
    // also let the flac tool decode the saved file.
    QByteArray AudioOf(const QString &path) {
        TFLACfile flac;
        EXPECT_TRUE(flac.ReadFromFile(path));
        return Sha256(ReadBytes(path).mid(flac.AudioOffset));
    }
};

TEST_F(FlacToolsTest, SavedFileTestsCleanAndListsTheWriteOrder) {
    const QString path = MakeFlac(
        Dir.path(), "t.flac",
        {"-T", "TITLE=Old", "-T", "DISCNUMBER=2", "-T", "REPLAYGAIN_TRACK_GAIN=-3.2 dB", "-T", "ISRC=XX"});
    const QByteArray audio = AudioOf(path);
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    EXPECT_EQ(flac.Title, "Old");
    EXPECT_EQ(flac.ISRC, "XX");
    flac.Title = QString::fromUtf8("Neu \xC3\xBC");
    flac.Artist = "Artist";
    flac.TrackString = "5";
    ASSERT_TRUE(flac.SaveToFile(path));

    // The test mode decodes the whole stream and compares it with the checksum in STREAMINFO, so
    // audio that was cut or shifted would fail here.
    EXPECT_TRUE(RunTool("flac", {"-t", "-s", path}).Ok());
    EXPECT_TRUE(RunTool("metaflac", {"--list", path}).Ok());
    const ToolResult tags = RunTool("metaflac", {"--export-tags-to=-", path});
    // The order is the writer's own, not that of the encoder's arguments: the disc number was
    // given before the ISRC and comes out after it.
    EXPECT_EQ(QString::fromUtf8(tags.Out),
              QString::fromUtf8("TRACKNUMBER=5\nARTIST=Artist\nTITLE=Neu \xC3\xBC\n"
                                "ISRC=XX\nDISCNUMBER=2\n"
                                "REPLAYGAIN_TRACK_GAIN=-3.2 dB\n"));
    EXPECT_EQ(AudioOf(path), audio);

    const QByteArray first = ReadBytes(path);
    TFLACfile again;
    ASSERT_TRUE(again.ReadFromFile(path));
    ASSERT_TRUE(again.SaveToFile(path));
    EXPECT_EQ(ReadBytes(path), first); // a second save changes nothing
}

TEST_F(FlacToolsTest, RebuildWithoutPaddingKeepsTheAudio) {
    const QString path = MakeFlac(Dir.path(), "t.flac", {"-T", "TITLE=a"});
    // Without --dont-use-padding metaflac would put padding in the place of what it removes, and
    // the file would still have room for an edit in place.
    ASSERT_TRUE(RunTool("metaflac", {"--remove", "--block-type=PADDING", "--dont-use-padding", path}).Ok());
    const QByteArray audio = AudioOf(path);
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    ASSERT_EQ(flac.PaddingIndex, 0);
    flac.Comment = QString(3000, 'c');
    ASSERT_TRUE(flac.SaveToFile(path));
    EXPECT_TRUE(RunTool("flac", {"-t", "-s", path}).Ok());
    EXPECT_EQ(AudioOf(path), audio);
    const ToolResult list = RunTool("metaflac", {"--list", "--block-type=PADDING", path});
    EXPECT_TRUE(list.Out.contains("length: 2048")) << list.Out.constData();
}

TEST_F(FlacToolsTest, ReadOnlyFolderRefusesTheRebuildAndKeepsTheFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    const QString path = MakeFlac(Dir.path(), "t.flac", {"-T", "TITLE=a", "--padding=0"});
    const QByteArray before = ReadBytes(path);
    // The folder can still be entered and read, but no new file can be made in it. With no padding
    // and 3000 characters to add, the save needs a rebuild, so it has to fail here.
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    flac.Comment = QString(3000, 'c');
    EXPECT_FALSE(flac.SaveToFile(path));
    // Write permission has to come back so that the temporary folder can be deleted at the end.
    QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(FlacToolsTest, MutagenReadsWhatWeWriteAndWeReadWhatMutagenWrites) {
    REQUIRE_TOOLS("mutagen");
    const QString path = MakeFlac(Dir.path(), "t.flac");
    const QString image = Dir.path() + "/c.png";
    ASSERT_TRUE(WriteBytes(image, Png(7, 5)));
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    flac.Title = QString::fromUtf8("T\xC3\xADtulo \xF0\x9F\x8E\xB5");
    // The name is given in lower case and must reach the file as ALBUMARTIST.
    flac.ExtraFields.append(QPair<QString, QString>("albumartist", "AA"));
    ASSERT_TRUE(flac.AddPictureFromFile(3, image));
    flac.WritePicture = true;
    ASSERT_TRUE(flac.SaveToFile(path));

    const char *script = R"(
import sys, json, hashlib
from mutagen.flac import FLAC
f = FLAC(sys.argv[1])
print(json.dumps({"tags": [[k, v] for k, v in f.tags], "rate": f.info.sample_rate,
  "pics": [[p.type, p.mime, p.width, p.height, hashlib.sha256(p.data).hexdigest()] for p in f.pictures]}))
)";
    const ToolResult read = RunPython(script, {path});
    ASSERT_TRUE(read.Ok()) << read.Err.constData();
    const QJsonObject got = QJsonDocument::fromJson(read.Out).object();
    EXPECT_EQ(got["tags"].toArray(),
              QJsonArray({QJsonArray{"TITLE", QString::fromUtf8("T\xC3\xADtulo \xF0\x9F\x8E\xB5")},
                          QJsonArray{"ALBUMARTIST", "AA"}}));
    EXPECT_EQ(got["rate"].toInt(), 44100);
    // An array that holds one array: its element is named a value, since gcc and clang read
    // QJsonArray({QJsonArray{...}}) one as that, the other as a copy of the inner array.
    EXPECT_EQ(got["pics"].toArray(),
              QJsonArray({QJsonValue(QJsonArray{3, "image/png", 7, 5, QString(Sha256(Png(7, 5)))})}));

    // mutagen writes a list as one field for each value, and a lower-case name as it stands. The
    // first genre must fill the named field, the second become an extra, and "mood" be recognised
    // in spite of its case.
    const char *write = R"(
import sys
from mutagen.flac import FLAC
f = FLAC(sys.argv[1])
f["GENRE"] = ["Jazz", "Blues"]
f["mood"] = "calm"
f.save()
)";
    ASSERT_TRUE(RunPython(write, {path}).Ok());
    TFLACfile reread;
    ASSERT_TRUE(reread.ReadFromFile(path));
    EXPECT_EQ(reread.Genre, "Jazz");
    EXPECT_EQ(reread.Mood, "calm");
    EXPECT_TRUE(reread.ExtraFields.contains(QPair<QString, QString>("GENRE", "Blues")));
    EXPECT_EQ(reread.Pictures.size(), 1);
}

// Every named field of the field table, set by its name, is saved under its comment name
// (as mutagen reads the file) and read back by the same name.
TEST_F(FlacToolsTest, EveryNamedFieldSavesUnderItsCommentNameAndReadsBack) {
    REQUIRE_TOOLS("mutagen");
    const QString path = MakeFlac(Dir.path(), "t.flac");
    const QByteArray untagged = ReadBytes(path);
    const char *script = R"(
import sys, json
from mutagen.flac import FLAC
print(json.dumps([[k, v] for k, v in FLAC(sys.argv[1]).tags]))
)";
    for (const TFLACfile::FieldName &entry : TFLACfile::FieldTable()) {
        SCOPED_TRACE(entry.Property);
        const QString value = QString::fromUtf8("Wert für ") + entry.Property;
        // Each round starts from the untagged file, so the saved tag holds this one field and a
        // value stored under a wrong or second name shows up in the list.
        ASSERT_TRUE(WriteBytes(path, untagged));
        TFLACfile flac;
        ASSERT_TRUE(flac.ReadFromFile(path));
        ASSERT_TRUE(flac.SetFieldText(entry.Property, value));
        ASSERT_TRUE(flac.SaveToFile(path));

        const ToolResult read = RunPython(script, {path});
        ASSERT_TRUE(read.Ok()) << read.Err.constData();
        EXPECT_EQ(QJsonDocument::fromJson(read.Out).array(), QJsonArray({QJsonValue(QJsonArray{entry.Name, value})}));
        TFLACfile again;
        ASSERT_TRUE(again.ReadFromFile(path));
        EXPECT_EQ(again.FieldText(entry.Property), value);
    }
    EXPECT_EQ(TFLACfile::FieldNames().size(), TFLACfile::FieldTable().size());
    TFLACfile flac;
    EXPECT_FALSE(flac.SetFieldText("NoSuchField", "x"));
}

#ifdef VYK_HAVE_TAGLIB
TEST_F(FlacToolsTest, TagLibReadsWhatWeWrite) {
    const QString path = MakeFlac(Dir.path(), "t.flac");
    TFLACfile flac;
    ASSERT_TRUE(flac.ReadFromFile(path));
    // The literal is split because "b" and "e" are hex digits: written in one piece, the escape
    // \x9C would run on into "ber".
    flac.Title = QString::fromUtf8("\xC3\x9C"
                                   "ber");
    flac.Album = "Album";
    flac.TrackString = "9";
    ASSERT_TRUE(flac.SaveToFile(path));
    TagLib::FLAC::File file(QFile::encodeName(path).constData());
    ASSERT_TRUE(file.isValid());
    EXPECT_EQ(QString::fromStdWString(file.tag()->title().toWString()), QString::fromUtf8("\xC3\x9C"
                                                                                          "ber"));
    EXPECT_EQ(file.tag()->album().to8Bit(), "Album");
    EXPECT_EQ(file.tag()->track(), 9u);
    EXPECT_EQ(file.audioProperties()->sampleRate(), 44100);
}
#endif

// A read without pictures steps over PICTURE blocks by their length: the blocks after them
// (the comment among them) read as in a whole read, and a save carries the pictures through.
TEST_F(FlacTest, TextReadStepsOverPicturesToTheBlocksAfterThem) {
    // More than 300000 bytes of image, so stepping over the block is a long jump and not a few
    // bytes that were read along anyway.
    const QByteArray large = PictureData(3, Png(2, 2) + QByteArray(300000, 'x'));
    const QByteArray small = PictureData(4, Png(3, 3));
    const QList<QList<QPair<int, QByteArray>>> chains{
        {{6, large}, {4, Comment("v", {"TITLE=after", "ARTIST=a"})}, {1, QByteArray(100, '\0')}},
        {{6, large}, {6, small}, {4, Comment("v", {"TITLE=after two", "X=y"})}},
        {{4, Comment("v", {"TITLE=before"})}, {6, large}, {1, QByteArray(10, '\0')}},
    };
    for (const auto &chain : chains) {
        const QByteArray bytes = FlacBytes(chain);
        const QString path = Write(bytes);
        TFLACfile whole, text;
        // Has to be set before the read, which is where pictures are taken in or passed over.
        text.ReadPictures = false;
        ASSERT_TRUE(whole.ReadFromFile(path));
        ASSERT_TRUE(text.ReadFromFile(path));
        EXPECT_FALSE(whole.Pictures.isEmpty());
        EXPECT_TRUE(text.Pictures.isEmpty());
        EXPECT_EQ(text.Title, whole.Title);
        EXPECT_EQ(text.Artist, whole.Artist);
        EXPECT_EQ(text.ExtraFields, whole.ExtraFields);
        EXPECT_EQ(text.Vendor, whole.Vendor);
        EXPECT_EQ(text.AudioOffset, whole.AudioOffset);
        EXPECT_EQ(text.Bitrate, whole.Bitrate);
        EXPECT_EQ(text.Padding, whole.Padding);

        // Saved after either read, the file comes out the same, pictures and all.
        const QString other = Write(bytes, "other.flac");
        whole.Title = text.Title = "saved";
        ASSERT_TRUE(whole.SaveToFile(other));
        ASSERT_TRUE(text.SaveToFile(path));
        EXPECT_EQ(ReadBytes(path), ReadBytes(other));
        // The object that never loaded the picture must still carry its whole block into the saved
        // file.
        EXPECT_TRUE(ChainOf(ReadBytes(path)).Data.contains(large));
    }
}

// A picture block whose length runs past the file ends the walk in both kinds of read.
TEST_F(FlacTest, TextReadRefusesAPictureRunningPastTheFile) {
    QByteArray bytes = FlacBytes({{6, PictureData(3, Png(2, 2))}, {4, Comment("v", {"TITLE=t"})}});
    // The first block after STREAMINFO starts at 42 with its type byte, so its 24-bit length is at
    // 43 to 45. It now claims 16777200 bytes.
    bytes.replace(43, 3, FromUInt24BE(0xFFFFF0));
    const QString path = Write(bytes);
    // A read that steps over the picture never fetches its bytes, so it would not notice the
    // missing data by itself; the length has to be checked against the file in both modes.
    for (bool pictures : {true, false}) {
        TFLACfile flac;
        flac.ReadPictures = pictures;
        EXPECT_FALSE(flac.ReadFromFile(path)) << pictures;
        EXPECT_TRUE(flac.Title.isEmpty());
    }
}

// Some writers put the comment behind the picture; mutagen can lay the chain out so.
TEST_F(FlacToolsTest, TextReadOfACommentBehindAPictureGivesWhatMutagenReads) {
    REQUIRE_TOOLS("mutagen");
    const QString path = MakeFlac(Dir.path(), "m.flac");
    // Adds a picture of 200003 bytes, moves the comment block right behind it and saves. It then
    // opens the file again and prints whether the picture really comes first, followed by title
    // and artist.
    const char *script = R"(
import sys, mutagen
from mutagen.flac import Picture
f = mutagen.File(sys.argv[1])
p = Picture(); p.type = 3; p.mime = "image/jpeg"; p.data = b"\xff\xd8\xff" + b"m" * 200000
f.add_picture(p)
f["title"] = "Title after the picture"
f["artist"] = "Someone"
c = [b for b in f.metadata_blocks if b.code == 4][0]
f.metadata_blocks.remove(c)
f.metadata_blocks.insert([b.code for b in f.metadata_blocks].index(6) + 1, c)
f.save()
g = mutagen.File(sys.argv[1])
codes = [b.code for b in g.metadata_blocks]
print(codes.index(6) < codes.index(4), g["title"][0], g["artist"][0])
)";
    const ToolResult written = RunPython(script, {path});
    ASSERT_TRUE(written.Ok()) << written.Err.constData();
    TFLACfile flac;
    flac.ReadPictures = false;
    ASSERT_TRUE(flac.ReadFromFile(path));
    // The leading "True" is the script's own proof of the layout: had mutagen moved the comment
    // back to the front, the texts would match but the test would still fail.
    EXPECT_EQ("True " + flac.Title + " " + flac.Artist, QString::fromUtf8(written.Out.trimmed()));
}

} // namespace flac_test
