// Embedded cover extraction: the picture of an MP3 (any ID3v2 version, unsynchronised or
// not, wherever the frame stands), FLAC, Ogg or Opus file lands in a private folder under a
// unique name, with the extension its bytes call for, and in the cover cache only under the
// name of the song it came from.
#include "tags/common/bytes.h"
#include "tags/coverextract.h"

#include "externaltools.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace coverextract_test {

using tagbytes::FromUInt32BE;
using tagbytes::IntToSyncSafe;

namespace {

// The FF 00 and FF E0 pairs in the scan part are there for the unsynchronisation rows: both must
// be stuffed on writing and restored on reading. The picture is 354 bytes long, which makes its
// frame size differ between plain and sync-safe coding.
QByteArray Jpeg() {
    // SOI, an APP0 segment, a tiny SOF0 (8x4), then scan-like bytes with FF 00 pairs and EOI.
    return QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000"
                               "FFC0000B080004000801011100"
                               "FFDA0008010100003F00") +
           QByteArray::fromHex("12FF0034FFE0FF00FF") + QByteArray(300, '\x41') + QByteArray::fromHex("FFD9");
}

// Only the start is a real PNG; filler stands where the checksum and pixel data would be. Tests
// using it therefore need an extractor that returns the bytes without decoding them.
QByteArray Png() {
    return QByteArray::fromHex("89504E470D0A1A0A0000000D4948445200000010000000100806000000") +
           QByteArray(40, 'p');
}

QByteArray Gif() {
    return QByteArray("GIF89a\x10\x00\x10\x00", 10) + QByteArray(30, 'g');
}

QByteArray Webp() {
    return "RIFF" + QByteArray("\x30\x00\x00\x00", 4) + "WEBPVP8 " + QByteArray("\x20\x00\x00\x00", 4) +
           QByteArray(40, 'w');
}

// Builds the frame body in its stored order: text encoding, zero-terminated MIME type, picture
// type 3 (front cover), description, picture. With encoding 1 the description is UTF-16 and ends
// in a zero pair: FF FE, 43 00, 00 00. A reader that stops at the first single zero would stop
// inside the letter and leave two stray zeros before the picture.
QByteArray ApicBody(const QByteArray &mime, const QByteArray &picture, char encoding = 3) {
    const QByteArray description =
        encoding == 1 ? QByteArray::fromHex("FFFE43000000") : QByteArray("Front\0", 6);
    return QByteArray(1, encoding) + mime + '\0' + char(3) + description + picture;
}

// Takes the length from the array type, so zero bytes inside the literal survive and just the
// terminating one is dropped. A plain conversion from a C string would stop at the first zero.
template <qsizetype N> QByteArray Bytes(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

// What an unsynchronising writer does: a 00 after every FF that is followed by a byte of E0
// or more, by 00, or by nothing.
QByteArray Unsynchronise(const QByteArray &bytes) {
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        out += bytes[i];
        // The end test comes first so that the next byte is read only if it exists. FF E0 becomes
        // FF 00 E0 and FF 00 becomes FF 00 00, while FF D8 stays as it is. Without the FF 00 case,
        // a reader that drops the zero after FF would lose a byte of the picture itself.
        if (uint8_t(bytes[i]) == 0xFF &&
            (i + 1 == bytes.size() || uint8_t(bytes[i + 1]) >= 0xE0 || bytes[i + 1] == 0))
            out += '\0';
    }
    return out;
}

// The size leaves out the ten header bytes and is sync-safe only in version 2.4. A body of 373
// bytes, which is what the JPEG gives, is stored as 00 00 01 75 in version 2.3 but as 00 00 02 75
// in 2.4, so a reader using the wrong coding gets the wrong length. Version 2.2 has shorter
// headers and can't be built with this helper.
QByteArray Frame(int version, const QByteArray &id, const QByteArray &body, uint16_t flags = 0) {
    const QByteArray size =
        version == 4 ? IntToSyncSafe(uint32_t(body.size())) : FromUInt32BE(uint32_t(body.size()));
    return id + size + char(flags >> 8) + char(flags) + body;
}

