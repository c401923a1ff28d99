// The built-in tag readers on files tagged by an independent writer (ffmpeg).
#include "library/songdetails.h"
#include "support/fixturecache.h"
#include "support/tempdir.h"
#include "tags/flac/flacfile.h"
#include "tags/id3v2/id3v2.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tagreaders_test {

namespace {

struct FormatCase {
    const char *extension, *codec;
    const char *genre = "Rock";
    const char *written = nullptr; // the extension ffmpeg writes, when the song's differs
    // The song's comment after the read of a file without one: the file's (empty), or the
    // record's own where the format maps no comment (MP4).
    const char *comment = "";
};
class BuiltInReaders : public ::testing::TestWithParam<FormatCase> {};
TEST_P(BuiltInReaders, FillTheSongFromTheFilesTag) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/song." + GetParam().extension;
    const QString made = GetParam().written ? dir.path() + "/song." + GetParam().written : file;
    QStringList args{"-v",
                     "quiet",
                     "-y",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=440:duration=1",
                     "-metadata",
                     "artist=Ärtist",
                     "-metadata",
                     "title=The Title",
                     "-metadata",
                     "album=The Album",
                     "-metadata",
                     "track=3",
                     "-metadata",
                     "date=2001",
                     "-metadata",
                     "genre=Rock",
                     "-metadata",
                     "composer=Comp"};
    if (*GetParam().codec)
        args << "-c:a" << GetParam().codec;
    args << made;
    if (!fixturecache::Run("ffmpeg", args, made))
        GTEST_SKIP() << "ffmpeg could not make the file";
    if (made != file) {
        ASSERT_TRUE(QFile::rename(made, file));
    }

    TSong song;
    song.SetFullPath(file);
    song.Comment = "kept?";
    GetId3FromFilename(song, BuiltInTagReaders());
    EXPECT_EQ(song.Artist.Text(), QString::fromUtf8("Ärtist"));
    EXPECT_EQ(song.Title, "The Title");
    EXPECT_EQ(song.Album, "The Album");
    EXPECT_EQ(song.Track, 3);
    EXPECT_EQ(song.Year, "2001");
    EXPECT_EQ(song.Genre, GetParam().genre);
    EXPECT_EQ(song.Composer, "Comp");
    EXPECT_EQ(song.Comment.Text(), GetParam().comment);
}
INSTANTIATE_TEST_SUITE_P(Formats, BuiltInReaders,
                         ::testing::Values(FormatCase{"mp3", ""}, FormatCase{"flac", ""},
                                           FormatCase{"ogg", "libvorbis"}, FormatCase{"opus", "libopus"},
                                           FormatCase{"m4a", "aac", "Rock", nullptr, "kept?"},
                                           // WavPack carries an APEv2 tag, which is what is read.
                                           FormatCase{"ape", "wavpack", "Rock", "wv"}),
                         [](const auto &info) { return std::string(info.param.extension); });

QString ValueFor(const QString &name) {
    return name == "Track" ? QString("7") : name.endsWith("Year") ? QString("1999") : "v " + name;
}

// The readers pass on every named field of a tag's field table under its property name, so
// the song mapping can take any of them without the reader naming it.
TEST(BuiltInReaders, PassEveryNamedFieldOfTheTagsTable) {
    QTemporaryDir dir;
    const QString mp3 = dir.path() + "/song.mp3";
    ASSERT_TRUE(WriteBytes(mp3, QByteArray(64, '\0')));
    TID3v2 tag;
    QStringList saved;
    for (const QString &name : TID3v2::FieldNames())
        if (tag.SetFieldText(name, ValueFor(name)))
            saved << name;
    ASSERT_TRUE(tag.SaveToFile(mp3));
    const TagFields id3 = BuiltInTagReaders().Id3v2(mp3);
    for (const QString &name : saved)
        EXPECT_EQ(id3.Get(name), ValueFor(name)) << name.toStdString();

    const QString flac = dir.path() + "/song.flac";
    if (!fixturecache::Run("ffmpeg", {"-v", "quiet", "-y", "-f", "lavfi", "-i", "sine=duration=0.1", flac},
                           flac))
        GTEST_SKIP() << "ffmpeg could not make the file";
    TFLACfile file;
    ASSERT_TRUE(file.ReadFromFile(flac));
    for (const QString &name : TFLACfile::FieldNames())
        file.SetFieldText(name, ValueFor(name));
    ASSERT_TRUE(file.SaveToFile(flac));
    const TagFields fields = BuiltInTagReaders().Flac(flac);
    for (const QString &name : TFLACfile::FieldNames())
        EXPECT_EQ(fields.Get(name), ValueFor(name)) << name.toStdString();
}

} // namespace

} // namespace tagreaders_test
