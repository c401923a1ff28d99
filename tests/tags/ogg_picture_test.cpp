// Pictures in Ogg comments: Base64 and the METADATA_BLOCK_PICTURE block.
#include "tags/common/bytes.h"
#include "tags/common/imageheader.h"
#include "tags/flac/flacfile.h"
#include "tags/ogg/base64.h"
#include "tags/ogg/opustag.h"

#include "flacoggtools.h"
#include "support/casename.h"
#include "support/fixturecache.h"
#include "support/tempdir.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace ogg_picture_test {

using namespace tagbytes;

// Checks Base64 in both directions and the picture block that a tag keeps as a Base64 comment.
// Pictures go in through AddCoverArt, which returns a frame index, and come out through
// GetCoverArt, which fills a caller's stream and an info record. Damaged blocks and wrong indexes
// must fail without touching that stream. The last two tests compare the encoding with the block
// metaflac imports and exchange pictures with mutagen in both directions, so they need outside
// tools.
struct Base64Case {
    QByteArray plain, encoded;
};
// The encoded side is printed because it is plain text, while the plain side may hold zero bytes.
void PrintTo(const Base64Case &value, std::ostream *out) {
    *out << value.encoded.constData();
}
class Base64Text : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Text, EncodesAndDecodes) {
    EXPECT_EQ(EncodeBase64(GetParam().plain), GetParam().encoded);
    EXPECT_EQ(DecodeBase64(GetParam().encoded), GetParam().plain);
}
// One, two and three bytes in the last group give two, one and no pad characters. FF FE 00 splits
// into the six-bit values 63, 63, 56, 0, which is "//4A", and also shows that a zero byte does not
// end the data.
INSTANTIATE_TEST_SUITE_P(
    Ogg, Base64Text,
    ::testing::Values(Base64Case{"", ""}, Base64Case{"f", "Zg=="}, Base64Case{"fo", "Zm8="},
                      Base64Case{"foo", "Zm9v"}, Base64Case{"foobar", "Zm9vYmFy"},
                      Base64Case{QByteArray("\xFF\xFE\x00", 3), "//4A"}),
    CaseNamer([](const auto &c) { return c.plain.isEmpty() ? QByteArray("empty") : c.plain; }));

TEST(Base64, DecodingSkipsLineBreaksAndSpacesAndAcceptsAMissingPad) {
    // The break may fall inside a group of four: "Ym Fy" still decodes as one group.
    EXPECT_EQ(DecodeBase64("Zm9v\r\nYm Fy\n"), "foobar");
    // A last group of two characters carries one byte, and one of three carries two.
    EXPECT_EQ(DecodeBase64("Zm9vYg"), "foob");
    EXPECT_EQ(DecodeBase64("Zm9vYmE"), "fooba");
    // 6000 bytes become 8000 characters, which must come out as one line since a comment value is
    // stored whole.
    const QByteArray big = QByteArray("\x00\x01\x02\xFD\xFE\xFF", 6).repeated(1000);
    EXPECT_EQ(DecodeBase64(EncodeBase64(big)), big);
    EXPECT_FALSE(EncodeBase64(big).contains('\n'));
}

TEST(OggPicture, AddedPictureReadsBackWithItsFields) {
    TOpusTag tag;
    tag.SetText("TITLE", "a");
    const QByteArray image = "\xFF\xD8\xFF" + QByteArray(500, 'j');
    TOpusVorbisCoverArtInfo info;
    info.PictureType = 3;
    info.MIMEType = "image/JPEG";
    info.Description = QString::fromUtf8("Vorderseite \xC3\xBC");
    info.Width = 300;
    info.Height = 200;
    info.ColorDepth = 24;
    // The title already holds frame 0, so the picture becomes frame 1.
    const int index = tag.AddCoverArt(&image, info);
    ASSERT_EQ(index, 1);
    // AddCoverArt writes the lower-case type back into the caller's record, not just into the
    // block.
    EXPECT_EQ(info.MIMEType, "image/jpeg");
    EXPECT_EQ(tag.CoverArtCount(), 1);
    EXPECT_TRUE(tag.Frames[1].GetAsText().startsWith("COVER ART BINARY "));

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    TOpusVorbisCoverArtInfo got;
    ASSERT_TRUE(tag.GetCoverArt(index, out, got));
    EXPECT_EQ(out.data(), image);
    // The stream is handed back at its start, so a caller can read the image without seeking.
    EXPECT_EQ(out.pos(), 0);
    EXPECT_EQ(got.MIMEType, "image/jpeg");
    EXPECT_EQ(got.Description, info.Description);
    EXPECT_EQ(got.PictureType, 3u);
    EXPECT_EQ(got.Width, 300u);
    EXPECT_EQ(got.Height, 200u);
    EXPECT_EQ(got.ColorDepth, 24u);
    // The size was never set on the way in; it comes from the image itself, 3 marker bytes and 500
    // more.
    EXPECT_EQ(got.DataSize, 500u + 3);
}

