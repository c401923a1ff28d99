// The debug log's sink: replacing it waits for a line that is being handed over, so the
// window that installed it can go right after.
#include "core/debuglog.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace debuglog_test {

TEST(DebugLog, ClearingTheSinkWaitsForALineInFlight)
{
    std::atomic<bool> inside{false}, release{false}, insideWhenCleared{true};
    SetDebugLogSink([&](const QString &, bool) {
        inside = true;
        while (!release)
            QThread::yieldCurrentThread();
        inside = false;
    });
    std::unique_ptr<QThread> worker(QThread::create([] { DebugLog("from a worker"); }));
    worker->start();
    while (!inside)
        QThread::yieldCurrentThread();
    std::unique_ptr<QThread> clearer(QThread::create([&] {
        SetDebugLogSink(nullptr);
        insideWhenCleared = inside.load();
    }));
    clearer->start();
    // Had the clearing not waited, it would be done with the sink still running. The wait
    // only gives an unfixed clearing the chance to show itself; it decides nothing.
    clearer->wait(200);
    release = true;
    worker->wait();
    clearer->wait();
    EXPECT_FALSE(insideWhenCleared);
}

TEST(DebugLog, SinkMayLogAgainFromItsOwnLine)
{
    QStringList lines;
    SetDebugLogSink([&](const QString &line, bool) {
        lines << line;
        if (lines.size() == 1)
            DebugLog("nested");
    });
    DebugLog("first");
    SetDebugLogSink(nullptr);
    EXPECT_EQ(lines, (QStringList{"first", "nested"}));
}

} // namespace debuglog_test
