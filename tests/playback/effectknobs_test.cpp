// The effect windows' family: the value rings' frames, the knobs' steps and bounds, and the
// parameter records the effects get.
#include "core/settings.h"
#include "playback/effectknobs.h"
#include "playback/fxrecorder.h"
#include "playback/playbackstate.h"
#include "support/casename.h"

#include <gtest/gtest.h>

namespace effectknobs_test {

namespace {

// The effect is held as a getter rather than a reference, so the table can be built without
// touching a spec. The spec is fetched when a case's name or its test asks for it.
struct FrameCase {
    const EffectSpec &(*effect)();
    int knob, value, frame;
};
class ValueRing : public ::testing::TestWithParam<FrameCase> {};
// A ring's frame is the place of the first bound greater than the value, so a value equal to a
// bound already shows the next frame: echo knob 1 gives 14 at 26199 and 15 at 26200.
TEST_P(ValueRing, ShowsTheFirstBoundAboveTheValue) {
    const FrameCase &c = GetParam();
    EXPECT_EQ(ValueFrame(c.effect().Knobs[size_t(c.knob)], c.value), c.frame);
}
// Pairs such as 49 and 50 or 95 and 96 stand on either side of one bound, to catch an off-by-one
// comparison. Values at the top of a knob must stay on frame 17.
INSTANTIATE_TEST_SUITE_P(
    Family, ValueRing,
    ::testing::Values(FrameCase{&EchoEffect, 0, 0, 0}, FrameCase{&EchoEffect, 0, 50, 5},
                      FrameCase{&EchoEffect, 0, 200, 17}, FrameCase{&EchoEffect, 1, 1200, 0},
                      FrameCase{&EchoEffect, 1, 26199, 14}, FrameCase{&EchoEffect, 1, 26200, 15},
                      FrameCase{&EchoEffect, 1, 30000, 17}, FrameCase{&FlangerEffect, 0, 60, 5},
                      FrameCase{&FlangerEffect, 1, 0, 0}, FrameCase{&FlangerEffect, 1, 49, 0},
                      FrameCase{&FlangerEffect, 1, 50, 1}, FrameCase{&FlangerEffect, 1, 900, 17},
                      FrameCase{&ReverbEffect, 0, 95, 16}, FrameCase{&ReverbEffect, 0, 96, 17},
                      FrameCase{&ReverbEffect, 0, 100, 17}, FrameCase{&ReverbEffect, 1, 8000, 13}),
    CaseNamer([](const auto &c) {
        // gtest refuses duplicate names within a suite, and one effect has several rows, so knob
        // and value must both be in the name.
        return std::string(c.effect().Caption) + "_knob" + CaseText(c.knob) + "_" + CaseText(c.value);
    }));

struct StepCase {
    const EffectSpec &(*effect)();
    int knob, value;
    bool forward;
    int want;
};
class KnobStep : public ::testing::TestWithParam<StepCase> {};
// A step that would pass a bound lands on it: echo knob 1 moves by 200, yet 29900 goes up to
// 30000, and flanger knob 1 moves by 20, yet 10 goes down to 0. A value already on its bound stays
// there.
TEST_P(KnobStep, MovesOneStepInsideTheBounds) {
    const StepCase &c = GetParam();
    EXPECT_EQ(StepValue(c.effect().Knobs[size_t(c.knob)], c.value, c.forward), c.want);
}
INSTANTIATE_TEST_SUITE_P(Family, KnobStep,
                         ::testing::Values(StepCase{&EchoEffect, 0, 200, true, 200},
                                           StepCase{&EchoEffect, 0, 50, false, 49},
                                           StepCase{&EchoEffect, 1, 6000, true, 6200},
                                           StepCase{&EchoEffect, 1, 29900, true, 30000},
                                           StepCase{&FlangerEffect, 1, 200, false, 180},
                                           StepCase{&FlangerEffect, 1, 10, false, 0},
                                           StepCase{&ReverbEffect, 1, 1200, false, 1200},
                                           StepCase{&ReverbEffect, 1, 10000, true, 10000},
                                           StepCase{&ReverbEffect, 0, 100, true, 100}),
                         CaseNamer([](const auto &c) {
                             // The direction keeps names apart if one value is ever stepped both
                             // ways.
                             return std::string(c.effect().Caption) + "_knob" + CaseText(c.knob) + "_" +
                                    CaseText(c.value) + (c.forward ? "_up" : "_down");
                         }));

// The picture has no end stop, unlike the value: TurnKnob sees only the picture's number and runs
// round 0 to 11.
TEST(KnobTurn, WrapsAroundTwelvePictures) {
    EXPECT_EQ(TurnKnob(0, false), 11);
    EXPECT_EQ(TurnKnob(11, true), 0);
    EXPECT_EQ(TurnKnob(1, true), 2);
    EXPECT_EQ(TurnKnob(1, false), 0);
}

// The defaults of every start reach the engine as the family's parameter records.
TEST(EffectRecords, DefaultsAreWrittenAsTheFamilySays) {
    // This must come before the switches are set, because it turns all three off again.
    SetBuiltInOptionValues(QString());
    EchoOn = FlangerOn = ReverbOn = true;
    FxRecorder rec;
    PlaybackState state;
    constexpr Audio::Handle kChannel = 7;
    for (const EffectSpec *effect : {&EchoEffect(), &FlangerEffect(), &ReverbEffect()})
        EXPECT_TRUE(effect->Add(rec, state, kChannel)) << effect->Caption;
    EXPECT_EQ(rec.Lines("echo"), QStringList{"echo 7 0.5 6000"});
    EXPECT_EQ(rec.Lines("flanger"), QStringList{"flanger 7 0.6 0.02 ch-1"});
    EXPECT_EQ(rec.Lines("reverb"), QStringList{"reverb 7 0.3 3000"});
    // Add has to leave a handle for each effect in the state, as zero stands for no effect.
    EXPECT_NE(state.EchoFX, 0u);
    EXPECT_NE(state.FlangerFX, 0u);
    EXPECT_NE(state.ReverbFX, 0u);
    // The switches are globals, so this also keeps them from leaking into later tests.
    SetBuiltInOptionValues(QString());
    EXPECT_FALSE(EchoOn || FlangerOn || ReverbOn) << "every start begins with all three off";
}

} // namespace

} // namespace effectknobs_test
