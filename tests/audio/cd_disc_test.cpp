// The CD drive read from a BIN/CUE image: tracks, lengths, ids, CD-Text and the PCM of
// the track streams, which must be the image's sectors byte for byte.
#include "audio/cd/cddisc.h"
#include "cd_fixture.h"
#include "support/casename.h"
#include "support/tempdir.h"

#include <algorithm>

#include <cstring>
#include <memory>

namespace cd_disc_test {

using namespace Audio;
using CdFixture::kSectorBytes;
using CdFixture::kTrackSectors;

namespace {

// The tests share the fixture's disc image of three audio tracks and one data track, at indexes 0
// to 3, and its temporary directory. Tests that need another disc point the drive at a different
// cue file.
class CdImageTest : public CdFixture::EngineSuite {};

// The CD database id as the database defines it, written out again here from the
// sector counts of the image alone.
std::string IndependentCddbText() {
    // Positions start at 150 sectors, two seconds into the disc. The starts 150, 525, 1050 and
    // 1350 are seconds 2, 7, 14 and 18, whose digits add up to 2 + 7 + 5 + 9 = 23.
    int lba = 150, digitSum = 0;
    std::string offsets;
    for (int sectors : kTrackSectors) {
        for (int seconds = lba / 75; seconds > 0; seconds /= 10)
            digitSum += seconds % 10;
        offsets += " " + std::to_string(lba);
        lba += sectors;
    }
    const int total = lba / 75, playing = total - 150 / 75;
    char id[9];
    // The digit sum goes in the top byte, the playing time in the middle two and the track count
    // in the lowest. With 23, 20 - 2 = 18 seconds and 4 tracks this gives 17001204 in hex.
    std::snprintf(id, sizeof id, "%08x", static_cast<unsigned>((digitSum % 255) << 24 | playing << 8 | 4));
    return std::string(id) + " 4" + offsets + " " + std::to_string(total);
}

// Each NUL ends a text, so the second NUL of the closing pair yields one empty text: "A\0B\0\0"
// becomes "A", "B" and "". The loop then stops because start has reached the size.
std::vector<std::string> SplitTexts(const std::string &packed) {
    std::vector<std::string> texts;
    size_t start = 0;
    while (start < packed.size()) {
        size_t end = packed.find('\0', start);
        texts.push_back(packed.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return texts;
}

// Samples are 16 bits wide, hence two bytes each. The QByteArray makes its own copy, so the local
// buffer may go.
QByteArray ReadAllBytes(Handle stream) {
    Fixture::Pcm pcm = Fixture::ReadAll(stream);
    return QByteArray(reinterpret_cast<const char *>(pcm.data()), qsizetype(pcm.size() * 2));
}

TEST_F(CdImageTest, TracksAndLengthsComeFromTheTableOfContents) {
    EXPECT_EQ(CdGetTracks(0), 4);
    // The loop stops before index 3, the data track, which is in the track count but has no audio
    // length.
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(CdGetTrackLength(0, t), int64_t(kTrackSectors[t]) * kSectorBytes) << "track " << t;
    EXPECT_EQ(CdGetTrackLength(0, 3), -1) << "a data track has no audio length";
    // The error code is read directly after the failed call, before another call can replace it.
    EXPECT_EQ(ErrorGetCode(), Error::NotAudio);
    EXPECT_EQ(CdGetTrackLength(0, 4), -1);
    EXPECT_EQ(CdGetTrackLength(0, -1), -1);
    EXPECT_EQ(CdGetTracks(1), -1) << "only drive 0 exists";
}

TEST_F(CdImageTest, IdsGiveCatalogueNumberAndCddbQueryText) {
    EXPECT_EQ(CdGetID(0, CdId::Upc).value_or("?"), "0123456789012");
    const std::string cddb = CdGetID(0, CdId::Cddb).value_or("?");
    // The literal pins the text that the CDDB queries are built from, and the next line checks it
    // against a separate calculation, so a shared mistake in one of them shows.
    EXPECT_EQ(cddb, "17001204 4 150 525 1050 1350 20");
    EXPECT_EQ(cddb, IndependentCddbText());
    EXPECT_FALSE(CdGetID(0, 3).has_value()) << "an unknown id kind";
}

TEST_F(CdImageTest, CdTextListsTitlesAndPerformersEndedByAnEmptyText) {
    auto info = CdGetInfo(0);
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->CdText);
    auto packed = CdGetID(0, CdId::Text);
    ASSERT_TRUE(packed.has_value());
    // Without at least two characters, the subtraction in the next check would wrap around and
    // substr would throw.
    ASSERT_GE(packed->size(), 2u);
    // The length is given because a string built from the literal alone would stop at the first
    // NUL and be empty.
    EXPECT_EQ(packed->substr(packed->size() - 2), std::string("\0\0", 2));
    // Index 0 stands for the disc and the tracks count from 1. The second track has no performer,
    // so its line is left out rather than listed empty.
    EXPECT_EQ(SplitTexts(*packed),
              (std::vector<std::string>{"TITLE0=Disc Title", "PERFORMER0=Disc Artist", "TITLE1=First",
                                        "PERFORMER1=Artist One", "TITLE2=Second", "TITLE3=Third",
                                        "PERFORMER3=Artist Three", ""}));

    ASSERT_TRUE(CdSetDrive(plain.cue.toStdString()));
    EXPECT_EQ(CdGetTracks(0), 4);
    EXPECT_FALSE(CdGetID(0, CdId::Text).has_value()) << "a disc without CD-Text gives no list";
}

TEST_F(CdImageTest, Latin1CdTextBecomesUtf8) {
    CdFixture::Image latin;
    ASSERT_TRUE(CdFixture::MakeImage(*dir, "latin", true, &latin, &image));
    QByteArray cue = ReadBytes(latin.cue);
    // A lone E9 byte is not valid UTF-8 and must be read as Latin-1, while C3 B1 in the next title
    // already is UTF-8 and must not be converted twice. Both stand in one cue file, so the choice
    // has to be made for each text, not for the whole file.
    cue.replace("\"First\"", "\"Caf\xe9\"");
    cue.replace("\"Second\"", "\"Se\xc3\xb1or\"");
    // The edited cue must be on disk before the drive is pointed at it.
    ASSERT_TRUE(WriteBytes(latin.cue, cue));
    ASSERT_TRUE(CdSetDrive(latin.cue.toStdString()));
    const auto texts = SplitTexts(CdGetID(0, CdId::Text).value_or(""));
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TITLE1=Caf\xc3\xa9"), texts.end())
        << "Latin-1 converted";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "TITLE2=Se\xc3\xb1or"), texts.end()) << "UTF-8 kept";
}

TEST(CdSessionGap, LastAudioTrackOfAnEnhancedCdLosesTheGapBeforeTheDataSession) {
    // An enhanced CD: audio, then the data session 11400 sectors after the audio ends.
    CdToc toc;
    // Each entry gives number, first sector, length and whether it is audio. Track 2 ends at
    // 50000, exactly where the data track begins, so its listed length includes the gap and
    // shrinks to 30000 - 11400 = 18600 sectors.
    toc.Tracks = {{1, 0, 20000, true}, {2, 20000, 30000, true}, {3, 50000, 5000, false}};
    toc.LeadOutLsn = 55000;
    EXPECT_EQ(CdTrackAudioSectors(toc, 0, 50000), 20000) << "not before the data track";
    EXPECT_EQ(CdTrackAudioSectors(toc, 1, 50000), 30000 - 11400);
    EXPECT_EQ(CdTrackAudioSectors(toc, 2, 50000), 5000);
    EXPECT_EQ(CdTrackAudioSectors(toc, 1, 0), 30000) << "a single-session disc keeps its lengths";
}

// Setting the drive succeeds even though the file does not exist; the failure appears only when
// the disc is used, as -1, no value or a zero handle.
TEST_F(CdImageTest, MissingDriveFailsQuietly) {
    ASSERT_TRUE(CdSetDrive(dir->filePath("nothing.cue").toStdString()));
    EXPECT_EQ(CdGetTracks(0), -1);
    EXPECT_FALSE(CdGetInfo(0).has_value());
    EXPECT_EQ(CdGetTrackLength(0, 0), -1);
    EXPECT_FALSE(CdGetID(0, CdId::Cddb).has_value());
    EXPECT_EQ(CdStreamCreate(0, 0, Flag::Decode), 0u);
}

// The parameter is a track index from 0; only the three audio tracks are used, since the data
// track has no PCM to compare.
class CdTrackPcm : public CdImageTest, public ::testing::WithParamInterface<int> {};

TEST_P(CdTrackPcm, DecodeStreamGivesTheImageSectors) {
    const int track = GetParam();
    Handle stream = CdStreamCreate(0, track, Flag::Decode);
    ASSERT_NE(stream, 0u);
    auto info = ChannelGetInfo(stream);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Channels, 2u);
    EXPECT_EQ(info->Frequency, 44100u);
    EXPECT_EQ(info->Flags & Flag::Sample8Bits, 0u);
    float rate = 0;
    EXPECT_TRUE(ChannelGetAttribute(stream, Attribute::Frequency, &rate));
    EXPECT_EQ(rate, 44100.0f);
    EXPECT_EQ(ChannelGetLength(stream), int64_t(kTrackSectors[track]) * kSectorBytes);
    // A decode stream counts as playing without ChannelPlay, until its data has been read to the
    // end.
    EXPECT_EQ(ChannelIsActive(stream), ActiveState::Playing);