// Unlike the frame size, the tag size is sync-safe in each version. It counts the frames as passed
// in, so bytes added by unsynchronising are included, but not the ten bytes of the tag header.
QByteArray Tag(int version, const QByteArray &frames, uint8_t flags = 0) {
    return "ID3" + QByteArray(1, char(version)) + '\0' + char(flags) +
           IntToSyncSafe(uint32_t(frames.size())) + frames;
}

QByteArray MpegAudio() {
    return QByteArray::fromHex("FFFB9064") + QByteArray(2000, '\0');
}

// Each test gets its own folder and extractor, so callbacks and flags set on the extractor don't
// reach the next test. TempDir() is static and shared by all of them, which is why tests delete
// what they extract and compare file counts instead of expecting an empty folder.
class CoverExtractTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TCoverExtractor extractor;
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Put(const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        // EXPECT is used because the fatal ASSERT macros can't stand in a function that returns a
        // value.
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
};

// Each row is an MP3 and the picture (with its extension) that must come out, or none.
struct Mp3Case {
    // Also becomes the last part of the test's name, so it must be unique among the rows and
    // consist of letters and digits.
    const char *name;
    QByteArray file;
    QByteArray picture; // empty: "x"
    // Not looked at when the picture is empty, since the test returns before using it.
    const char *extension;
};
// GoogleTest finds this overload by argument lookup and prints the short name for a failing row
// instead of dumping the bytes of the whole file.
void PrintTo(const Mp3Case &c, std::ostream *os) {
    *os << c.name;
}

class Mp3Cover : public CoverExtractTest, public ::testing::WithParamInterface<Mp3Case> {};

TEST_P(Mp3Cover, ComesOutWhole) {
    const QString song = Put("song.mp3", GetParam().file);
    // The folder may already hold other files, so the check for leftovers compares the count
    // before and after the call.
    const qsizetype filesBefore = QDir(TCoverExtractor::TempDir()).entryList(QDir::Files).size();
    const QString path = extractor.GetCDArtworkFromFile(song, "", "");
    if (GetParam().picture.isEmpty()) {
        EXPECT_EQ(path, "x");
        EXPECT_EQ(QDir(TCoverExtractor::TempDir()).entryList(QDir::Files).size(), filesBefore)
            << "nothing is written when nothing is returned";
        return;
    }
    ASSERT_NE(path, "x");
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("CD-"));
    EXPECT_EQ(QFileInfo(path).fileName().endsWith(GetParam().extension), true) << path.toStdString();
    // Compared as hex so that a mismatch in binary data prints as readable text.
    EXPECT_EQ(ReadBytes(path).toHex(), GetParam().picture.toHex());
    QFile::remove(path);
}

// The frame takes 3016 bytes with its header, so after the ten bytes of tag header the picture
// frame starts at offset 3026.
const QByteArray kPadding = Frame(3, "TXXX", QByteArray("\0note\0", 6) + QByteArray(3000, 'A'));

