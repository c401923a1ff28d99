// Ogg comments read without pictures: the picture's pages are stepped over by its length,
// the comments after it still come through as a whole read gives them, damaged lengths end
// the list without harm, and a save after such a read keeps the picture.
#include "tags/common/bytes.h"
#include "tags/ogg/base64.h"
#include "tags/ogg/oggstream.h"
#include "tags/ogg/opustag.h"

#include "flacoggtools.h"
#include "oggpages.h"
#include "support/tempdir.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace ogg_skip_test {

using namespace tagbytes;

namespace {

constexpr uint32_t kSerial = 4242;

QByteArray Field(const QByteArray &nameAndValue) {
    return FromUInt32LE(uint32_t(nameAndValue.size())) + nameAndValue;
}

// An OpusTags packet: the vendor, then the given fields as stored (each with its length).
QByteArray OpusTagsPacket(const QList<QByteArray> &fields, uint32_t count) {
    QByteArray packet = "OpusTags" + Field("vendor") + FromUInt32LE(count);
    for (const QByteArray &field : fields)
        packet += field;
    return packet;
}

QByteArray Page(uint8_t type, uint32_t sequence, const QByteArray &lacing, const QByteArray &data,
                int64_t granule = 0) {
    return HandBuiltPage(kSerial, type, sequence, lacing, data, granule);
}

// An Opus stream whose comment packet is laid out on pages of the given segment counts in
// turn (each page full while more remains), so page sizes differ as other writers make them.
QByteArray OpusStream(const QByteArray &comment, const QList<int> &segments) {
    const QByteArray head("OpusHead\x01\x02\x38\x01\x80\xBB\0\0\0\0\0", 19);
    QByteArray out = Page(OggPageHeader::kFirstPage, 0, QByteArray(1, char(19)), head);
    uint32_t sequence = 1;
    qsizetype at = 0;
    for (int turn = 0;; ++turn) {
        const int count = segments[turn % segments.size()];
        const qsizetype left = comment.size() - at;
        const uint8_t type = at > 0 ? OggPageHeader::kContinued : 0;
        if (left >= 255 * count) {
            // Full: a packet that fills it exactly goes on with a page of no bytes but its end.
            out += Page(type, sequence++, QByteArray(count, char(255)), comment.mid(at, 255 * count), -1);
            at += 255 * count;
            if (at == comment.size()) {
                out += Page(OggPageHeader::kContinued, sequence++, QByteArray(1, '\0'), {});
                break;
            }
            continue;
        }
        out += Page(type, sequence++, QByteArray(left / 255, char(255)) + char(left % 255), comment.mid(at));
        break;
    }
    return out + Page(OggPageHeader::kLastPage, sequence, QByteArray(1, char(3)), "abc", 960);
}

QByteArray PictureValue(int imageBytes) {
    QByteArray block = FromUInt32BE(3) + FromUInt32BE(10) + "image/jpeg" + FromUInt32BE(0) +
                       QByteArray(16, '\0') + FromUInt32BE(uint32_t(imageBytes));
    return EncodeBase64(block + "\xFF\xD8\xFF" + QByteArray(imageBytes - 3, 'p'));
}

struct Comments {
    int Result = -1;
    QString Vendor;
    uint32_t Count = 0;
    QStringList Lines; // NAME=text, a picture as its name and value length
};

Comments Read(const QString &path, bool pictures) {
    TOpusTag tag;
    tag.ReadPictures = pictures;
    Comments c;
    c.Result = tag.LoadFromFile(path);
    c.Vendor = tag.Vendor;
    c.Count = tag.FieldCount;
    for (const TOpusTagFrame &frame : tag.Frames)
        c.Lines << frame.Name + "=" +
                       (frame.IsCoverArt() ? QString::number(frame.SkippedBytes + frame.Stream.size())
                                           : frame.GetAsText());
    return c;
}

void ExpectSameComments(const QString &path) {
    const Comments whole = Read(path, true), text = Read(path, false);
    ASSERT_EQ(whole.Result, TOpusTag::kOk);
    EXPECT_EQ(text.Result, TOpusTag::kOk);
    EXPECT_EQ(text.Vendor, whole.Vendor);
    EXPECT_EQ(text.Count, whole.Count);
    EXPECT_EQ(text.Lines, whole.Lines);
}

class OggSkip : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path(const QString &name) const { return Dir.path() + "/" + name; }
};

