// The echo, flanger and reverb windows: the switch adds and removes the effect on the
// playing channel, the knobs step inside their bounds only while the effect is on, and a
// new song gets every effect that is on.
#include "core/settings.h"
#include "playback/fxrecorder.h"
#include "playback/playbackstate.h"
#include "playback/ui/effectwindow.h"
#include "playback/ui/formeq.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

namespace effectwindows_test {

namespace {

// The recorder writes this handle as the first number of each line, as in "echo 5 0.5 6000".
constexpr Audio::Handle kDeck = 5;

// State is declared before the three windows that take it, so it is built first and destroyed
// last. The option values live outside the fixture and would leak from one test to the next
// without the reset.
class EffectWindows : public ::testing::Test {
protected:
    void SetUp() override {
        SetBuiltInOptionValues(QString());
        SetFxEngine(&rec);
        State.Stream = kStreamDeckA;
        State.ChannelA = kDeck;
    }
    // The engine is detached here, while rec still exists; the fixture's members are destroyed
    // after TearDown.
    void TearDown() override {
        SetFxEngine(nullptr);
        SetBuiltInOptionValues(QString());
    }
    FxRecorder rec;
    PlaybackState State;
    TFormEcho Echo{State};
    TFormFlanger Flanger{State};
    TFormReverb Reverb{State};
};

// The label and the picture both toggle the switch. Echo level 50 reaches the engine as 0.5, in
// hundredths, while the delay of 6000 passes unscaled.
TEST_F(EffectWindows, SwitchOnAddsTheDefaultsAndOffRemovesFromThePlayingChannel) {
    Flanger.ImageOffClick();
    EXPECT_TRUE(FlangerOn);
    EXPECT_EQ(Flanger.LabelOnOff->text(), "ON ");
    EXPECT_EQ(rec.Lines("flanger"), QStringList{"flanger 5 0.6 0.02 ch-1"});
    EXPECT_EQ(Flanger.ShownFrame, (std::array<int, 2>{5, 4}));
    Echo.LabelOnOffClick(); // "OFF" switches on
    EXPECT_EQ(rec.Lines("echo"), QStringList{"echo 5 0.5 6000"});
    Reverb.ImageOffClick();
    EXPECT_EQ(rec.Lines("reverb"), QStringList{"reverb 5 0.3 3000"});

    Flanger.LabelOnOffClick(); // "ON " switches off
    EXPECT_FALSE(FlangerOn);
    EXPECT_EQ(rec.Count(kDeck, Audio::FxType::Flanger), 0);
    // Switching the flanger off must leave the other effects on the same channel alone.
    EXPECT_EQ(rec.Count(kDeck, Audio::FxType::Echo), 1);
    EXPECT_EQ(Flanger.ShownFrame, (std::array<int, 2>{0, 0}));
}

// Values are set directly to a bound, then stepped outward: 200 is the top for the echo level,
// 1200 and 10000 the ends for the reverb delay.
TEST_F(EffectWindows, KnobsStepInsideTheirBoundsAndWriteTheWholeRecord) {
    Echo.ImageOffClick();
    EchoLevel = 200;
    Echo.SpeedButton2Click(); // ">" at the top
    EXPECT_EQ(EchoLevel, 200);
    Echo.SpeedButton4Click();
    EXPECT_EQ(EchoDelay, 6200);
    EXPECT_EQ(Echo.ValueLabels[1]->text(), "6200");
    // The level was assigned without telling the engine, yet the delay step sends it too: 200
    // arrives as 2 beside 6200.
    EXPECT_EQ(rec.Lines("echo").last(), "echo 5 2 6200");
    Reverb.ImageOffClick();
    ReverbDelay = 1200;
    Reverb.SpeedButton3Click();
    EXPECT_EQ(ReverbDelay, 1200);
    ReverbDelay = 10000;
    Reverb.Image3MouseWheelUp();
    EXPECT_EQ(ReverbDelay, 10000);
}

TEST_F(EffectWindows, KnobOfAnEffectThatIsOffTurnsButKeepsItsValue) {
    const int turn = Echo.TurnPosition[0];
    Echo.SpeedButton1Click();
    Echo.Image2MouseWheelDown();
    // Two steps back on a knob of twelve positions equal ten forward, which keeps the expected
    // value from going negative.
    EXPECT_EQ(Echo.TurnPosition[0], (turn + 10) % 12);
    EXPECT_EQ(EchoLevel, 50);
    EXPECT_EQ(Echo.ShownFrame[0], 0);
    EXPECT_TRUE(rec.Lines("echo").isEmpty());
}

TEST_F(EffectWindows, ShownWindowTurnsBothKnobsToOneAndShowsTheValues) {
    // Turning the knob first moves it, so the 1 expected after show() comes from showing the
    // window.
    Echo.SpeedButton2Click();
    Echo.show();
    EXPECT_EQ(Echo.TurnPosition, (std::array<int, 2>{1, 1}));
    EXPECT_EQ(Echo.ValueLabels[0]->text(), "50");
    EXPECT_EQ(Echo.ValueLabels[1]->text(), "6000");
    Echo.hide();
}

TEST_F(EffectWindows, NewSongCarriesEveryEffectThatIsOn) {
    Echo.ImageOffClick();
    Reverb.ImageOffClick();
    TFormEQ eq(State);
    // A handle other than kDeck keeps the effects added by the clicks out of these counts.
    constexpr Audio::Handle kNext = 9;
    eq.CheckAllFX(kNext);
    EXPECT_EQ(rec.Count(kNext, Audio::FxType::Echo), 1);
    EXPECT_EQ(rec.Count(kNext, Audio::FxType::Reverb), 1);
    EXPECT_EQ(rec.Count(kNext, Audio::FxType::Flanger), 0);
}

TEST(KnobPictures, RingShowsTheValueFrameAndTheMarkTurns) {
    const QImage empty = KnobPicture(0, 0), full = KnobPicture(0, 17);
    EXPECT_NE(empty, full);
    EXPECT_NE(KnobPicture(0, 5), KnobPicture(3, 5));
    EXPECT_EQ(KnobPicture(2, 7), KnobPicture(2, 7));
    // The left end of the ring (bottom left) is green once any value shows.
    const QColor start(KnobPicture(0, 1).pixel(12, 51));
    // Wide limits test for a green shade without tying the test to one exact colour.
    EXPECT_GT(start.green(), 150);
    EXPECT_LT(start.red(), 100);
}

} // namespace

} // namespace effectwindows_test
