// The rip loop over the chosen rows with a fake ripper: rows in order, each encoded after
// its WAV, a failed step or a cancel ends the loop, and a ripper that answers later (as the
// real one does, from the event loop) is waited for.
#include "rip/riploop.h"
#include "support/coreapp.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace riploop_test {

namespace {

// Drives the loop with scripted steps that note each call and answer with a failure at a chosen
// track, with success at once, or later through a kept callback. Watch copies the loop's signals
// into a LoopRun, so a test can compare the calls made with the events reported. Watch has to come
// before Start, because steps that answer at once let the whole loop finish inside Start.
class FakeSteps : public RipSteps {
public:
    void RipTrack(int track, Done done) override {
        Calls.append("rip " + QString::number(track));
        if (track == FailAt) {
            done({false, false, "Cannot create file"});
            return;
        }
        if (Later) {
            Waiting = std::move(done);
            return;
        }
        done({});
    }
    void Encode(int track) override { Calls.append("encode " + QString::number(track)); }
    void Cancel() override {
        Calls.append("cancel");
        if (Waiting) {
            // Taken out and cleared before the call, so a second Cancel finds nothing to answer; a
            // move alone does not promise to leave the source empty.
            Done done = std::move(Waiting);
            Waiting = nullptr;
            done({true, true, {}});
        }
    }
    QStringList Calls;
    // Compared with the track, which is one less than the row: 4 fails row 5. The -1 matches no
    // track.
    int FailAt = -1;
    bool Later = false;
    Done Waiting;
};

struct LoopRun {
    QStringList events;
    bool finished = false, completed = false;
    QString error;
};

// The handlers hold run by reference, so it must exist whenever the loop signals.
void Watch(RipLoop &loop, LoopRun &run) {
    QObject::connect(&loop, &RipLoop::RowStarted,
                     [&run](int row) { run.events.append("start " + QString::number(row)); });
    QObject::connect(&loop, &RipLoop::RowDone,
                     [&run](int row, int n) { run.events.append(QString("done %1 (%2)").arg(row).arg(n)); });
    QObject::connect(&loop, &RipLoop::Finished, [&run](bool completed, const QString &error) {
        run.finished = true;
        run.completed = completed;
        run.error = error;
    });
}

TEST(RipLoop, RipsTheRowsInOrderAndEncodesEachAfterItsWav) {
    FakeSteps steps;
    RipLoop loop(steps);
    LoopRun run;
    Watch(loop, run);
    loop.Start({2, 5, 9});
    EXPECT_EQ(steps.Calls, (QStringList{"rip 1", "encode 1", "rip 4", "encode 4", "rip 8", "encode 8"}));
    // The number in brackets counts finished rows, so row 9 ends as the third.
    EXPECT_EQ(run.events,
              (QStringList{"start 2", "done 2 (1)", "start 5", "done 5 (2)", "start 9", "done 9 (3)"}));
    EXPECT_TRUE(run.finished);
    EXPECT_TRUE(run.completed);
    EXPECT_FALSE(loop.Running());
}

TEST(RipLoop, FailedStepEndsTheLoopWithItsError) {
    FakeSteps steps;
    steps.FailAt = 4;
    RipLoop loop(steps);
    LoopRun run;
    Watch(loop, run);
    loop.Start({2, 5, 9});
    // The failed track gets no encoder call, and row 9 is not started.
    EXPECT_EQ(steps.Calls, (QStringList{"rip 1", "encode 1", "rip 4"}));
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.completed);
    EXPECT_EQ(run.error, "Cannot create file");
    EXPECT_FALSE(loop.Running());
}

TEST(RipLoop, CancelWhileATrackIsReadEndsWithoutItsEncoder) {
    FakeSteps steps;
    steps.Later = true;
    RipLoop loop(steps);
    LoopRun run;
    Watch(loop, run);
    // The callback is kept, so Start returns while row 1, track 0, is still being read.
    loop.Start({1, 2});
    EXPECT_TRUE(loop.Running());
    EXPECT_FALSE(run.finished);
    loop.Cancel();
    EXPECT_EQ(steps.Calls, (QStringList{"rip 0", "cancel"}));
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.completed);
    EXPECT_TRUE(run.error.isEmpty());
}

TEST(RipLoop, AStepAnsweringFromTheEventLoopIsWaitedFor) {
    FakeSteps steps;
    steps.Later = true;
    RipLoop loop(steps);
    LoopRun run;
    Watch(loop, run);
    loop.Start({3});
    QTimer::singleShot(0, [&steps] {
        // Moved to a local first, since running it may start another track, which would assign
        // Waiting again.
        RipSteps::Done done = std::move(steps.Waiting);
        done({});
    });
    QCoreApplication::processEvents();
    EXPECT_EQ(steps.Calls, (QStringList{"rip 2", "encode 2"}));
    EXPECT_TRUE(run.completed);
}

} // namespace

} // namespace riploop_test
