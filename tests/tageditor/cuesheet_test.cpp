// The CUE sheet beside a song: read in its three parts, written back with quotes that
// always close, under a name that never replaces the sheet read.
#include "support/tempdir.h"
#include "tageditor/cuesheet.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cuesheet_test {

namespace {

// TITLE and PERFORMER occur both before the FILE line and inside the tracks, so their position
// decides whether they belong to the album or to a track. The second track has two INDEX lines,
// which lets the tests see which one gives its time.
const QStringList kSheet = {
    "REM GENRE \"Rock\"",       "REM DATE 1999",       "PERFORMER \"The Band\"", "TITLE \"Album\"",
    "FILE \"album.wav\" WAVE",  "  TRACK 01 AUDIO",    "    TITLE \"First\"",    "    PERFORMER \"Ann\"",
    "    INDEX 01 00:00:00",    "  TRACK 02 AUDIO",    "    TITLE \"Second\"",   "    PERFORMER \"Bob\"",
    "    INDEX 00 03:23:00",    "    INDEX 01 03:25:40"};

TEST(CueSheet, ReadsHeaderAlbumAndTracks) {
    const TCueSheet sheet = ParseCueSheet(kSheet);
    EXPECT_EQ(sheet.Genre, "Rock");
    EXPECT_EQ(sheet.Year, "1999");
    EXPECT_EQ(sheet.Album, "Album");
    ASSERT_EQ(sheet.Tracks.size(), 2u);
    EXPECT_EQ(sheet.Tracks[0].Title, "First");
    EXPECT_EQ(sheet.Tracks[0].Performer, "Ann");
    EXPECT_EQ(sheet.Tracks[0].Time, "00:00");
    EXPECT_EQ(sheet.Tracks[1].Title, "Second");
    EXPECT_EQ(sheet.Tracks[1].Performer, "Bob");
    // In a CUE sheet INDEX 00 marks the gap before a track and INDEX 01 its start, so keeping the
    // first index would give 03:23 here.
    EXPECT_EQ(sheet.Tracks[1].Time, "03:25") << "the frames are dropped, the last index counts";
}

TEST(CueSheet, WindowsLineEndsReadTheSame) {
    QStringList crlf;
    // This is what splitting a CR LF file at line feeds leaves. A carriage return that stayed
    // would follow the closing quote and end up in the way of the quoted texts.
    for (const QString &line : kSheet)
        crlf << line + "\r";
    const TCueSheet sheet = ParseCueSheet(crlf);
    EXPECT_EQ(sheet.Genre, "Rock");
    EXPECT_EQ(sheet.Album, "Album");
    ASSERT_EQ(sheet.Tracks.size(), 2u);
    EXPECT_EQ(sheet.Tracks[1].Title, "Second");
}

TEST(CueSheet, WithoutFileLineTheAlbumIsReadAndNoTracks) {
    // The FILE line opens the track part, so without it the TRACK line adds nothing. The sheet has
    // no genre line either, which HasGenre reports.
    const TCueSheet sheet = ParseCueSheet({"REM DATE 2001", "TITLE \"Lonely\"", "  TRACK 01 AUDIO"});
    EXPECT_FALSE(sheet.HasFileLine);
    EXPECT_EQ(sheet.Album, "Lonely");
    EXPECT_TRUE(sheet.Tracks.empty());
    EXPECT_FALSE(sheet.HasGenre);
}

TEST(CueSheet, ASheetStartingWithItsTitleKeepsTheAlbum) {
    const TCueSheet sheet = ParseCueSheet({"TITLE \"Album\"", "FILE \"a.wav\" WAVE", "  TRACK 01 AUDIO"});
    EXPECT_EQ(sheet.Album, "Album");
    EXPECT_EQ(sheet.Tracks.size(), 1u);
}

// The limit itself is accepted, but one track more empties the whole list instead of cutting it. A
// caller has to look at TooManyTracks to tell such a sheet from one without tracks.
TEST(CueSheet, MoreTracksThanTheGridKeepsAreRefused) {
    QStringList lines = {"FILE \"a.wav\" WAVE"};
    for (int t = 1; t <= kMaxCueTracks; ++t)
        lines << QString("  TRACK %1 AUDIO").arg(t);
    EXPECT_EQ(ParseCueSheet(lines).Tracks.size(), size_t(kMaxCueTracks));
    lines << "  TRACK 255 AUDIO";
    const TCueSheet sheet = ParseCueSheet(lines);
    EXPECT_TRUE(sheet.TooManyTracks);
    EXPECT_TRUE(sheet.Tracks.empty());
}

TEST(CueSheet, WritesTheLinesInOrderWithLineFeeds) {
    // The values are positional, so they depend on the field order of TCueWriteInput. A track
    // takes its performer first, then title and time, while the sheet is written with the title
    // first.
    TCueWriteInput input{"Rock", "1999", "Vyk Music Player <https://vyk.example>", "The Band", "Album", "song.MP3",
                         {{"Ann", "First", "00:00"}, {"Bob", "Say \"hi\"", "03:25"}}};
    // Double quotes inside a text become single ones, as they would otherwise end the quoted field
    // early. The times gain a frame part of 00, and the file type is WAVE even for an MP3.
    EXPECT_EQ(QString::fromUtf8(FormatCueSheet(input)),
              "REM GENRE \"Rock\"\n"
              "REM DATE 1999\n"
              "REM COMMENT \"Vyk Music Player <https://vyk.example>\"\n"
              "PERFORMER \"The Band\"\n"
              "TITLE \"Album\"\n"
              "FILE \"song.MP3\" WAVE\n"
              "  TRACK 01 AUDIO\n"
              "    TITLE \"First\"\n"
              "    PERFORMER \"Ann\"\n"
              "    INDEX 01 00:00:00\n"
              "  TRACK 02 AUDIO\n"
              "    TITLE \"Say 'hi'\"\n"
              "    PERFORMER \"Bob\"\n"
              "    INDEX 01 03:25:00\n");
}

TEST(CueSheet, TrackHundredGetsThreeDigitsAndTheSheetReadsBack) {
    TCueWriteInput input;
    input.AudioFile = "a.flac";
    // Two digits are the least width, not a fixed one: 9 is written as 09 and 100 as 100.
    for (int t = 1; t <= 100; ++t)
        input.Tracks.push_back({"P", QString("T%1").arg(t), "01:02"});
    const QString text = QString::fromUtf8(FormatCueSheet(input));
    EXPECT_TRUE(text.contains("  TRACK 100 AUDIO\n"));
    EXPECT_TRUE(text.contains("  TRACK 09 AUDIO\n"));
    // The text ends in a line feed, so the split yields an empty last line that the parser has to
    // accept.
    const TCueSheet back = ParseCueSheet(text.split('\n'));
    ASSERT_EQ(back.Tracks.size(), 100u);
    EXPECT_EQ(back.Tracks[99].Title, "T100");
    EXPECT_EQ(back.Tracks[99].Time, "01:02");
}

TEST(CueSheet, TheWrittenSheetNeverReplacesTheReadOne) {
    // The folder is put in front as it is, so it must end in a slash. Only the extension is
    // exchanged; a name without one gets .cue added.
    EXPECT_EQ(CueFileFor("/m/", "song.flac"), "/m/song.cue");
    EXPECT_EQ(CueWriteFileFor("/m/", "song.flac"), "/m/song.cue2");
    EXPECT_EQ(CueFileFor("/m/", "no extension"), "/m/no extension.cue");

    QTemporaryDir dir;
    const QString read = dir.path() + "/song.cue";
    ASSERT_TRUE(WriteBytes(read, kSheet.join('\n').toUtf8()));
    // The year differs from the one in song.cue, so had the write landed on the sheet to be read,
    // the year below would be 2.
    ASSERT_TRUE(WriteCueFile(CueWriteFileFor(dir.path() + "/", "song.flac"), "REM DATE 2\n"));
    TCueSheet sheet;
    ASSERT_TRUE(ReadCueFile(read, sheet));
    EXPECT_EQ(sheet.Year, "1999");
    EXPECT_FALSE(ReadCueFile(dir.path() + "/missing.cue", sheet));
    // The writer does not create missing folders; it reports failure.
    EXPECT_FALSE(WriteCueFile(dir.path() + "/no/such/folder/x.cue2", "x"));
}

} // namespace

} // namespace cuesheet_test