// In the whole-tag row the frame size is taken before stuffing, so a reader must undo the stuffing
// before it steps by frame sizes. In the 2.4 row flags 0x0003 mark the single frame as
// unsynchronised with a data length in front; its size counts those four bytes and the stuffed
// body. The 2.2 row cuts a four-byte size to three with mid(1) and adds 7 for the bytes before the
// picture. The two malformed-looking rows carry a size of 0x4E20, or 20000, far more than the file
// holds.
INSTANTIATE_TEST_SUITE_P(
    Cover, Mp3Cover,
    ::testing::Values(
        Mp3Case{"V23Jpeg", Tag(3, Frame(3, "APIC", ApicBody("image/jpeg", Jpeg()))) + MpegAudio(), Jpeg(),
                ".jpg"},
        Mp3Case{"V24Jpeg", Tag(4, Frame(4, "APIC", ApicBody("image/jpeg", Jpeg()))) + MpegAudio(), Jpeg(),
                ".jpg"},
        Mp3Case{"V23WholeTagUnsynchronised",
                Tag(3, Unsynchronise(Frame(3, "APIC", ApicBody("image/jpeg", Jpeg()))), 0x80) + MpegAudio(),
                Jpeg(), ".jpg"},
        Mp3Case{"V24FrameUnsynchronisedWithDataLength",
                Tag(4, Frame(4, "APIC",
                             IntToSyncSafe(uint32_t(ApicBody("image/jpeg", Jpeg()).size())) +
                                 Unsynchronise(ApicBody("image/jpeg", Jpeg())),
                             0x0003)) +
                    MpegAudio(),
                Jpeg(), ".jpg"},
        Mp3Case{"PngWithUtf16Description",
                Tag(3, Frame(3, "APIC", ApicBody("image/png", Png(), 1))) + MpegAudio(), Png(), ".png"},
        Mp3Case{"V22Pic",
                Tag(2, "PIC" + FromUInt32BE(uint32_t(Png().size() + 7)).mid(1) + Bytes("\0PNG\3d\0") + Png()),
                Png(), ".png"},
        Mp3Case{"FrameBeyondOffset2000", Tag(3, kPadding + Frame(3, "APIC", ApicBody("image/jpeg", Jpeg()))),
                Jpeg(), ".jpg"},
        Mp3Case{"MimeSaysJpegBytesArePng", Tag(3, Frame(3, "APIC", ApicBody("image/jpeg", Png()))), Png(),
                ".png"},
        Mp3Case{"GifIsNotWritten", Tag(3, Frame(3, "APIC", ApicBody("image/gif", Gif()))), {}, ""},
        Mp3Case{"LinkIsNoPicture",
                Tag(3, Frame(3, "APIC", ApicBody("-->", "http://example.invalid/c.jpg"))),
                {},
                ""},
        Mp3Case{"ApicTextInsideAnotherFrame",
                Tag(3, Frame(3, "TIT2", Bytes("\0APIC\0\0\x4E\x20\0\0image/png"))) + MpegAudio(),
                {},
                ""},
        Mp3Case{"FrameSizeBeyondTheFile",
                Tag(3, "APIC" + Bytes("\0\0\x4E\x20\0\0\0image/jpeg\0\3\0\xFF\xD8")),
                {},
                ""},
        Mp3Case{"NoTag", MpegAudio(), {}, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CoverExtractTest, PicturesGoToAPrivateFolderUnderUniqueNames) {
    const QString song = Put("song.mp3", Tag(3, Frame(3, "APIC", ApicBody("image/jpeg", Jpeg()))));
    const QString first = extractor.GetCDArtworkFromFile(song, "", "");
    const QString second = extractor.GetCDArtworkFromFile(song, "", "");
    ASSERT_NE(first, "x");
    EXPECT_NE(first, second) << "two extractions never share a file";
    EXPECT_EQ(QFileInfo(first).absolutePath(), TCoverExtractor::TempDir());
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Qt's current-user flags lie outside the mask, so this holds exactly when group and others
    // have no access at all.
    EXPECT_EQ(QFile::permissions(TCoverExtractor::TempDir()) & others, QFile::Permissions()) << "mode 0700";
    EXPECT_FALSE(QFile::permissions(first) & (QFile::ReadOther | QFile::WriteOther));
    QFile::remove(first);
    QFile::remove(second);
}

// A caller hands in whatever its search gave; only the extractor's own pictures may go.
TEST_F(CoverExtractTest, RemoveExtractedTakesOnlyTheExtractorsOwnPictures) {
    const QString song = Put("song.mp3", Tag(3, Frame(3, "APIC", ApicBody("image/jpeg", Jpeg()))));
    const QString extracted = extractor.GetCDArtworkFromFile(song, "", "");
    ASSERT_NE(extracted, "x");
    // Right name in the wrong folder. The next two have the right folder but a wrong name, and the
    // right folder and prefix but a link that leads outside.
    const QString elsewhere = Put("CD-abcdef.jpg", Jpeg()); // an extracted-looking name in a song folder
    const QString cacheLike = TCoverExtractor::TempDir() + "/band-album.jpg";
    const QString link = TCoverExtractor::TempDir() + "/CD-link00.jpg";
    ASSERT_TRUE(WriteBytes(cacheLike, Jpeg()));
    ASSERT_TRUE(QFile::link(elsewhere, link));
    const QString folder = TCoverExtractor::TempDir() + "/CD-folder";
    ASSERT_TRUE(QDir().mkpath(folder));

    // "x" is what a failed extraction returns and the null string stands for no result, so callers
    // can pass on either without checking first.
    for (const QString &kept : {elsewhere, cacheLike, link, folder, QString("x"), QString()})
        EXPECT_FALSE(TCoverExtractor::RemoveExtracted(kept)) << kept.toStdString();
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_TRUE(QFileInfo::exists(cacheLike));
    // Asks about the link itself; exists() would follow it and report on the target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(folder).isDir());

    EXPECT_TRUE(TCoverExtractor::RemoveExtracted(extracted));
    EXPECT_FALSE(QFileInfo::exists(extracted));
    QFile::remove(cacheLike);
    QFile::remove(link);
    QDir().rmdir(folder);
}

TEST_F(CoverExtractTest, TheCacheGetsThePictureUnderTheExaminedSongsName) {
    const QString cache = dir.filePath("cache");
    ASSERT_TRUE(QDir().mkpath(cache));
    extractor.CoverCacheDir = cache;
    QStringList asked;
    // The number is the count of calls so far, so slug-of-1 below can come only from the first
    // call.
    extractor.CacheName = [&](const QString &artist, const QString &album) {
        asked << artist + "|" + album;
        return QString("slug-of-") + QString::number(asked.size());
    };
    const QString song = Put("song.mp3", Tag(4, Frame(4, "APIC", ApicBody("image/png", Png()))));

    // An album is needed for a cache copy. The callback must not run here either, as the list
    // checked below holds just the second request.
    const QString noAlbum = extractor.GetCDArtworkFromFile(song, "Bread & Butter", "");
    EXPECT_NE(noAlbum, "x") << "the path is returned without a cache copy";
    EXPECT_TRUE(QDir(cache).isEmpty());

    const QString path = extractor.GetCDArtworkFromFile(song, "Bread & Butter", "A Night");
    ASSERT_NE(path, "x");
    EXPECT_EQ(asked, QStringList{"Bread & Butter|A Night"});
    // The callback returns a name without extension; the extractor adds the one that fits the
    // picture.
    EXPECT_EQ(ReadBytes(cache + "/slug-of-1.png"), Png());
    QFile::remove(noAlbum);
    QFile::remove(path);
}

TEST_F(CoverExtractTest, CancellationAndUnknownFilesGiveX) {
    const QString song = Put("song.mp3", Tag(3, Frame(3, "APIC", ApicBody("image/jpeg", Jpeg()))));
    std::atomic<bool> busy{false};
    // The extractor keeps a pointer, so a later change of the flag takes effect without setting it
    // again. False means the work was cancelled, and the call gives "x" without leaving a file.
    extractor.Busy = &busy;
    const qsizetype filesBefore = QDir(TCoverExtractor::TempDir()).entryList(QDir::Files).size();
    EXPECT_EQ(extractor.GetCDArtworkFromFile(song, "", ""), "x");
    EXPECT_EQ(QDir(TCoverExtractor::TempDir()).entryList(QDir::Files).size(), filesBefore);
    busy = true;
    const QString path = extractor.GetCDArtworkFromFile(song, "", "");
    EXPECT_NE(path, "x");
    QFile::remove(path);

    // The content is a valid tag with a picture, so the refusal rests on the .wav extension alone.
    EXPECT_EQ(extractor.GetCDArtworkFromFile(
                  Put("song.wav", Tag(3, Frame(3, "APIC", ApicBody("image/jpeg", Jpeg())))), "", ""),
              "x");
    EXPECT_EQ(extractor.GetCDArtworkFromFile(dir.filePath("missing.mp3"), "", ""), "x");
    EXPECT_EQ(extractor.GetCDArtworkFromFile(Put("empty.flac", {}), "", ""), "x");
    EXPECT_EQ(extractor.GetCDArtworkFromFile(Put("empty.opus", {}), "", ""), "x");
    EXPECT_EQ(TCoverExtractor::ReadEmbeddedCover(
                  Put("SONG.MP3", Tag(3, Frame(3, "APIC", ApicBody("image/png", Png())))))
                  ->Extension,
              ".png")
        << "extensions match in any letter case";
}

// There are three outcomes: an extension, an empty string for a picture that is accepted but saved
// without extension, and nullopt for a type that is refused. Callers must keep the last two apart.
TEST(CoverExtension, ByMimeType) {
    EXPECT_EQ(TCoverExtractor::ExtensionForMime("image/JPEG"), ".jpg");
    EXPECT_EQ(TCoverExtractor::ExtensionForMime("image/jpg"), ".jpg");
    EXPECT_EQ(TCoverExtractor::ExtensionForMime("image/png"), ".png");
    EXPECT_EQ(TCoverExtractor::ExtensionForMime("image/webp"), "");
    EXPECT_EQ(TCoverExtractor::ExtensionForMime("image/gif"), std::nullopt);
    EXPECT_EQ(TCoverExtractor::ExtensionForMime("image/bmp"), std::nullopt);
}

TEST_F(CoverExtractTest, FlippedMp3TagsDoNotCrash) {
    // Encoding 1 brings the two-byte description search into play as well. The tag takes 409
    // bytes, so the 700 bytes used below cover it whole, plus 291 bytes of audio.
    const QByteArray fixture =
        Tag(3, Frame(3, "TIT2", Bytes("\0Title")) + Frame(3, "APIC", ApicBody("image/jpeg", Jpeg(), 1))) +
        MpegAudio();
    ByteFlipper flipper(105);
    const QString song = dir.filePath("flipped.mp3");
    for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(WriteBytes(song, flipper.Next(fixture.left(700))));
        const std::optional<TEmbeddedCover> cover = TCoverExtractor::ReadEmbeddedCover(song);
        // Damaged input may give a picture or none; both are fine. What must hold is that a
        // damaged size field never yields more bytes than the file was given.
        if (cover) {
            EXPECT_LE(cover->Bytes.size(), 700);
        }
    }
}

// Real files: pictures put in by metaflac, mutagen and opusenc come out byte for byte.
class CoverFromTools : public CoverExtractTest {
protected:
    QString wav;
    void SetUp() override {
        CoverExtractTest::SetUp();
        // All tools are required for each test of this fixture, so a missing lame skips the FLAC
        // test too. A skip raised in SetUp keeps the test body from running.
        for (const char *tool : {"sox", "flac", "metaflac", "oggenc", "opusenc", "lame"})
            if (!HaveTool(tool))
                GTEST_SKIP() << tool << " missing";
        if (!HaveMutagen())
            GTEST_SKIP() << "python3-mutagen missing";
        wav = dir.filePath("tone.wav");
        ASSERT_TRUE(
            RunTool("sox", {"-n", "-r", "44100", "-c", "1", "-b", "16", wav, "synth", "0.3", "sine", "440"})
                .Ok());
    }
    // The spec has to end in a bar, because the image path is appended to it directly. Encoding
    // again from the wav with -f overwrites the song, so a picture from an earlier call doesn't
    // remain beside the new one. The neutral name image.bin gives no hint of the type.
    QString Flac(const QByteArray &picture, const QString &spec) {
        const QString flac = dir.filePath("song.flac"), image = dir.filePath("image.bin");
        EXPECT_TRUE(WriteBytes(image, picture));
        EXPECT_TRUE(RunTool("flac", {"-s", "-f", "-o", flac, wav}).Ok());
        const ToolResult added = RunTool("metaflac", {"--import-picture-from=" + spec + image, flac});
        EXPECT_TRUE(added.Ok()) << added.Err.constData();
        return flac;
    }
};

TEST_F(CoverFromTools, FlacPicturesByMimeType) {
    QString path = extractor.GetCDArtworkFromFile(Flac(Jpeg(), "3|image/JPEG||8x4x24|"), "", "");
    EXPECT_TRUE(path.endsWith(".jpg"));
    EXPECT_EQ(ReadBytes(path), Jpeg());
    QFile::remove(path);

    // A GIF is refused even though metaflac stored it properly.
    EXPECT_EQ(extractor.GetCDArtworkFromFile(Flac(Gif(), "3|image/gif||16x16x8|"), "", ""), "x");

    path = extractor.GetCDArtworkFromFile(Flac(Webp(), "3|image/webp||1x1x24|"), "", "");
    // Matches the empty extension that ExtensionForMime gives for image/webp.
    EXPECT_TRUE(QFileInfo(path).suffix().isEmpty()) << path.toStdString();
    EXPECT_EQ(ReadBytes(path), Webp());
    QFile::remove(path);
}

TEST_F(CoverFromTools, OggAndOpusPicturesAndTheCountLine) {
    const QString ogg = dir.filePath("song.ogg"), image = dir.filePath("cover.png");
    ASSERT_TRUE(WriteBytes(image, Png()));
    ASSERT_TRUE(RunTool("oggenc", {"-Q", "-o", ogg, wav}).Ok());
    // Ogg Vorbis has no binary picture field, so the script serialises a FLAC picture block and
    // stores it as base64 text in a comment. The extractor has to undo both layers to get the PNG
    // back.
    const ToolResult tagged = RunPython(R"py(
import sys, base64
from mutagen.oggvorbis import OggVorbis
from mutagen.flac import Picture
p = Picture()
p.type = 3
p.mime = "image/png"
p.data = open(sys.argv[2], "rb").read()
f = OggVorbis(sys.argv[1])
f["METADATA_BLOCK_PICTURE"] = [base64.b64encode(p.write()).decode("ascii")]
f.save()
)py",
                                        {ogg, image});
    ASSERT_TRUE(tagged.Ok()) << tagged.Err.constData();
    QStringList log;
    extractor.Log = [&](const QString &line) { log << line; };
    QString path = extractor.GetCDArtworkFromFile(ogg, "", "");
    EXPECT_TRUE(path.endsWith(".png"));
    EXPECT_EQ(ReadBytes(path), Png());
    // Checked before the Opus call because the callback stays set and would add that call's lines
    // to the same list.
    EXPECT_EQ(log, QStringList{"1"});
    QFile::remove(path);

    const QString opus = dir.filePath("song.opus");
    const ToolResult encoded = RunTool("opusenc", {"--quiet", "--picture", image, wav, opus});
    ASSERT_TRUE(encoded.Ok()) << encoded.Err.constData();
    path = extractor.GetCDArtworkFromFile(opus, "", "");
    EXPECT_TRUE(path.endsWith(".png"));
    EXPECT_EQ(ReadBytes(path), Png());
    QFile::remove(path);
}

