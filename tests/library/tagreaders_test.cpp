// The built-in tag readers on files tagged by an independent writer (ffmpeg).
#include "library/songdetails.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct FormatCase {
    const char *extension, *codec;
    const char *genre = "Rock";
    const char *written = nullptr; // the extension ffmpeg writes, when the song's differs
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
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", args);
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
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
}
INSTANTIATE_TEST_SUITE_P(Formats, BuiltInReaders,
                         ::testing::Values(FormatCase{"mp3", ""}, FormatCase{"flac", ""},
                                           FormatCase{"ogg", "libvorbis"}, FormatCase{"opus", "libopus"},
                                           FormatCase{"m4a", "aac"},
                                           // WavPack carries an APEv2 tag, which is what is read.
                                           FormatCase{"ape", "wavpack", "Rock", "wv"}),
                         [](const auto &info) { return std::string(info.param.extension); });

} // namespace