    const QByteArray pcm = ReadAllBytes(stream);
    EXPECT_EQ(pcm.size(), qsizetype(kTrackSectors[track]) * kSectorBytes);
    EXPECT_TRUE(pcm == image.Track(track)) << "the PCM differs from the image";
    EXPECT_EQ(ChannelGetPosition(stream), ChannelGetLength(stream)) << "the rip progress reaches 100 %";
    EXPECT_EQ(ChannelIsActive(stream), ActiveState::Stopped);
    char byte[4];
    // At the end a read gives -1, not 0, so a reading loop must take a negative count as its stop.
    EXPECT_EQ(ChannelGetData(stream, byte, sizeof byte), -1);
    EXPECT_TRUE(StreamFree(stream));
}

TEST_P(CdTrackPcm, SeekLandsOnTheExactFrame) {
    const int track = GetParam();
    Handle stream = CdStreamCreate(0, track, Flag::Decode);
    ASSERT_NE(stream, 0u);
    // Inside a sector, across a sector end, and the last frame.
    const int64_t frames = int64_t(kTrackSectors[track]) * 588;
    // From frame 58799, the last of sector 99, a read of 600 frames takes 1 frame there, all 588
    // of sector 100 and 11 of sector 101.
    for (int64_t frame : {int64_t(1000), int64_t(588 * 100 - 1), frames - 1}) {
        // The 3 extra bytes point into the middle of a frame; the position must be rounded down to
        // its start, or the channels would be out of step.
        ASSERT_TRUE(ChannelSetPosition(stream, frame * 4 + 3)) << frame;
        EXPECT_EQ(ChannelGetPosition(stream), frame * 4);
        char got[4 * 600];
        const int32_t read = ChannelGetData(stream, got, sizeof got);
        // From the last frame only 4 bytes are left, so the read must come back short instead of
        // padded.
        const int64_t want = std::min<int64_t>(600, frames - frame) * 4;
        ASSERT_EQ(read, want);
        EXPECT_TRUE(QByteArray(got, read) == image.Track(track).mid(qsizetype(frame * 4), read)) << frame;
    }
    EXPECT_FALSE(ChannelSetPosition(stream, frames * 4)) << "the end of the track is refused";
}