// Page layouts: this class's own (17 segments), libogg-like pages of 255 segments, and pages
// whose sizes change on the way (the step falls back to walking them).
struct LayoutCase {
    const char *Name;
    QList<int> Segments;
    int ImageBytes;
};
void PrintTo(const LayoutCase &c, std::ostream *out) {
    *out << c.Name;
}

} // namespace
class OggSkipLayout : public OggSkip, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(OggSkipLayout, CommentsAfterAManyPagePictureReadAsAWholeReadGivesThem) {
    const QByteArray picture = "METADATA_BLOCK_PICTURE=" + PictureValue(GetParam().ImageBytes);
    const QList<QByteArray> fields{Field("TITLE=Before"), Field("metadata_block_picture=" + picture.mid(23)),
                                   Field("ARTIST=After one"), Field("no equals sign"),
                                   Field("ALBUM=" + QByteArray(5000, 'a')), Field("DATE=2004")};
    const QString path = Path("t.opus");
    ASSERT_TRUE(WriteBytes(path, OpusStream(OpusTagsPacket(fields, 6), GetParam().Segments)));
    ExpectSameComments(path);
    const Comments text = Read(path, false);
    EXPECT_EQ(text.Lines, (QStringList{"TITLE=Before", "METADATA_BLOCK_PICTURE=" + QString::number(picture.size() - 23),
                                       "ARTIST=After one", "ALBUM=" + QString(5000, 'a'), "DATE=2004"}));
}

INSTANTIATE_TEST_SUITE_P(Ogg, OggSkipLayout,
                         ::testing::Values(LayoutCase{"our pages", {17}, 300000},
                                           LayoutCase{"full libogg pages", {255}, 300000},
                                           LayoutCase{"changing page sizes", {17, 30, 17, 4}, 100000}),
                         [](const auto &info) {
                             QString name = info.param.Name;
                             return name.replace(' ', '_').toStdString();
                         });

TEST_F(OggSkip, PictureEndingExactlyAtAPageEndIsFollowedByTheNextPage) {
    // The packet so far is 8 + 10 + 4 fields' heads; size the picture so that it ends on
    // the last byte of a 17-segment page and the next field starts a new page.
    const QByteArray prefix = "OpusTags" + FromUInt32LE(6) + "vendor" + FromUInt32LE(2) + FromUInt32LE(0);
    const qsizetype pictureLength = 3 * 4335 - prefix.size();
    QByteArray value = "METADATA_BLOCK_PICTURE=" + QByteArray(pictureLength - 23, 'Q');
    QByteArray packet = prefix + value + Field("TITLE=Next page");
    packet.replace(prefix.size() - 4, 4, FromUInt32LE(uint32_t(value.size())));
    const QString path = Path("edge.opus");
    ASSERT_TRUE(WriteBytes(path, OpusStream(packet, {17})));
    ExpectSameComments(path);
    EXPECT_EQ(Read(path, false).Lines.last(), "TITLE=Next page");
}

