// A disc whose sectors cannot be read from some place on (a scratch, an image cut short
// while it plays): the track stream gives what was read exactly, silence in place of the
// rest, and goes on to the track's own end, also after a seek into the damage.
#include "cd_fixture.h"

#include <unistd.h>

namespace cd_damage_test {

using namespace Audio;
using CdFixture::kSectorBytes;
using CdFixture::kTrackSectors;

namespace {

constexpr int kTrack = 1;  // 7 seconds
constexpr int kFrameBytes = 4;
constexpr int kSectorFrames = kSectorBytes / kFrameBytes;

struct DamageCase {
    const char *name;
    qsizetype damageAt;  // bytes into the track from which nothing can be read
    int64_t seekFrame;   // where reading starts
};

void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }

class DamagedDisc : public CdFixture::EngineSuite, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDisc, UnreadableSectorsAreSilenceInTheirPlaceToTheTracksEnd) {
    const DamageCase &c = GetParam();
    CdFixture::Image damaged;
    const QString name = QString("damaged") + c.name;
    ASSERT_TRUE(CdFixture::MakeImage(*dir, name, false, &damaged, &image));
    ASSERT_TRUE(CdSetDrive(damaged.cue.toStdString()));
    const Handle stream = CdStreamCreate(0, kTrack, Flag::Decode);
    ASSERT_NE(stream, 0u);
    const int64_t length = ChannelGetLength(stream);
    ASSERT_EQ(length, int64_t(kTrackSectors[kTrack]) * kSectorBytes);
    // The stream is open: from now on the sectors from the damage on cannot be read.
    const QByteArray bin = dir->filePath(name + ".bin").toLocal8Bit();
    ASSERT_EQ(::truncate(bin.constData(), damaged.Offset(kTrack) + c.damageAt), 0);
    if (c.seekFrame > 0) {
        ASSERT_TRUE(ChannelSetPosition(stream, c.seekFrame * kFrameBytes));
    }

    const Fixture::Pcm heard = Fixture::ReadAll(stream);
    EXPECT_EQ(int64_t(heard.size()) * 2 + c.seekFrame * kFrameBytes, length) << "the track ends at its own end";
    EXPECT_EQ(ChannelGetPosition(stream), length);
    EXPECT_EQ(ChannelIsActive(stream), ActiveState::Stopped);

    // Before the sector the damage begins in, every frame is the image's; after that
    // sector, silence; inside it, either.
    const QByteArray track = damaged.Track(kTrack);
    const auto *want = reinterpret_cast<const int16_t *>(track.constData());
    const int64_t damagedSector = c.damageAt / kSectorBytes;
    const int64_t readable = damagedSector * kSectorFrames, silent = (damagedSector + 1) * kSectorFrames;
    int64_t wrong = 0, firstWrong = -1, loud = 0, firstLoud = -1, neither = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        const int64_t frame = c.seekFrame + int64_t(i / 2);
        const int16_t sample = heard[i], image = want[c.seekFrame * 2 + int64_t(i)];
        if (frame < readable && sample != image && wrong++ == 0)
            firstWrong = frame;
        if (frame >= silent && sample != 0 && loud++ == 0)
            firstLoud = frame;
        if (frame >= readable && frame < silent && sample != 0 && sample != image)
            ++neither;
    }
    EXPECT_EQ(wrong, 0) << "first at frame " << firstWrong;
    EXPECT_EQ(loud, 0) << "first at frame " << firstLoud;
    EXPECT_EQ(neither, 0) << "samples of the damaged sector that are neither its own nor silence";
    EXPECT_TRUE(StreamFree(stream));
}

INSTANTIATE_TEST_SUITE_P(
    Image, DamagedDisc,
    ::testing::Values(DamageCase{"FromTheFirstSector", 0, 0}, DamageCase{"FromInsideASector", 100000, 0},
                      DamageCase{"FromASectorStart", qsizetype(150) * kSectorBytes, 0},
                      DamageCase{"SeekIntoTheDamage", qsizetype(150) * kSectorBytes, 3 * 44100}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace cd_damage_test
