// The effect chain a new channel gets and what the equalizer controls change, on an
// engine that records its calls: which effects, in which order, on which channel.
#include "core/settings.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "playback/eqchain.h"
#include "playback/fxrecorder.h"
#include "playback/playbackstate.h"

#include <gtest/gtest.h>

namespace eqchain_test {

namespace {

using Audio::FxType;
// Three different handles let a call on the wrong channel show by its number in the recorded
// lines, as the 7 in "add 7 eq p1".
constexpr Audio::Handle kDeckA = 7, kDeckB = 8, kRadio = 9;

// Every test drives the chain against a recorder instead of the engine. The recorder keeps a log
// of calls and, apart from it, the effects now in place, so the log can be cleared without losing
// them.
class Chain : public ::testing::Test {
protected:
    void SetUp() override {
        SetBuiltInOptionValues(QString());
        chain.Library = &Library;
        chain.QueueData = &QueueData;
        Library.Songs.assign(4, TSong{});
        Library.SongCount = 2;
        // Song 0 is the one GiveOwnEQ changes, so its equalizer counts as the playing song's.
        QueueData.songplaying = 0;
        // Stream decides which of the handles below PlayingChannel returns. Tests that change it
        // must do so before they ask for the channel.
        State.Stream = kStreamDeckA;
        State.ChannelA = kDeckA;
        State.ChannelB = kDeckB;
        State.ChannelURL = kRadio;
        State.PreampFX = State.EQFX = 0;
    }
    void TearDown() override {
        // The option values are globals and outlive the fixture, unlike its members.
        SetBuiltInOptionValues(QString());
        Library.Songs.clear();
        Library.SongCount = 0;
        State.Stream = 0;
        State.ChannelA = State.ChannelB = State.ChannelURL = 0;
    }
    // Song 0 carries its own equalizer: +n dB on band n, pre-amp `preVolume`.
    void GiveOwnEQ(uint8_t preVolume) {
        // Each band gets a different gain, so one written to the wrong band shows.
        TSong &song = Library.Songs[0];
        song.CustomEQ = true;
        for (int band = 0; band < kEQBands; ++band)
            song.EQBands[size_t(band)] = int8_t(band);
        song.PreVolume = preVolume;
    }
    // Bands that were never set read as 0. The pointer is used unchecked, so call this only where
    // the channel is expected to have an equalizer.
    static std::array<int, kEQBands> Gains(const FxRecorder::Fx *eq) {
        std::array<int, kEQBands> gains{};
        for (const auto &[band, p] : eq->bands)
            gains[size_t(band)] = int(p.Gain);
        return gains;
    }
    PlaybackState State;
    LibraryState Library;
    QueueState QueueData;
    FxRecorder rec;
    // Declared last, so that State and rec exist before the chain that is given them and outlive
    // it.
    EqChain chain{State, &rec};
};

TEST_F(Chain, SwitchedOnWithRockGivesPreampThenEqualizerWithTheRockBands) {
    chain.On = true;
    chain.Bands = BuiltInEQPresets()[5];
    chain.CheckAllFX(kDeckA);
    const QStringList adds = rec.Lines("add");
    // The order matters here, not just the set: the pre-amp has to be added before the equalizer.
    ASSERT_EQ(adds, (QStringList{"add 7 volume p1", "add 7 eq p1"}));
    const QStringList bands = rec.Lines("eq");
    // An assertion rather than an expectation, since the loop below indexes the list up to
    // kEQBands.
    ASSERT_EQ(bands.size(), kEQBands);
    const int rock[kEQBands] = {3, 2, -2, -3, -1, 1, 3, 4, 4, 4};
    // Each centre frequency is twice the one before: 32 << 0 is 32 Hz, 32 << 5 is 1024 Hz and 32
    // << 9 is 16384 Hz.
    for (int band = 0; band < kEQBands; ++band)
        EXPECT_EQ(bands[band],
                  QString("eq 7 band %1 %2Hz %3dB bw1 ch-1").arg(band).arg(32 << band).arg(rock[band]));
    EXPECT_EQ(rec.Find(kDeckA, FxType::Volume)->volume.Volume, 1.0f);
    EXPECT_EQ(rec.Pan.at(kDeckA), 0.0f);
}

// One CheckAllFX call adds all five effects, and the order is the chain's own, whatever order the
// switches were set in.
TEST_F(Chain, EffectsFollowTheEqualizerAsEchoReverbFlanger) {
    chain.On = true;
    EchoOn = ReverbOn = FlangerOn = true;
    chain.CheckAllFX(kDeckA);
    EXPECT_EQ(rec.Lines("add"), (QStringList{"add 7 volume p1", "add 7 eq p1", "add 7 echo p1",
                                             "add 7 reverb p1", "add 7 flanger p1"}));
    EXPECT_EQ(rec.Lines("echo"), QStringList{"echo 7 0.5 6000"});
    EXPECT_EQ(rec.Lines("reverb"), QStringList{"reverb 7 0.3 3000"});
    EXPECT_EQ(rec.Lines("flanger"), QStringList{"flanger 7 0.6 0.02 ch-1"});
}

// Which equalizer a new channel gets: the window's, the song's own, or none.
struct ChainCase {
    const char *name;
    bool on;
    bool ownEQ;
    uint8_t preVolume;
    uint8_t stream;
    // When false, the test ends before bands and volume are read, so the 0 for expectVolume in
    // those rows is never compared.
    bool expectPair;
    bool expectOwnBands;
    float expectVolume;
};
class NewChannel : public Chain, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(NewChannel, GetsTheRightEqualizerAndAlwaysTheBalance) {
    const ChainCase &c = GetParam();
    if (c.ownEQ)
        GiveOwnEQ(c.preVolume);
    State.Stream = c.stream;
    chain.On = c.on;
    // The window's values differ from anything a song carries here (bands 0 to 9, pre-amp 80 or
    // 200), so the result tells which source was used.
    chain.Bands.fill(-4);
    chain.Preamp = 150;
    chain.Balance = -5;
    // Read after Stream is set, as the case's stream selects the channel.
    const Audio::Handle channel = State.PlayingChannel();
    chain.CheckAllFX(channel);
    // Balance runs from -10 to 10 and pan from -1 to 1, so -5 becomes -0.5. It is checked before
    // the early return because a channel without an equalizer is balanced too.
    EXPECT_EQ(rec.Pan.at(channel), -0.5f);
    EXPECT_EQ(rec.Count(channel, FxType::Volume), c.expectPair ? 1 : 0);
    EXPECT_EQ(rec.Count(channel, FxType::PeakEq), c.expectPair ? 1 : 0);
    if (!c.expectPair)
        return;
    std::array<int, kEQBands> want;
    want.fill(-4);
    if (c.expectOwnBands)
        for (int band = 0; band < kEQBands; ++band)
            want[size_t(band)] = band;
    EXPECT_EQ(Gains(rec.Find(channel, FxType::PeakEq)), want);
    EXPECT_FLOAT_EQ(rec.Find(channel, FxType::Volume)->volume.Volume, c.expectVolume);
}

// The song's own equalizer wins on the decks whether the switch is on or off, while radio and
// single file follow the window alone. Pre-amp is a percentage, 80 giving 0.8, except that a
// song's 0 counts as 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewChannel,
    ::testing::Values(ChainCase{"OffNoOwnEQ", false, false, 0, kStreamDeckA, false, false, 0},
                      ChainCase{"OnWindowBands", true, false, 0, kStreamDeckB, true, false, 1.5f},
                      ChainCase{"OffOwnEQApplies", false, true, 80, kStreamDeckA, true, true, 0.8f},
                      ChainCase{"OnOwnEQWins", true, true, 200, kStreamDeckA, true, true, 2.0f},
                      ChainCase{"OwnPreampZeroMeansUnset", false, true, 0, kStreamDeckB, true, true, 1.0f},
                      ChainCase{"RadioIgnoresOwnEQ", true, true, 80, kStreamRadio, true, false, 1.5f},
                      ChainCase{"RadioOffOwnEQNothing", false, true, 80, kStreamRadio, false, false, 0},
                      ChainCase{"SingleFileIgnoresOwnEQ", true, true, 80, kStreamFile, true, false, 1.5f}),
    [](const auto &info) { return info.param.name; });

TEST_F(Chain, OwnEqualizerIgnoresTheWindowsBarsAndPreamp) {
    GiveOwnEQ(100);
    chain.On = true;
    chain.CheckAllFX(kDeckA);
    // Drops the lines from CheckAllFX, so whatever is found below comes from the two control
    // changes.
    rec.Log.clear();
    chain.BandChanged(3, 9);
    chain.PreampChanged(10);
    EXPECT_TRUE(rec.Lines("eq").isEmpty());
    EXPECT_TRUE(rec.Lines("volume").isEmpty());
    // Band 3 keeps the song's gain of 3 instead of the 9 from the bar.
    EXPECT_EQ(Gains(rec.Find(kDeckA, FxType::PeakEq))[3], 3);
}

TEST_F(Chain, TickUntickTickLeavesExactlyOnePairAndTheBalance) {
    GiveOwnEQ(100);
    chain.Balance = 10;
    chain.CheckAllFX(kDeckA); // the song's own equalizer, the switch off
    // The song's pair is already in place when the first tick comes, so that tick must replace it
    // and not add a second one.
    for (bool on : {true, false, true}) {
        chain.SwitchChanged(on);
        EXPECT_EQ(rec.Count(kDeckA, FxType::Volume), on ? 1 : 0);
        EXPECT_EQ(rec.Count(kDeckA, FxType::PeakEq), on ? 1 : 0);
    }
    chain.SwitchChanged(false);
    EXPECT_EQ(rec.Count(kDeckA, FxType::PeakEq), 0) << "switching off removes the song's own equalizer too";
    // Removing the effects leaves the pan alone: balance 10 is still fully right.
    EXPECT_EQ(rec.Pan.at(kDeckA), 1.0f);
}

TEST_F(Chain, BandMovedDuringACrossfadeChangesOnlyTheNewestChannel) {
    chain.On = true;
    chain.CheckAllFX(kDeckA);
    // Deck B becomes the playing stream before it gets its effects, as at a crossfade, while deck
    // A keeps its own pair.
    State.Stream = kStreamDeckB;
    chain.CheckAllFX(kDeckB);
    chain.BandChanged(0, 6);
    EXPECT_EQ(Gains(rec.Find(kDeckA, FxType::PeakEq))[0], 0);
    EXPECT_EQ(Gains(rec.Find(kDeckB, FxType::PeakEq))[0], 6);
    chain.PreampChanged(50);
    EXPECT_FLOAT_EQ(rec.Find(kDeckA, FxType::Volume)->volume.Volume, 1.0f);
    EXPECT_FLOAT_EQ(rec.Find(kDeckB, FxType::Volume)->volume.Volume, 0.5f);
}

TEST_F(Chain, CustomPresetStoresABarOnlyWhileSwitchedOn) {
    // Preset 7 can be overwritten by the bars, preset 5 cannot, and which one is selected decides
    // whether a moved bar is stored.
    chain.SelectPreset(7);
    chain.CheckAllFX(kDeckA);
    chain.BandChanged(2, 5); // switched off: neither the sound nor the preset
    EXPECT_EQ(EQPresets[7][2], 0);
    EXPECT_TRUE(rec.Lines("eq").isEmpty());
    chain.SwitchChanged(true);
    chain.BandChanged(2, 5);
    EXPECT_EQ(EQPresets[7][2], 5);
    EXPECT_EQ(Gains(rec.Find(kDeckA, FxType::PeakEq))[2], 5);
    chain.SelectPreset(5); // a fixed preset is never overwritten
    chain.BandChanged(2, -7);
    EXPECT_EQ(EQPresets[5], BuiltInEQPresets()[5]);
}

TEST_F(Chain, NothingPlayingChangesOnlyTheControls) {
    // With no stream there is no channel to change, but the controls must keep their values so
    // that a later channel can get them.
    State.Stream = 0;
    chain.SwitchChanged(true);
    chain.BandChanged(1, 3);
    chain.BalanceChanged(4);
    EXPECT_TRUE(rec.Live.empty());
    EXPECT_EQ(chain.Bands[1], 3);
    EXPECT_EQ(chain.Balance, 4);
}

} // namespace

} // namespace eqchain_test