// A file cut inside the picture, and a picture length beyond the file: the comments before
// it are read and nothing past the file is touched (the sanitizer runs check the latter).
TEST_F(OggSkip, DamagedPictureLengthsGiveTheCommentsBeforeThem) {
    const QByteArray picture = "METADATA_BLOCK_PICTURE=" + PictureValue(60000);
    const QByteArray whole =
        OpusStream(OpusTagsPacket({Field("TITLE=Kept"), Field(picture), Field("ARTIST=Lost")}, 3), {17});
    struct Case {
        const char *Name;
        QByteArray Bytes;
    };
    QByteArray claimsTooMuch = OpusTagsPacket({Field("TITLE=Kept"), FromUInt32LE(0x7FFFFFF0) + picture}, 2);
    QByteArray claimsAll = OpusTagsPacket({Field("TITLE=Kept"), FromUInt32LE(0xFFFFFFFF) + picture.left(30)}, 2);
    const Case cases[] = {
        {"cut inside the picture", whole.left(whole.size() / 2)},
        {"cut on a page header", whole.left(whole.indexOf("OggS", 40000) + 10)},
        {"length beyond the file", OpusStream(claimsTooMuch, {17})},
        {"length of 4 GiB", OpusStream(claimsAll, {17})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Path("cut.opus");
        ASSERT_TRUE(WriteBytes(path, c.Bytes));
        const Comments text = Read(path, false);
        EXPECT_EQ(text.Result, TOpusTag::kOk);
        ASSERT_FALSE(text.Lines.isEmpty());
        EXPECT_EQ(text.Lines.first(), "TITLE=Kept");
        EXPECT_FALSE(text.Lines.join('\n').contains("ARTIST"));
        EXPECT_NE(Read(path, true).Result, TOpusTag::kOk); // a whole read, as a save needs, refuses it
    }
    // Damage before the comments leaves nothing to report.
    for (qsizetype cut : {qsizetype(10), qsizetype(50), qsizetype(60)}) {
        const QString path = Path("short.opus");
        ASSERT_TRUE(WriteBytes(path, whole.left(cut)));
        EXPECT_EQ(Read(path, false).Result, TOpusTag::kOtherError) << cut;
    }
}

TEST_F(OggSkip, SkippedPictureIsCountedShownAndRefusedAsBytes) {
    const QByteArray picture = "METADATA_BLOCK_PICTURE=" + PictureValue(20000);
    const QString path = Path("p.opus");
    ASSERT_TRUE(WriteBytes(path, OpusStream(OpusTagsPacket({Field(picture), Field("TITLE=t")}, 2), {17})));
    TOpusTag tag;
    tag.ReadPictures = false;
    ASSERT_EQ(tag.LoadFromFile(path), TOpusTag::kOk);
    EXPECT_EQ(tag.CoverArtCount(), 1);
    EXPECT_EQ(tag.Frames[0].GetAsText(), "COVER ART BINARY " + ByteSizeText(picture.size() - 23));
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    TOpusVorbisCoverArtInfo info;
    EXPECT_FALSE(tag.GetCoverArt(0, out, info));
    tag.DeleteEmptyFrames();
    EXPECT_EQ(tag.Count(), 2); // a skipped picture is not an empty comment
}

// Saved after a read without pictures, a file comes out byte for byte as after a whole read,
// for Vorbis (comment and setup share pages) and for Opus.
TEST_F(OggSkip, SaveAfterATextReadKeepsThePictureByteForByte) {
    REQUIRE_TOOLS("sox", "oggenc", "opusenc");
    for (const QString &kind : {QString("ogg"), QString("opus")}) {
        SCOPED_TRACE(kind.toStdString());
        const QString original = kind == "ogg" ? MakeVorbis(Dir.path(), "o.ogg") : MakeOpus(Dir.path(), "o.opus");
        {
            TOpusTag tag;
            ASSERT_EQ(tag.LoadFromFile(original), TOpusTag::kOk);
            const QByteArray image = "\xFF\xD8\xFF" + QByteArray(200000, 'i');
            TOpusVorbisCoverArtInfo info;
            info.PictureType = 3;
            info.MIMEType = "image/jpeg";
            ASSERT_GE(tag.AddCoverArt(&image, info), 0);
            tag.SetText("TITLE", "Old title");
            ASSERT_EQ(tag.SaveToFile(original), TOpusTag::kOk);
        }
        const QString viaText = Path("text." + kind), viaWhole = Path("whole." + kind);
        ASSERT_TRUE(QFile::copy(original, viaText));
        ASSERT_TRUE(QFile::copy(original, viaWhole));
        for (const auto &[path, pictures] : {std::pair{viaText, false}, std::pair{viaWhole, true}}) {
            TOpusTag tag;
            tag.ReadPictures = pictures;
            ASSERT_EQ(tag.LoadFromFile(path), TOpusTag::kOk);
            tag.ReplaceText("TITLE", "New title");
            tag.DeleteEmptyFrames();
            ASSERT_EQ(tag.SaveToFile(path), TOpusTag::kOk);
        }
        EXPECT_EQ(Sha256(ReadBytes(viaText)), Sha256(ReadBytes(viaWhole)));
        const Comments after = Read(viaText, true);
        EXPECT_TRUE(after.Lines.contains("TITLE=New title"));
        EXPECT_EQ(after.Lines.filter("METADATA_BLOCK_PICTURE=").size(), 1);
    }
}

// A picture that changed in the file since the read cannot be carried: the save refuses and
// leaves the file as it is.
TEST_F(OggSkip, SaveRefusesWhenTheSkippedPictureIsNoLongerInTheFile) {
    const QString path = Path("changed.opus");
    auto bytesWith = [](int imageBytes) {
        return OpusStream(OpusTagsPacket({Field("METADATA_BLOCK_PICTURE=" + PictureValue(imageBytes)),
                                          Field("TITLE=t")},
                                         2),
                          {17});
    };
    ASSERT_TRUE(WriteBytes(path, bytesWith(9000)));
    TOpusTag tag;
    tag.ReadPictures = false;
    ASSERT_EQ(tag.LoadFromFile(path), TOpusTag::kOk);
    ASSERT_TRUE(WriteBytes(path, bytesWith(7000)));
    tag.ReplaceText("TITLE", "u");
    EXPECT_EQ(tag.SaveToFile(path), TOpusTag::kOtherError);
    EXPECT_EQ(ReadBytes(path), bytesWith(7000));
}

// Pages as mutagen lays them out, with the comments it wrote after a large picture.
TEST_F(OggSkip, MutagenWrittenCommentsAfterAPictureReadTheSame) {
    REQUIRE_TOOLS("sox", "oggenc", "opusenc", "mutagen");
    const char *script = R"(
import sys, base64, mutagen
from mutagen.flac import Picture
f = mutagen.File(sys.argv[1])
p = Picture(); p.type = 3; p.mime = "image/jpeg"; p.data = b"\xff\xd8\xff" + b"m" * 400000
f.tags.clear()
f["title"] = "Before"
f["metadata_block_picture"] = [base64.b64encode(p.write()).decode("ascii")]
f["artist"] = ["After", "Twice"]
f["album"] = "Last"
f.save()
g = mutagen.File(sys.argv[1])
print("\n".join(k.upper() + "=" + v for k, v in g.tags if k.lower() != "metadata_block_picture"))
)";
    for (const QString &kind : {QString("ogg"), QString("opus")}) {
        SCOPED_TRACE(kind.toStdString());
        const QString path = kind == "ogg" ? MakeVorbis(Dir.path(), "m.ogg") : MakeOpus(Dir.path(), "m.opus");
        const ToolResult written = RunPython(script, {path});
        ASSERT_TRUE(written.Ok()) << written.Err.constData();
        ExpectSameComments(path);
        QStringList texts = Read(path, false).Lines;
        texts.removeIf([](const QString &line) { return line.startsWith("METADATA_BLOCK_PICTURE="); });
        EXPECT_EQ(texts.join('\n'), QString::fromUtf8(written.Out.trimmed()));
    }
}

