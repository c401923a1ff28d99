// The technical details of a file, on files made by ffmpeg at test time.
#include "library/detailslabels.h"
#include "library/id3extra.h"
#include "support/casename.h"
#include "support/fixturecache.h"
#include "tags/ape/apetag.h"
#include "tags/ogg/opustag.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace id3extra_test {

namespace {

// A one-second tone in `name`, encoded by ffmpeg with the given arguments.
bool MakeSong(const QString &file, const QStringList &codec) {
    // The tone is generated by ffmpeg's lavfi input, so no sample file is needed.
    QStringList args{"-v", "quiet", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=1"};
    // Options placed after the input apply to the output, and the output file has to come last;
    // its extension picks the container.
    args << codec << file;
    return fixturecache::Run("ffmpeg", args, file);
}

// Only the path is set, so any tag a test later finds in the song was put there by the reading.
TSong SongAt(const QString &file) {
    TSong song;
    song.SetFullPath(file);
    return song;
}

// A null bitrate and an empty one differ: null accepts any positive number, while "" demands that
// no bitrate is reported.
struct ExtraCase {
    const char *name;
    QStringList codec;
    // Only the start of the codec is compared, because the encoder text goes on with version
    // details that depend on the installed ffmpeg.
    const char *codecPrefix, *channels, *bitrate;
    int tagVersion;
};
class FileDetails : public ::testing::TestWithParam<ExtraCase> {};
TEST_P(FileDetails, ComeFromTheFormatsReader) {
    const ExtraCase &c = GetParam();
    QTemporaryDir dir;
    const QString file = dir.path() + "/" + c.name;
    // A machine without a suitable ffmpeg or encoder skips the case instead of failing it.
    if (!MakeSong(file, c.codec))
        GTEST_SKIP() << "ffmpeg could not make " << c.name;
    TSong song = SongAt(file);
    // One call has two results: it returns the technical details and also fills the song's tags,
    // which the artist check at the end relies on.
    const TId3Extra extra = GetId3Extra(file, song, BuiltInTagReaders());
    EXPECT_TRUE(extra.Codec.startsWith(QString::fromUtf8(c.codecPrefix))) << extra.Codec.toStdString();
    EXPECT_EQ(extra.Channels, QString::fromUtf8(c.channels));
    // Where the encoder chooses, toInt gives 0 for text that is not a whole number, so the check
    // also demands a plain number without a unit.
    if (c.bitrate) // else the encoder's own choice
        EXPECT_EQ(extra.Bitrate, QString::fromUtf8(c.bitrate));
    else
        EXPECT_GT(extra.Bitrate.toInt(), 0);
    EXPECT_EQ(extra.TagVersion, c.tagVersion);
    EXPECT_EQ(extra.FileSize, QFileInfo(file).size());
    // The folder with its closing slash, not the full file name.
    EXPECT_EQ(extra.FilePath, dir.path() + "/");
    EXPECT_EQ(song.Artist, "Who");
}
INSTANTIATE_TEST_SUITE_P(
    Formats, FileDetails,
    ::testing::Values(
        ExtraCase{"a.opus",
                  {"-ac", "2", "-c:a", "libopus", "-metadata", "artist=Who"},
                  "Opus Codec (Lavf",
                  "2 channels (stereo)",
                  "",
                  1},
        ExtraCase{"a.ogg",
                  {"-ac", "1", "-c:a", "libvorbis", "-b:a", "128k", "-metadata", "artist=Who"},
                  "Ogg Codec (Lavf",
                  "1 channels (mono)",
                  "128000",
                  1},
        ExtraCase{"a.ogg",
                  {"-ac", "6", "-c:a", "libvorbis", "-metadata", "artist=Who"},
                  "Ogg Codec (",
                  "6 channels (multi channel)",
                  nullptr,
                  1},
        ExtraCase{"a.mp3",
                  {"-c:a", "libmp3lame", "-id3v2_version", "3", "-metadata", "artist=Who"},
                  "MPEG-1 layer 3",
                  "",
                  "",
                  3},
        ExtraCase{
            "a.flac", {"-ac", "2", "-c:a", "flac", "-metadata", "artist=Who"}, "Lavf", "Stereo", nullptr, 0}),
    CaseNamer([](const auto &c) { return c.name; }));

TEST(FileDetails, OggLyricsFallBackToUnsyncedFieldsJoinedByReturns) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/l.ogg";
    if (!MakeSong(file, {"-c:a", "libvorbis", "-metadata", "artist=Who"}))
        GTEST_SKIP() << "ffmpeg could not make the file";
    TOpusTag tag;
    ASSERT_EQ(tag.LoadFromFile(file), TOpusTag::kOk);
    // Adding the same name twice keeps both fields; the reader then joins them with a carriage
    // return in file order.
    tag.AddFrame("UNSYNCED LYRICS").SetAsText("first verse");
    tag.AddFrame("UNSYNCED LYRICS").SetAsText("second verse");
    ASSERT_EQ(tag.SaveToFile(file), TOpusTag::kOk);
    TSong song = SongAt(file);
    EXPECT_EQ(GetId3Extra(file, song, BuiltInTagReaders()).Lyrics, "first verse\rsecond verse");

    // The file still holds both unsynced fields when LYRICS is added, so the last check shows that
    // LYRICS replaces them rather than being joined to them.
    ASSERT_EQ(tag.LoadFromFile(file), TOpusTag::kOk);
    tag.AddFrame("LYRICS").SetAsText("the lyrics field");
    ASSERT_EQ(tag.SaveToFile(file), TOpusTag::kOk);
    EXPECT_EQ(GetId3Extra(file, song, BuiltInTagReaders()).Lyrics, "the lyrics field");
}

TEST(FileDetails, ApeTagVersionKeepsItsLowByte) {
    QTemporaryDir dir;
    const QString file = dir.path() + "/a.ape";
    {
        // The block closes the file, and so flushes it, before the tag is written to it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Filler without any audio header, so the codec name expected below cannot come from the
        // audio data.
        out.write(QByteArray(4096, 'x'));
    }
    TAPETag tag;
    tag.SetField("Artist", "Who");
    tag.SetField("Related", "https://related.example/");
    ASSERT_TRUE(tag.SaveToFile(file));
    TSong song = SongAt(file);
    const TId3Extra extra = GetId3Extra(file, song, BuiltInTagReaders());
    EXPECT_EQ(extra.Codec, "Monkey's Audio");
    // 2000 is 7 * 256 + 208, and only the remainder is kept.
    EXPECT_EQ(extra.TagVersion, 208); // 2000 & 0xFF
    EXPECT_EQ(extra.Related, "https://related.example/");
    EXPECT_EQ(song.Artist, "Who");
}

// One song record is passed through several files, as when the user steps from file to file. Tags
// must be replaced each time, even by nothing, while the rating, which no file here supplies, must
// survive.
TEST(FileDetails, NothingOfThePreviousFileStays) {
    QTemporaryDir dir;
    const QString flac = dir.path() + "/a.flac", mp3 = dir.path() + "/b.mp3", m4a = dir.path() + "/c.m4a";
    if (!MakeSong(flac, {"-c:a", "flac", "-metadata", "artist=Who", "-metadata", "title=Flac"}) ||
        !MakeSong(mp3, {"-c:a", "libmp3lame"}) || !MakeSong(m4a, {"-c:a", "aac"}))
        GTEST_SKIP() << "ffmpeg could not make the files";
    TSong fileSong = SongAt(flac);
    fileSong.Rating = 4;
    GetId3Extra(flac, fileSong, BuiltInTagReaders());
    ASSERT_EQ(fileSong.Title, "Flac");
    // This file was made without a title, so "Flac" has to be emptied rather than left standing.
    const TId3Extra mp3Extra = GetId3Extra(mp3, fileSong, BuiltInTagReaders());
    EXPECT_EQ(mp3Extra.Channels, "");
    EXPECT_EQ(mp3Extra.Bitrate, "");
    EXPECT_EQ(fileSong.Title, "");
    EXPECT_EQ(fileSong.Rating, 4);

    // The MP3 has just emptied the artist. Reading the FLAC again puts "Who" back, without which
    // the last check would pass whatever the MP4 reading did.
    GetId3Extra(flac, fileSong, BuiltInTagReaders());
    const TId3Extra m4aExtra = GetId3Extra(m4a, fileSong, BuiltInTagReaders());
    EXPECT_EQ(m4aExtra.TagVersion, 0);
    // The bitrate carries its unit here, unlike the Ogg case above with its bare "128000".
    EXPECT_TRUE(m4aExtra.Bitrate.endsWith(" kbps"));
    EXPECT_EQ(fileSong.Artist, "") << "an MP4 file shows no artist of the file before it";
}

TEST(FileDetails, DsdAndMissingFiles) {
    QTemporaryDir dir;
    const QString dff = dir.path() + "/a.dff";
    {
        QFile out(dff);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Four bytes hold no tags or stream details, yet the codec is named and the earlier artist
        // is cleared.
        out.write("FRM8");
    }
    TSong song = SongAt(dff);
    song.Artist = "Earlier";
    const TId3Extra extra = GetId3Extra(dff, song, BuiltInTagReaders());
    EXPECT_EQ(extra.Codec, "DSD");
    EXPECT_EQ(song.Artist, "");

    // Unlike a file without tags, a missing file leaves the song untouched and returns details
    // equal to a default record.
    TSong missing = SongAt(dir.path() + "/gone.mp3");
    missing.Artist = "Kept";
    EXPECT_EQ(GetId3Extra(dir.path() + "/gone.mp3", missing, BuiltInTagReaders()), TId3Extra{});
    EXPECT_EQ(missing.Artist, "Kept");
}

struct LabelCase {
    const char *file;
    // Zero means that the song is not playing, so its length is unknown to the labels.
    double playingSeconds;
    const char *bitrate, *tagVersion, *quality;
    bool writable;
};
class DetailsLabels : public ::testing::TestWithParam<LabelCase> {};
TEST_P(DetailsLabels, FollowTheFormatAndThePlayingSong) {
    const LabelCase &c = GetParam();
    TSong song = SongAt(QString("/m/") + c.file);
    TId3Extra extra;
    // Chosen for a round result: 7680000 bytes * 8 / 240 seconds is 256000 bits per second, the
    // "256 kbps" of the playing MP3. With 0 seconds nothing can be worked out, and "***" is shown.
    extra.FileSize = 7680000;
    extra.TagVersion = 3;
    // Shown unchanged for the other formats; the MP3 labels ignore it, and the channels below
    // likewise.
    extra.Bitrate = "900";
    extra.Channels = "Stereo";
    const SongDetailsLabels labels = DetailsLabelsFor(song, extra, c.playingSeconds);
    EXPECT_EQ(labels.Bitrate, c.bitrate);
    EXPECT_EQ(labels.TagVersion, c.tagVersion);
    EXPECT_EQ(labels.Quality, c.quality);
    EXPECT_EQ(labels.TagWritable, c.writable);
    EXPECT_EQ(labels.Size, "7680000");
    EXPECT_EQ(labels.Software, "Unknown Software");
}
// "a.Opus" is written with a capital to show that the extension's case does not matter.
INSTANTIATE_TEST_SUITE_P(Cases, DetailsLabels,
                         ::testing::Values(LabelCase{"a.mp3", 240, "256 kbps", "id3v2.3", "-", true},
                                           LabelCase{"a.mp3", 0, "***", "id3v2.3", "-", true},
                                           LabelCase{"a.flac", 240, "900", " ", "Stereo", true},
                                           LabelCase{"a.Opus", 0, "900", " ", "Stereo", true},
                                           LabelCase{"a.m4a", 0, "900", " ", "Stereo", false},
                                           LabelCase{"a.wav", 0, "900", " ", "Stereo", false}),
                         CaseNamer([](const auto &c) {
                             // The suffixes keep the names apart, as a.mp3 occurs twice and test
                             // names must be unique within a suite.
                             return std::string(c.file) + (c.playingSeconds > 0 ? "_playing" : "_stopped") +
                                    (c.writable ? "" : "_readonly");
                         }));

// 75 seconds are 1 minute and 15 seconds; a negative time is shown as zero.
TEST(DetailsLabels, TimesInMinutesAndSeconds) {
    EXPECT_EQ(MinutesSeconds(0), "00:00");
    EXPECT_EQ(MinutesSeconds(75), "01:15");
    EXPECT_EQ(MinutesSeconds(-3), "00:00");
}

} // namespace

} // namespace id3extra_test
