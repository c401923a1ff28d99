// The easing curves by table, and the run's callbacks against a clock the test moves.
#include "artwork/animateeasing.h"

#include "support/casename.h"
#include "support/coreapp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace animateeasing_test {

namespace {

// One row of the curve table: EasingValue is called with type, b, c and t and must land within
// tolerance of want. The rows expect b at t = 0 and b + c at t = 1, so {15, 5, 100, 1} wants 105.
// A tolerance of 0 demands exact equality, since EXPECT_NEAR then passes only when the difference
// is 0.
struct CurveCase {
    int type;
    double b, c, t, want, tolerance;
};

class EasingCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(EasingCurve, GivesTheValueOfItsEquation) {
    const CurveCase &k = GetParam();
    // The message names type and t, so a failing row can be found without counting through the
    // table.
    EXPECT_NEAR(EasingValue(k.type, k.b, k.c, k.t), k.want, k.tolerance) << "type " << k.type << " t " << k.t;
}

// The wanted numbers are worked out apart from EasingValue, so a changed equation shows up. Type
// 10 mirrors itself around half time: 6.25 at 0.25 and 100 - 6.25 = 93.75 at 0.75. Type 0 wants 10
// - 8.77 = 1.23, which is below its start of 10.
INSTANTIATE_TEST_SUITE_P(
    AnimateEasing, EasingCurve,
    ::testing::Values(
        CurveCase{25, 0, 100, 0.5, 100 - 100 * std::cos(M_PI / 4), 1e-9}, // 29.29 at half time
        CurveCase{0, 10, 100, 0.5, 10 - 8.77, 0.01},                       // back in dips below the start
        CurveCase{4, 10, 100, 1, 110, 1e-12},                              // bounce out lands exactly
        CurveCase{3, 10, 100, 0, 10, 1e-12},                               // bounce in starts exactly
        CurveCase{11, 10, 100, 0, 10, 0}, CurveCase{11, 10, 100, 1, 110, 0}, // elastic end points
        CurveCase{12, 10, 100, 0, 10, 0}, CurveCase{12, 10, 100, 1, 110, 0},
        CurveCase{11, 10, 0, 0.3, 10, 0}, CurveCase{12, 10, 0, 0.7, 10, 0}, // no change: b throughout
        CurveCase{13, 0, 100, 0, 0, 0.003},                                 // expo in starts at b
        CurveCase{14, 0, 100, 1, 100, 0.003},                               // expo out ends at b + c
        CurveCase{15, 5, 100, 0, 5, 0}, CurveCase{15, 5, 100, 1, 105, 0}, CurveCase{15, 0, 100, 0.5, 50, 0.1},
        CurveCase{16, 0, 100, 0.5, 25, 1e-9}, CurveCase{17, 0, 100, 0.5, 75, 1e-9},
        CurveCase{8, 0, 100, 0.5, 12.5, 1e-9}, CurveCase{9, 0, 100, 0.5, 87.5, 1e-9},
        CurveCase{10, 0, 100, 0.25, 6.25, 1e-9}, CurveCase{10, 0, 100, 0.75, 93.75, 1e-9},
        CurveCase{19, 0, 100, 0.5, 6.25, 1e-9}, CurveCase{20, 0, 100, 0.5, 93.75, 1e-9},
        CurveCase{21, 0, 100, 0.25, 50 * std::pow(0.5, 4), 1e-9}, CurveCase{22, 0, 100, 0.5, 100 / 32.0, 1e-9},
        CurveCase{23, 0, 100, 0.5, 100 - 100 / 32.0, 1e-9}, CurveCase{24, 0, 100, 0.5, 50, 1e-9},
        CurveCase{26, 0, 100, 1, 100, 1e-9}, CurveCase{27, 0, 100, 0.5, 50, 1e-9},
        CurveCase{5, 0, 100, 1, 100, 1e-9}, CurveCase{6, 0, 100, 0, 0, 1e-9}, CurveCase{7, 0, 100, 0.5, 50, 1e-9},
        CurveCase{1, 0, 100, 1, 100, 1e-9}, CurveCase{2, 0, 100, 0.5, 50, 1e-9}, CurveCase{2, 0, 100, 1, 100, 1e-9}),
    [](const ::testing::TestParamInfo<CurveCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in a case name, while this text
        // holds blanks and at times a decimal point, so it goes through CaseName.
        return CaseName(info.index,
                        "type " + std::to_string(info.param.type) + " at " + QString::number(info.param.t).toStdString());
    });

TEST(AnimateEasing, EveryCurveRunsFromStartToStartPlusChange) {
    for (int type = 0; type <= 27; ++type) {
        EXPECT_NEAR(EasingValue(type, 20, 80, 0), 20, 0.1) << type;
        EXPECT_NEAR(EasingValue(type, 20, 80, 1), 100, 0.1) << type;
    }
}

// The numbers -1 and 28 lie directly outside the range 0 to 27. The comparison is exact, so the
// fallback has to compute the very same value as type 21, not just one close to it.
TEST(AnimateEasing, TypeOutsideTheTableIsQuarticInOut) {
    for (const double t : {0.0, 0.2, 0.5, 0.8, 1.0})
        for (const int type : {-1, 28, 99})
            EXPECT_EQ(EasingValue(type, 3, 50, t), EasingValue(21, 3, 50, t));
}

// A run driven by hand: the test moves the clock and fires the timers' handlers.
class EasingRun : public ::testing::Test {
protected:
    // The test's clock in milliseconds. It is declared before Easing, whose clock function reads
    // it, so it is already 0 while Easing is being constructed.
    int64_t Now = 0;
    TAnimateEasing Easing{nullptr, [this] { return Now; }};
    // Each value reported by the run, paired with the clock time at which it came.
    std::vector<std::pair<int64_t, double>> Changes;
    std::vector<int64_t> Finishes;