// Files without pictures read the same either way, also with an ID3v2 tag in front (large
// enough to put the pages past the first window) and beside another stream's first page.
TEST_F(OggSkip, TextReadOfOtherLayoutsMatchesTheWholeRead) {
    const QByteArray plain = OpusStream(OpusTagsPacket({Field("TITLE=a"), Field("ARTIST=b")}, 2), {17});
    const QByteArray id3 = QByteArray("ID3\x03\0\0", 6) + IntToSyncSafe(40000) + QByteArray(40000, '\0');
    QByteArray multiplexed = plain;
    multiplexed.insert(27 + 1 + 19, OtherStreamFirstPage());
    for (const auto &[name, bytes] : {std::pair{"plain", plain}, std::pair{"ID3v2 in front", id3 + plain},
                                      std::pair{"multiplexed", multiplexed}}) {
        SCOPED_TRACE(name);
        const QString path = Path("layout.opus");
        ASSERT_TRUE(WriteBytes(path, bytes));
        ExpectSameComments(path);
        TOpusTag whole, text;
        text.ReadPictures = false;
        ASSERT_EQ(whole.LoadFromFile(path), TOpusTag::kOk);
        ASSERT_EQ(text.LoadFromFile(path), TOpusTag::kOk);
        EXPECT_EQ(text.ID3Size, whole.ID3Size);
        EXPECT_EQ(text.Multiplexed, whole.Multiplexed);
        EXPECT_EQ(text.FileSize, whole.FileSize);
        EXPECT_EQ(text.CommentPagesStart, whole.CommentPagesStart);
        EXPECT_EQ(text.OpusHead.PreSkip, whole.OpusHead.PreSkip);
    }
    TOpusTag tag;
    tag.ReadPictures = false;
    EXPECT_EQ(tag.LoadFromFile(Path("missing.opus")), TOpusTag::kFileError);
    EXPECT_EQ(tag.LoadFromFile(Dir.path()), TOpusTag::kFileError);
}

TEST_F(OggSkip, TextReadOfEncodedFilesMatchesTheWholeRead) {
    REQUIRE_TOOLS("sox", "oggenc", "opusenc");
    ExpectSameComments(MakeVorbis(Dir.path(), "e.ogg", {"-c", "TITLE=vorbis", "-c", "ARTIST=x"}));
    ExpectSameComments(MakeOpus(Dir.path(), "e.opus", {"--title", "opus", "--artist", "y"}));
    TOpusTag tag;
    tag.ReadPictures = false;
    ASSERT_EQ(tag.LoadFromFile(Path("e.ogg")), TOpusTag::kOk);
    EXPECT_EQ(tag.GetText("TITLE"), "vorbis");
    EXPECT_EQ(tag.VorbisHead.SampleRate, 44100u);
}

} // namespace ogg_skip_test
