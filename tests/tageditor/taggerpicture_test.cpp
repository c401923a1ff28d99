// The tag editor's picture: read from a file's tag (checked against pictures mutagen put
// there), found in the cover cache, and what each save does with it.
#include "support/tempdir.h"
#include "tageditor/taggerpicture.h"
#include "tags/flacoggtools.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace taggerpicture_test {

namespace {

// A small JPEG made by ffmpeg.
QString MakeJpeg(const QString &dir, const QString &name, const char *color = "red") {
    const QString path = dir + "/" + name;
    // Codec and container are given explicitly, so the result is a JPEG even when the name ends in
    // .png, which a test below relies on.
    fixturecache::Run("ffmpeg",
                      {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", QString("color=%1:s=16x16").arg(color),
                       "-frames:v", "1", "-c:v", "mjpeg", "-f", "image2", path},
                      path);
    return path;
}

TEST(TaggerPicture, CoverCacheNameDropsSpacesFromTheArtist) {
    // Both parts are put in lower case and lose their spaces, the album as well as the artist; a
    // hyphen joins them.
    EXPECT_EQ(CoverCacheFile("/c", "The Band", "Best Of"), "/c/theband-bestof.jpg");
}

TEST(TaggerPicture, PictureFilesAreRecognisedByTheirBytes) {
    REQUIRE_TOOLS("ffmpeg");
    QTemporaryDir dir;
    // A JPEG under a .png name: going by the extension would report the wrong type.
    const QString jpeg = MakeJpeg(dir.path(), "cover.png");
    const std::optional<TEmbeddedCover> read = ReadPictureFile(jpeg);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->MIMEType, "image/jpeg") << "the bytes tell, not the name";
    EXPECT_EQ(read->Bytes, ReadBytes(jpeg));
    // The reverse case, a picture name on plain text, is refused like a file that does not exist.
    ASSERT_TRUE(WriteBytes(dir.path() + "/text.jpg", "no picture at all"));
    EXPECT_FALSE(ReadPictureFile(dir.path() + "/text.jpg"));
    EXPECT_FALSE(ReadPictureFile(dir.path() + "/missing.jpg"));
}

TEST(TaggerPicture, Mp3PictureIsReadAndCachedOnlyUnderItsOwnSong) {
    REQUIRE_TOOLS("mutagen", "sox", "lame", "ffmpeg");
    QTemporaryDir dir;
    const QString mp3 = dir.path() + "/song.mp3";
    fixturecache::Run("lame", {"--quiet", "-b", "64", MakeWav(dir.path()), mp3}, mp3);
    const QString jpeg = MakeJpeg(dir.path(), "cover.jpg");
    // The script writes an ID3 tag with one front cover (type 3), so the reader is checked against
    // a tag it did not write itself.
    ASSERT_TRUE(RunPython("import sys\nfrom mutagen.id3 import ID3, APIC\nt = ID3()\n"
                        "t.add(APIC(encoding=3, mime='image/jpeg', type=3, desc='', data=open(sys.argv[2],'rb').read()))\n"
                        "t.save(sys.argv[1])",
                        {mp3, jpeg})
                    .Ok());
    const QString cache = dir.path() + "/cache";
    QDir().mkpath(cache);
    // Artist and album serve to name the cached copy; the picture itself comes from the file's
    // tag.
    const std::optional<TEmbeddedCover> cover = ReadTagPicture(mp3, "The Band", "Best Of", cache);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->Bytes, ReadBytes(jpeg));
    // The whole folder is listed, so a copy under another name would fail the test too.
    EXPECT_EQ(QDir(cache).entryList(QDir::Files), QStringList{"theband-bestof.jpg"});
    EXPECT_EQ(ReadBytes(cache + "/theband-bestof.jpg"), ReadBytes(jpeg));
}