TEST(OggPicture, WrongFrameOrDamagedBlockLeavesTheCallersStreamUntouched) {
    TOpusTag tag;
    tag.SetText("TITLE", "a");
    // This decodes to a single byte, too short for even the first field of a block.
    tag.SetText("metadata_block_picture", QString(EncodeBase64("x")));
    // A well-formed start: type 3, a 9-byte MIME type, an empty description and 16 zero bytes for
    // width, height, depth and colour count. The damage comes after it, where the length claims
    // 1000 bytes and 4 follow.
    QByteArray shortBlock =
        FromUInt32BE(3) + FromUInt32BE(9) + "image/png" + FromUInt32BE(0) + QByteArray(16, '\0');
    tag.SetText("METADATA_BLOCK_PICTURE", QString(EncodeBase64(shortBlock + FromUInt32BE(1000) + "tiny")));
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    out.write("keep");
    TOpusVorbisCoverArtInfo info;
    // 0 is a text comment, 1 and 2 are the broken pictures, 3 is one past the end and -1 is what a
    // failed search would give.
    for (int index : {0, 1, 2, 3, -1}) {
        EXPECT_FALSE(tag.GetCoverArt(index, out, info)) << index;
        EXPECT_FALSE(tag.SetCoverArt(index == 2 ? 5 : index, nullptr, info)) << index;
    }
    // Bytes written before the calls must survive, so a block has to be checked before anything
    // goes to the stream.
    EXPECT_EQ(out.data(), "keep");
    EXPECT_EQ(tag.Count(), 3);
}

TEST(OggPicture, EncodingEqualsTheBlockTheReferenceToolImports) {
    REQUIRE_TOOLS("sox", "flac", "metaflac", "ffmpeg");
    QTemporaryDir dir;
    const QString png = dir.path() + "/c.png";
    ASSERT_TRUE(fixturecache::Run("ffmpeg",
                                  {"-v", "quiet", "-f", "lavfi", "-i", "color=c=red:s=16x8", "-frames:v", "1",
                                   "-pix_fmt", "rgb24", png},
                                  png));
    const QString flac = MakeFlac(dir.path(), "t.flac");
    // The field between the two bars before the path is left empty, so metaflac takes size and
    // depth from the PNG itself.
    ASSERT_TRUE(RunTool("metaflac", {"--import-picture-from=3|image/png|Front||" + png, flac}).Ok());
    TFLACfile reference;
    ASSERT_TRUE(reference.ReadFromFile(flac));
    ASSERT_EQ(reference.Pictures.size(), 1);

    const QByteArray image = ReadBytes(png);
    // The same values are read from the image here; a different width, height or depth would
    // change the encoded block.
    const ImageHeader header = ReadImageHeader(image);
    TOpusVorbisCoverArtInfo info;
    info.PictureType = 3;
    info.MIMEType = header.MIMEType;
    info.Description = "Front";
    info.Width = header.Width;
    info.Height = header.Height;
    info.ColorDepth = header.ColorDepth;
    TOpusTag tag;
    ASSERT_EQ(tag.AddCoverArt(&image, info), 0);
    // Comparing the full text covers field order, byte order and lengths at once, where a round
    // trip through our own reader would miss an error made the same way on both sides.
    EXPECT_EQ(tag.Frames[0].Stream, EncodeBase64(reference.Pictures[0].Data));
}

TEST(OggPicture, MutagenDecodesThePictureWeStore) {
    REQUIRE_TOOLS("sox", "opusenc", "mutagen");
    QTemporaryDir dir;
    const QString path = MakeOpus(dir.path(), "t.opus");
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(path), 0);
    // Just a PNG signature and filler, not a decodable image, so the fields are given by hand
    // below.
    const QByteArray image = "\x89PNG\r\n\x1A\n" + QByteArray(3000, 'p');
    TOpusVorbisCoverArtInfo info;
    info.PictureType = 3;
    info.MIMEType = "image/png";
    info.Description = "cover";
    ASSERT_GE(tag.AddCoverArt(&image, info), 0);
    ASSERT_EQ(tag.SaveToFile(path), 0);
    const char *script = R"(
import sys, base64, hashlib, mutagen
from mutagen.flac import Picture
f = mutagen.File(sys.argv[1])
p = Picture(base64.b64decode(f["metadata_block_picture"][0]))
print(p.type, p.mime, p.desc, hashlib.sha256(p.data).hexdigest())
)";
    const ToolResult read = RunPython(script, {path});
    ASSERT_TRUE(read.Ok()) << read.Err.constData();
    // The script prints a hash of the image, so no binary data has to pass through standard
    // output.
    EXPECT_EQ(read.Out.trimmed(), "3 image/png cover " + Sha256(image));

    // A picture mutagen stores we read back.
    const char *write = R"(
import sys, base64, mutagen
from mutagen.flac import Picture
f = mutagen.File(sys.argv[1])
p = Picture(); p.type = 4; p.mime = "image/jpeg"; p.desc = "back"; p.data = b"\xff\xd8\xff" + b"b" * 100
f["metadata_block_picture"] = [base64.b64encode(p.write()).decode("ascii")]
f.save()
)";
    // This replaces the picture stored above in the same file, so the new type, description and
    // bytes cannot be left over from the first save.
    ASSERT_TRUE(RunPython(write, {path}).Ok());
    TOpusTag reread;
    ASSERT_EQ(reread.LoadFromFile(path), 0);
    // The frame's position depends on the other comments in the file, so it is looked up by name.
    const int index = reread.FrameExists("METADATA_BLOCK_PICTURE");
    ASSERT_GE(index, 0);
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    TOpusVorbisCoverArtInfo got;
    ASSERT_TRUE(reread.GetCoverArt(index, out, got));
    EXPECT_EQ(got.PictureType, 4u);
    EXPECT_EQ(got.Description, "back");
    EXPECT_EQ(out.data(), "\xFF\xD8\xFF" + QByteArray(100, 'b'));
}

} // namespace ogg_picture_test