INSTANTIATE_TEST_SUITE_P(Tracks, CdTrackPcm, ::testing::Values(0, 1, 2),
                         CaseNamer([](const auto &c) { return "track" + CaseText(c); }));

// A data track still gives a valid handle, to a stream of length 0 with the usual CD format,
// whereas a track or drive that does not exist gives handle 0. Callers cannot tell an unreadable
// track by the handle alone.
TEST_F(CdImageTest, UnreadableTrackGivesAStreamThatEndsAtOnce) {
    Handle stream = CdStreamCreate(0, 3, Flag::Decode);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(ChannelIsActive(stream), ActiveState::Stopped);
    EXPECT_EQ(ChannelGetLength(stream), 0);
    auto info = ChannelGetInfo(stream);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Channels, 2u);
    EXPECT_EQ(info->Frequency, 44100u);
    char block[16];
    EXPECT_EQ(ChannelGetData(stream, block, sizeof block), -1);

    Handle played = CdStreamCreate(0, 3, 0);
    ASSERT_NE(played, 0u);
    ChannelPlay(played, false);
    AdvanceNullClock(100);
    EXPECT_EQ(ChannelIsActive(played), ActiveState::Stopped);

    EXPECT_EQ(CdStreamCreate(0, 4, Flag::Decode), 0u) << "no such track";
    EXPECT_EQ(CdStreamCreate(0, -1, Flag::Decode), 0u);
    EXPECT_EQ(CdStreamCreate(1, 0, Flag::Decode), 0u) << "no such drive";
}