    void SetUp() override {
        // The callbacks note Now as well as the value, so a test can check when something happened
        // and not just that it did.
        Easing.SetOnChange([this](TAnimateEasing *, double value) { Changes.emplace_back(Now, value); });
        Easing.SetOnFinish([this](TAnimateEasing *) { Finishes.push_back(Now); });
    }
    // Ticks every 10 ms until the run is over or `until` is reached.
    void RunTo(int64_t until) {
        // The clock moves first, then at most one handler is called. With a delay of 500 the delay
        // handler is called at 500 and the first tick comes at 510. Nothing here runs the event
        // loop, so the timers do not fire by themselves. The bound on Now ends the loop even if
        // the run never finishes.
        while (Now < until && Easing.Running()) {
            Now += 10;
            // Now is compared with the bare interval, which is right only for a run started while
            // the clock stands at 0, as these tests do.
            if (Easing.DelayTimer.isActive() && Now >= Easing.DelayTimer.interval())
                Easing.DelayTimerTimer();
            else if (Easing.TickTimer.isActive())
                Easing.TickTimerTimer();
        }
    }
};

TEST_F(EasingRun, FinishesOnceAtTheEndWithTheEndValue) {
    Easing.Start(0, 100, 2500, 25);
    // The limit is twice the duration, so a run that does not end fails on the assertion below
    // instead of looping on.
    RunTo(5000);
    ASSERT_EQ(Finishes.size(), 1u);
    EXPECT_GE(Finishes[0], 2500);
    ASSERT_FALSE(Changes.empty());
    EXPECT_GE(Changes.back().second, 100 - 1e-9);
    // 1250 is a multiple of the 10 ms step, so one change must carry exactly that time. It is half
    // of 2500, where type 25 gives 100 - 100 * cos(pi / 4) = 29.29.
    const auto half = std::find_if(Changes.begin(), Changes.end(), [](const auto &c) { return c.first == 1250; });
    ASSERT_NE(half, Changes.end());
    EXPECT_NEAR(half->second, 29.29, 0.01);
    EXPECT_FALSE(Easing.Running());
}

TEST_F(EasingRun, DelayComesBeforeTheDurationCounts) {
    // The two empty functions leave the callbacks from SetUp in use, which is why Changes and
    // Finishes still fill up.
    Easing.StartFull(0, 100, 1000, 16, 10, 500, {}, {});
    RunTo(3000);
    ASSERT_FALSE(Changes.empty());
    EXPECT_GT(Changes.front().first, 500);
    // At 510 only 10 of the 1000 ms have passed, so the value is 100 * 0.01 * 0.01 = 0.01. Had the
    // delay counted as running time, it would be 100 * 0.51 * 0.51 = 26.01.
    EXPECT_NEAR(Changes.front().second, 100 * std::pow(10.0 / 1000, 2), 1e-9); // 10 ms after the delay
    ASSERT_EQ(Finishes.size(), 1u);
    EXPECT_GE(Finishes[0], 1500);
}

TEST_F(EasingRun, StopFinishesAtOnceAndNothingFollows) {
    Easing.Start(0, 100, 2500, 25);
    RunTo(300);
    const size_t changes = Changes.size();
    // Stop itself calls the finish handler, before it returns: the time noted is 300, and the
    // clock has not moved since.
    Easing.Stop();
    EXPECT_EQ(Finishes, std::vector<int64_t>{300});
    // A run still alive after Stop would go on ticking here and add changes or a second finish.
    RunTo(3000);
    EXPECT_EQ(Changes.size(), changes);
    EXPECT_EQ(Finishes.size(), 1u);
}

TEST_F(EasingRun, StartWithoutCallbacksKeepsTheStoredOnes) {
    // Were the empty functions stored over those from SetUp, both lists would stay empty.
    Easing.StartFull(0, 10, 100, 16, 10, -1, {}, {});
    RunTo(1000);
    EXPECT_FALSE(Changes.empty());
    EXPECT_EQ(Finishes.size(), 1u);
}

TEST(AnimateEasingRealTime, RunsOnTheEventLoopAndFinishesAfterItsDuration) {
    TAnimateEasing easing;
    int changes = 0, finishes = 0;
    double last = 0;
    QElapsedTimer clock;
    clock.start();
    qint64 finishedAt = 0;
    easing.StartFull(0, 100, 200, 25, 10, -1, [&](TAnimateEasing *, double v) { ++changes, last = v; },
                     [&](TAnimateEasing *) { ++finishes, finishedAt = clock.elapsed(); });
    // WaitForMoreEvents lets the thread sleep until a timer is due instead of spinning. The 3000
    // ms limit is checked between passes and keeps a run that never finishes from blocking the
    // test.
    while (finishes == 0 && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    EXPECT_EQ(finishes, 1);
    EXPECT_GE(finishedAt, 200);
    // More than two changes show that the value moved in steps and did not jump straight to the
    // end.
    EXPECT_GT(changes, 2);
    EXPECT_GE(last, 100 - 1e-9);
}

} // namespace

} // namespace animateeasing_test