TEST_F(CoverFromTools, Mp3PicturesFromMutagenInBothVersions) {
    const QString mp3 = dir.filePath("song.mp3"), image = dir.filePath("cover.jpg");
    ASSERT_TRUE(WriteBytes(image, Jpeg()));
    for (const char *version : {"3", "4"}) {
        // Lame writes the file anew in each round, so the 2.4 tag goes onto untagged audio and not
        // over the 2.3 tag.
        ASSERT_TRUE(RunTool("lame", {"--quiet", wav, mp3}).Ok());
        // The version arrives as the third argument and selects the tag format on saving. Encoding
        // 1 stores the picture's description as UTF-16, so real files test the two-byte terminator
        // as well.
        const ToolResult tagged = RunPython(R"py(
import sys
from mutagen.id3 import ID3, APIC, TIT2, TXXX
t = ID3()
t.add(TXXX(encoding=3, desc="pad", text="x" * 5000))
t.add(APIC(encoding=1, mime="image/jpeg", type=3, desc="Front", data=open(sys.argv[2], "rb").read()))
t.save(sys.argv[1], v2_version=int(sys.argv[3]))
)py",
                                            {mp3, image, version});
        ASSERT_TRUE(tagged.Ok()) << tagged.Err.constData();
        const QString path = extractor.GetCDArtworkFromFile(mp3, "", "");
        EXPECT_TRUE(path.endsWith(".jpg")) << "version 2." << version;
        EXPECT_EQ(ReadBytes(path), Jpeg()) << "version 2." << version;
        QFile::remove(path);
    }
}

} // namespace

} // namespace coverextract_test