// The handle of the first stream goes stale without being freed by its owner. Its length is then
// -1 and StreamFree refuses it, so code holding an older CD handle must expect this.
TEST_F(CdImageTest, NewCdStreamFreesTheOneBefore) {
    Handle first = CdStreamCreate(0, 0, 0);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(ChannelPlay(first, false));
    Handle second = CdStreamCreate(0, 1, 0);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(ChannelGetLength(first), -1) << "the earlier stream is gone";
    EXPECT_EQ(ChannelIsActive(first), ActiveState::Stopped);
    EXPECT_FALSE(StreamFree(first));
    EXPECT_EQ(ChannelGetLength(second), int64_t(kTrackSectors[1]) * kSectorBytes);
}

TEST_F(CdImageTest, PlayedTrackSoundsAsTheImageAndStopsAtItsEnd) {
    Handle stream = CdStreamCreate(0, 2, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(ChannelPlay(stream, false));
    std::vector<int16_t> out;
    ASSERT_TRUE(AdvanceNullClock(1000, &out));
    // Dividing by 4 gives frames, and the whole-number division by 4096 allows for coarse steps:
    // 44100 / 4096 is 10, so frames 40960 to 45055 all pass.
    EXPECT_EQ(ChannelGetPosition(stream) / 4 / 4096, 44100 / 4096) << "heard position near 1 s";
    // Track 2 has 300 sectors, four seconds, so five seconds of clock in total run past its end.
    // The output of both calls has to stand in one vector, as the comparison starts at the first
    // sample.
    ASSERT_TRUE(AdvanceNullClock(4000, &out));
    EXPECT_EQ(ChannelIsActive(stream), ActiveState::Stopped);
    const QByteArray track = image.Track(2);
    ASSERT_GE(qsizetype(out.size() * 2), track.size());
    // Only the track's own length is compared; what the clock produced after its end is ignored.
    EXPECT_TRUE(QByteArray(reinterpret_cast<const char *>(out.data()), track.size()) == track);

    // Not auto-freed: stopped, it stays, and plays again from the start.
    EXPECT_EQ(ChannelGetLength(stream), track.size());
    ASSERT_TRUE(ChannelPlay(stream, true));
    EXPECT_EQ(ChannelIsActive(stream), ActiveState::Playing);
}

} // namespace

} // namespace cd_disc_test