TEST(TaggerPicture, FlacAndOggPicturesAreReadWithoutTouchingTheCache) {
    REQUIRE_TOOLS("mutagen", "sox", "flac", "oggenc", "ffmpeg");
    QTemporaryDir dir;
    const QString jpeg = MakeJpeg(dir.path(), "cover.jpg", "blue");
    // The FLAC encoder embeds the picture itself. The Ogg file gets it afterwards as a base64 FLAC
    // picture block in the metadata_block_picture comment.
    const QString flac = MakeFlac(dir.path(), "song.flac", {"--picture=" + jpeg});
    const QString ogg = MakeVorbis(dir.path(), "song.ogg");
    ASSERT_TRUE(RunPython("import sys, base64\nfrom mutagen.oggvorbis import OggVorbis\nfrom mutagen.flac import Picture\n"
                        "p = Picture(); p.type = 3; p.mime = 'image/jpeg'; p.data = open(sys.argv[2],'rb').read()\n"
                        "f = OggVorbis(sys.argv[1]); f['metadata_block_picture'] = [base64.b64encode(p.write()).decode()]\n"
                        "f.save()",
                        {ogg, jpeg})
                    .Ok());
    // The cache folder is deliberately not created, so its absence after both reads shows that
    // neither of them wrote there.
    const QString cache = dir.path() + "/cache";
    for (const QString &file : {flac, ogg}) {
        const std::optional<TEmbeddedCover> cover = ReadTagPicture(file, "A", "B", cache);
        ASSERT_TRUE(cover) << file.toStdString();
        EXPECT_EQ(cover->Bytes, ReadBytes(jpeg)) << file.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_FALSE(ReadTagPicture(dir.path() + "/tone.wav", "A", "B", cache));
}

// One decision: the picture shown for the loaded row, the include box and the tag writer of the
// file go in, and keep, replace or remove comes out.
struct LoadedCase {
    const char *Name;
    TaggerPicture Shown;
    bool Include;
    TagWriter Writer;
    TagSavePicture::Change Want;
};

class LoadedRowPicture : public ::testing::TestWithParam<LoadedCase> {};

TEST_P(LoadedRowPicture, DecidesWhatTheSaveDoes) {
    const LoadedCase &c = GetParam();
    const TagSavePicture picture = PictureForLoadedRow(c.Shown, c.Include, c.Writer);
    EXPECT_EQ(picture.Action, c.Want);
    // Bytes matter for a replacement alone; for keep and remove the action is the whole answer.
    if (c.Want == TagSavePicture::Change::Replace) {
        EXPECT_EQ(picture.Bytes, c.Shown.Bytes);
    }
}

// The length is passed explicitly. The decision rests on the flags, not on the content, so the
// same three bytes serve as JPEG and as PNG below.
const QByteArray kBytes("\xFF\xD8\xFF", 3);
// With the box unchecked the writer matters: the file's own picture is removed from an ID3v2 tag
// but kept in Ogg Opus. In FLAC a newly chosen picture that is unchecked is not written, and the
// file's own stays. A cleared picture is removed although the box is unchecked.
INSTANTIATE_TEST_SUITE_P(
    TaggerPicture, LoadedRowPicture,
    ::testing::Values(
        LoadedCase{"NeverReadIsKept", {}, false, TagWriter::Id3v2, TagSavePicture::Change::Keep},
        LoadedCase{"OwnPictureKeptAsItsBytes", {kBytes, "image/jpeg", true, true, false}, true, TagWriter::Flac,
                   TagSavePicture::Change::Keep},
        LoadedCase{"ChosenReplaces", {kBytes, "image/png", false, true, false}, true, TagWriter::OggOpus,
                   TagSavePicture::Change::Replace},
        LoadedCase{"ClearedRemoves", {{}, {}, false, true, true}, false, TagWriter::Flac, TagSavePicture::Change::Remove},
        LoadedCase{"Mp3UncheckedDropsIt", {kBytes, "image/jpeg", true, true, false}, false, TagWriter::Id3v2,
                   TagSavePicture::Change::Remove},
        LoadedCase{"OggUncheckedKeepsIt", {kBytes, "image/jpeg", true, true, false}, false, TagWriter::OggOpus,
                   TagSavePicture::Change::Keep},
        LoadedCase{"FlacUncheckedChosenKeepsTheOwn", {kBytes, "image/jpeg", false, true, false}, false,
                   TagWriter::Flac, TagSavePicture::Change::Keep}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(TaggerPicture, OtherRowsGetOnlyTheGivenPicture) {
    REQUIRE_TOOLS("ffmpeg");
    QTemporaryDir dir;
    const QString jpeg = MakeJpeg(dir.path(), "given.jpg");
    const TagSavePicture given = PictureForOtherRow(true, jpeg);
    EXPECT_EQ(given.Action, TagSavePicture::Change::Replace);
    EXPECT_EQ(given.Bytes, ReadBytes(jpeg));
    // Each pair misses one condition: the row is not marked as changed, the name is the single
    // space that stands for no cover, or the file cannot be read. All of them end in Keep, so a
    // bad path never removes a picture.
    for (const auto &[changed, file] : {std::pair{false, jpeg}, std::pair{true, QString(" ")}, std::pair{true, QString("x")},
                                        std::pair{true, dir.path() + "/gone.jpg"}})
        EXPECT_EQ(PictureForOtherRow(changed, file).Action, TagSavePicture::Change::Keep) << file.toStdString();
}

TEST(TaggerPicture, WritingOverAFileReplacesItWhole) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/cover.jpg";
    // The old content is longer than the new, so overwriting without truncating would leave its
    // tail behind.
    ASSERT_TRUE(WriteBytes(file, "old picture bytes that are longer"));
    ASSERT_TRUE(WritePictureFile(file, "new"));
    EXPECT_EQ(ReadBytes(file), QByteArray("new"));
    // A missing folder is a failure here and is not created, unlike with the lyrics store.
    EXPECT_FALSE(WritePictureFile(dir.path() + "/none/cover.jpg", "new"));
}

} // namespace

} // namespace taggerpicture_test
