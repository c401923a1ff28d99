// Tests of the CUE sheets the file browser shows: the album and track rows read from a
// sheet, short and odd lines, long sheets, the sheet's file name and the jump maths.
#include "library/cuesheet.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <QDir>
#include <gtest/gtest.h>

namespace cuesheet_test {

namespace {

// Feeds cue text to the parser at three levels: ParseCue takes lines, ParseCueBytes takes raw
// bytes and can report damage, and ReadCueSheet looks for the sheet beside an audio file. The byte
// cases go on through CueTracksOfFile, which picks the tracks that belong to one audio file, and
// their rows are compared as joined text. The last suite chains CueStartSeconds and CaptionSeconds
// into CueJumpFraction, so a wrong conversion from text to seconds shows up there as a wrong
// fraction.
const QStringList kSheet{"REM GENRE \"Rock\"",     "REM DATE 1999",        "PERFORMER \"Band\"",
                         "TITLE \"Album\"",        "FILE \"album.flac\" WAVE", "  TRACK 01 AUDIO",
                         "    TITLE \"First\"",    "    PERFORMER \"Band\"", "    INDEX 01 00:00:00",
                         "  TRACK 02 AUDIO",       "    TITLE \"Second\"",   "    PERFORMER \"Band\"",
                         "    INDEX 00 03:58:12",  "    INDEX 01 04:01:37"};

TEST(CueSheet, ReadsAlbumAndTracksWithTheLastIndexOfEach) {
    const TCueSheet sheet = ParseCue(kSheet);
    EXPECT_EQ(sheet.Album, "Album");
    // A wrong count has to stop the test here, because the indexing below would otherwise run past
    // the end.
    ASSERT_EQ(sheet.Tracks.size(), 2u);
    EXPECT_EQ(sheet.Tracks[0].Title, "First");
    EXPECT_EQ(sheet.Tracks[0].Start, "00:00");
    EXPECT_EQ(sheet.Tracks[1].Performer, "Band");
    EXPECT_EQ(sheet.Tracks[1].Title, "Second");
    // Track 2 has INDEX 00 at 03:58:12 and then INDEX 01 at 04:01:37. The later line wins and its
    // last field is dropped, which leaves 04:01.
    EXPECT_EQ(sheet.Tracks[1].Start, "04:01");
}

TEST(CueSheet, HeaderFormsAndSheetsWithoutAFileLine) {
    const TCueSheet titleFirst = ParseCue({"REM X", "TITLE \"Live\"", "FILE \"a.wav\" WAVE", "TRACK 01 AUDIO"});
    EXPECT_EQ(titleFirst.Album, "Live");
    EXPECT_EQ(titleFirst.Tracks.size(), 1u);
    // TITLE belongs to whatever is open when it comes: here a track has begun, so it names the
    // track and the album stays empty.
    const TCueSheet fileFirst = ParseCue({"FILE \"a.wav\" WAVE", "TRACK 01 AUDIO", "TITLE \"Only\""});
    EXPECT_EQ(fileFirst.Album, "");
    ASSERT_EQ(fileFirst.Tracks.size(), 1u);
    EXPECT_EQ(fileFirst.Tracks[0].Title, "Only");
    // Without a FILE line no track is made, even from a complete TRACK and INDEX pair, but the
    // title above them is still the album's.
    const TCueSheet noFile = ParseCue({"TITLE \"Lost\"", "TRACK 01 AUDIO", "INDEX 01 00:00:00"});
    EXPECT_EQ(noFile.Album, "Lost");
    EXPECT_TRUE(noFile.Tracks.empty());
}

TEST(CueSheet, ShortAndOddLinesLeaveTheirFieldEmpty) {
    // The TITLE between FILE and the first TRACK goes nowhere: neither the album nor a track takes
    // it. A lone quote mark counts as an empty value.
    const TCueSheet sheet = ParseCue({"TITLE ", "FILE \"a.wav\" WAVE", "TITLE \"before any track\"", "TRACK 01",
                                      "TITLE \"", "PERFORMER \"", "INDEX", "INDEX ", "INDEX 01 ", "TRACK 02",
                                      "INDEX 01 1:2"});
    EXPECT_EQ(sheet.Album, "");
    ASSERT_EQ(sheet.Tracks.size(), 2u);
    EXPECT_EQ(sheet.Tracks[0].Title, "");
    EXPECT_EQ(sheet.Tracks[0].Performer, "");
    EXPECT_EQ(sheet.Tracks[0].Start, "");
    // "1:2" has two fields where a time needs three, so Start stays empty rather than holding part
    // of a time.
    EXPECT_EQ(sheet.Tracks[1].Start, "");
}

TEST(CueSheet, TracksPastTheLastACdHoldsAreLeftOut) {
    QStringList lines{"FILE \"a.wav\" WAVE"};
    for (int n = 1; n <= 300; ++n)
        lines << QString("TRACK %1 AUDIO").arg(n) << QString("TITLE \"T%1\"").arg(n);
    const TCueSheet sheet = ParseCue(lines);
    // The cap keeps the first tracks and drops the later ones: of 300 tracks, T1 to T99 remain.
    ASSERT_EQ(static_cast<int>(sheet.Tracks.size()), kMaxCueTracks);
    EXPECT_EQ(sheet.Tracks.front().Title, "T1");
    EXPECT_EQ(sheet.Tracks.back().Title, "T99");
}

TEST(CueSheetFile, IsTheAudioFileWithACueExtensionInItsOwnLetterCase) {
    EXPECT_EQ(CuePathFor("/m/album.flac"), "/m/album.cue");
    // The dot in the folder name "/m.d" does not start an extension. The file name has none, so
    // ".cue" is appended instead of replacing something.
    EXPECT_EQ(CuePathFor("/m.d/noext"), "/m.d/noext.cue");
    QTemporaryDir dir;
    ASSERT_TRUE(WriteBytes(dir.path() + "/Album.cue", "FILE \"a\" WAVE\nTRACK 01 AUDIO\n"));
    // Only "Album.cue" exists at this point, and it must not be found for "album.flac". This holds
    // only on a file system that tells letter case apart.
    EXPECT_FALSE(ReadCueSheet(dir.path() + "/album.flac").has_value());
    ASSERT_TRUE(WriteBytes(dir.path() + "/album.cue", "FILE \"a\" WAVE\r\nTRACK 01 AUDIO\r\n"));
    const auto sheet = ReadCueSheet(dir.path() + "/album.flac");
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->Tracks.size(), 1u);
}

// Sheets as other programs write them: what the grid would show for the file "album.flac".
struct SheetCase {
    const char *Name;
    QByteArray Bytes;
    QString Album;
    QStringList Rows; // per track: "performer|title|start"
    // When set, the test checks only that Damage has a text and then returns, so such cases leave
    // Album and Rows empty.
    bool Damaged = false;
};
class CueSheetForms : public ::testing::TestWithParam<SheetCase> {};
TEST_P(CueSheetForms, ReadAsTheFormatDefinesThem) {
    const SheetCase &c = GetParam();
    const TCueSheet sheet = ParseCueBytes(c.Bytes);
    EXPECT_EQ(!sheet.Damage.isEmpty(), c.Damaged) << sheet.Damage.toStdString();
    if (c.Damaged)
        return;
    EXPECT_EQ(sheet.Album, c.Album);
    QStringList rows;
    // The sheets name the bare file "album.flac", while the path asked for has a folder in front,
    // so the match goes by file name.
    for (const TCueTrack &track : CueTracksOfFile(sheet, "/m/album.flac"))
        rows << track.Performer + "|" + track.Title + "|" + track.Start;
    EXPECT_EQ(rows, c.Rows);
}
// Missing track fields are filled from the disc: in DiscPerformer track 1 takes "Band" as
// performer, and track 2, without a title, takes "Live". Latin1 holds bytes that are not valid
// UTF-8 and are read as Latin-1 instead. In TwoFiles track 1 belongs to intro.flac and gives no
// row. Binary passes its length, 13, because the zero bytes inside would otherwise end the array
// early.
INSTANTIATE_TEST_SUITE_P(
    Sheets, CueSheetForms,
    ::testing::Values(
        SheetCase{"Unquoted", "TITLE Odes\nFILE album.flac WAVE\nTRACK 01 AUDIO\nTITLE Ode\nINDEX 01 00:00:00\n",
                  "Odes", {"|Ode|00:00"}},
        SheetCase{"Latin1", "TITLE \"Caf\xe9\"\nFILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"D\xe9j\xe0\"\n"
                            "PERFORMER \"Bj\xf6rk\"\nINDEX 01 00:00:00\n",
                  "Caf\u00e9", {"Bj\u00f6rk|D\u00e9j\u00e0|00:00"}},
        SheetCase{"Utf8WithMark", "\xef\xbb\xbfTITLE \"Caf\xc3\xa9\"\nFILE \"album.flac\" WAVE\nTRACK 01 AUDIO\n"
                                  "INDEX 01 00:00:00\n",
                  "Caf\u00e9", {"|Caf\u00e9|00:00"}},
        SheetCase{"TrailingBlanks", "TITLE \"Album\"  \r\nFILE \"album.flac\" WAVE \r\n  TRACK 01 AUDIO \r\n"
                                    "    TITLE \"Second\"   \r\n    INDEX 01 00:10:00  \t\r\n",
                  "Album", {"|Second|00:10"}},
        SheetCase{"DiscPerformer", "PERFORMER \"Band\"\nTITLE \"Live\"\nFILE \"album.flac\" WAVE\n"
                                   "TRACK 01 AUDIO\nTITLE \"One\"\nINDEX 01 00:00:00\n"
                                   "TRACK 02 AUDIO\nPERFORMER \"Guest\"\nINDEX 00 03:58:12\nINDEX 01 04:01:37\n",
                  "Live", {"Band|One|00:00", "Guest|Live|04:01"}},
        SheetCase{"TwoFiles", "TITLE \"Set\"\nFILE \"intro.flac\" WAVE\nTRACK 01 AUDIO\nTITLE \"Intro\"\n"
                              "INDEX 01 00:00:00\nFILE \"album.flac\" WAVE\nTRACK 02 AUDIO\nTITLE \"Main\"\n"
                              "INDEX 01 00:00:00\nTRACK 03 AUDIO\nTITLE \"Coda\"\nINDEX 01 05:00:00\n",
                  "Set", {"|Main|00:00", "|Coda|05:00"}},
        SheetCase{"NoTrackStart", "FILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\n",
                  "", {}, true},
        SheetCase{"BadTime", "FILE \"album.flac\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:1", "", {}, true},
        SheetCase{"TrackWithoutFile", "TITLE \"x\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n", "", {}, true},
        SheetCase{"Binary", QByteArray("fLaC\0\0\x22\x10TRACK", 13), "", {}, true}),
    [](const auto &info) { return std::string(info.param.Name); });

struct JumpCase {
    const char *Start, *Length;
    double Fraction; // negative: no jump
};
class CueJump : public ::testing::TestWithParam<JumpCase> {};
// The half second is added to the start before dividing by the length: 10:00 in a 40:00 file gives
// 600.5 / 2400. Minutes may pass 59 in a start, so 115:00 is 6900 seconds, while the length
// 2:00:00 is read with hours as 7200. A length of zero gives no fraction.
TEST_P(CueJump, GoesHalfASecondIntoTheTrack) {
    const JumpCase &c = GetParam();
    const auto fraction = CueJumpFraction(CueStartSeconds(c.Start), CaptionSeconds(c.Length));
    if (c.Fraction < 0) {
        EXPECT_FALSE(fraction.has_value());
        return;
    }
    ASSERT_TRUE(fraction.has_value());
    EXPECT_DOUBLE_EQ(*fraction, c.Fraction);
}
INSTANTIATE_TEST_SUITE_P(Cue, CueJump,
                         ::testing::Values(JumpCase{"10:00", "40:00", 600.5 / 2400},
                                           JumpCase{"115:00", "2:00:00", 6900.5 / 7200},
                                           JumpCase{"00:00", "00:00", -1}),
                         CaseNamer([](const auto &c) { return std::string(c.Start) + "_of_" + c.Length; }));

} // namespace

} // namespace cuesheet_test
