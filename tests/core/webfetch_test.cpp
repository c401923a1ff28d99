// The fetch that never waits: against a local server that answers well, badly, slowly or
// without end. The target changes only by a good answer, a partial file never stays, an
// endless answer is broken off at its cap with the body on disk and not in memory.
#include "core/download.h"
#include "core/webfetch.h"
#include "online/stationlistserver.h"
#include "support/qtapp.h"
#include "support/residentmemory.h"
#include "support/tempdir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace webfetch_test {

namespace {
// Each test has its own server and an otherwise empty folder. Files() lists all that is in that
// folder, so a partial file left behind shows up whatever its name is.
class Fetch : public ::testing::Test {
protected:
    void SetUp() override { Target = Dir.path() + "/radio.lst"; }
    QStringList Files() const { return QDir(Dir.path()).entryList(QDir::Files); }
    // Starts the fetch and waits for its one Finished; nullopt when it never came.
    std::optional<bool> Run(const QString &path, WebFetch::Judge judge, int64_t cap, int timeoutMs = 10000) {
        // The constructor already starts the fetch. Connecting the spy afterwards loses nothing,
        // because Finished comes from the event loop, which first runs in wait().
        WebFetch fetch(Server.Site() + path, Target, judge, cap);
        QSignalSpy finished(&fetch, &WebFetch::Finished);
        if (!finished.wait(timeoutMs))
            return std::nullopt;
        // Keeps the event loop going a little longer, so that a wrongly repeated Finished would be
        // counted by the next check.
        QTest::qWait(20);
        EXPECT_EQ(finished.size(), 1);
        return finished.first().first().toBool();
    }

    StationListServer Server;
    QTemporaryDir Dir;
    QString Target;
};

// An answer from the server, the judge that weighs it, and whether the target should be replaced
// by its body.
struct AnswerCase {
    const char *name;
    CannedAnswer answer;
    WebFetch::Judge judge;
    bool accepted;
};
// Lets googletest print the case by its name instead of dumping the bytes of the struct. It is
// found through the argument's namespace, so it must stay in the same one as AnswerCase.
void PrintTo(const AnswerCase &c, std::ostream *os) {
    *os << c.name;
}
// Fetch is already a ::testing::Test, so only the parameter interface is added; TestWithParam
// would bring in that base a second time.
class FetchAnswer : public Fetch, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(FetchAnswer, ReplacesTheTargetOnlyWhenGoodAndLeavesNoPartialFile) {
    // An older file in place makes a refusal visible: its bytes must survive the failed fetch.
    ASSERT_TRUE(WriteBytes(Target, "old list\n"));
    Server.Answer("/x", GetParam().answer);
    const std::optional<bool> ok = Run("/x", GetParam().judge, 1 << 20);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(*ok, GetParam().accepted);
    EXPECT_EQ(ReadBytes(Target), GetParam().accepted ? GetParam().answer.Body : QByteArray("old list\n"));
    EXPECT_EQ(Files(), QStringList{"radio.lst"});
}
// NotFound carries a body that passes as Good, so it is the status alone that refuses it. An empty
// body passes under Status, while Usable turns down the two bytes "ok" and the HTML page. The cap
// is 1 << 20, or 1,048,576 bytes, and OverTheCap sends exactly one byte more.
INSTANTIATE_TEST_SUITE_P(
    WebFetch, FetchAnswer,
    ::testing::Values(
        AnswerCase{"Good", {200, "1\nOne\n"}, WebFetch::Judge::Usable, true},
        AnswerCase{"NotFound", {404, "1\nOne\n"}, WebFetch::Judge::Status, false},
        AnswerCase{"Doctype", {200, "<!DOCTYPE html>\n<p>x</p>\n"}, WebFetch::Judge::Usable, false},
        AnswerCase{"TwoBytes", {200, "ok"}, WebFetch::Judge::Usable, false},
        AnswerCase{"EmptyByStatus", {200, ""}, WebFetch::Judge::Status, true},
        AnswerCase{"ResetMidBody", {200, QByteArray(4000, 'a'), true}, WebFetch::Judge::Status, false},
        AnswerCase{"OverTheCap", {200, QByteArray((1 << 20) + 1, 'a')}, WebFetch::Judge::Status, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Fetch, NotAWebAddressFailsFromTheEventLoopAndTouchesNothing) {
    WebFetch fetch("file:///etc/passwd", Target, WebFetch::Judge::Status, 1 << 20);
    QSignalSpy finished(&fetch, &WebFetch::Finished);
    // No event loop has run since the constructor, so a signal sent from inside it would have been
    // missed by the spy, and the wait below would then fail.
    EXPECT_TRUE(finished.isEmpty()) << "heard only once the caller is connected";
    ASSERT_TRUE(finished.wait(2000));
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(Fetch, AStalledAnswerLeavesTheCallerFreeAndCancelLeavesNothing) {
    Server.Answer("/slow", CannedAnswer::Stalled(5000));
    QElapsedTimer clock;
    clock.start();
    // Held by pointer so that the test can destroy the fetch itself, after the cancel and while
    // the spy still exists.
    auto fetch =
        std::make_unique<WebFetch>(Server.Site() + "/slow", Target, WebFetch::Judge::Status, 1 << 20);
    QSignalSpy finished(fetch.get(), &WebFetch::Finished);
    EXPECT_LT(clock.elapsed(), 100) << "starting a fetch must not wait for the server";
    QTest::qWait(300);
    EXPECT_TRUE(fetch->Running());
    // A cancel is silent: Finished is not sent, so a caller that cancels must not wait for it.
    fetch->Cancel();
    QTest::qWait(50);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(Files().isEmpty()) << "the partial file goes with the cancel";
    fetch.reset();
}

TEST_F(Fetch, DestroyedWhileRunningRemovesItsPartialFile) {
    Server.Answer("/endless", CannedAnswer::Endless());
    // The cap of 1 GiB is far more than should arrive before the reset, so the destructor, and not
    // the cap, ends this fetch.
    auto fetch = std::make_unique<WebFetch>(Server.Site() + "/endless", Target, WebFetch::Judge::Status,
                                            int64_t(1) << 30);
    // Waits for the first bytes, since before that there might be no partial file whose removal
    // could be tested.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fetch->Received() > 0; }, 5000));
    EXPECT_TRUE(QFile::exists(Target + ".part"));
    fetch.reset();
    EXPECT_TRUE(Files().isEmpty());
}

// The body goes to disk as it comes: the file grows far past what memory gains, and at the
// cap the fetch is broken off and its file removed.
TEST_F(Fetch, EndlessAnswerGrowsOnDiskNotInMemoryAndEndsAtItsCap) {
    Server.Answer("/endless", CannedAnswer::Endless());
    // 160 MiB, large enough that a body kept in memory would stand out clearly from ordinary
    // growth of the process.
    constexpr int64_t kCap = int64_t(160) << 20;
    const int64_t before = ResidentKiB();
    // Without a real starting value the growth measured below would mean nothing.
    ASSERT_GT(before, 0);
    WebFetch fetch(Server.Site() + "/endless", Target, WebFetch::Judge::Status, kCap);
    QSignalSpy finished(&fetch, &WebFetch::Finished);
    int64_t largestPart = 0, largestGrowth = 0;
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop, which the fetch needs to make progress. The clock bounds the
    // loop, so a fetch that never ends fails the size check instead of hanging.
    while (finished.isEmpty() && clock.elapsed() < 60000) {
        QTest::qWait(20);
        // A new QFileInfo each round reads the present size, and gives 0 while the file does not
        // exist. The peak is kept because the file is gone by the end.
        largestPart = std::max<int64_t>(largestPart, QFileInfo(Target + ".part").size());
        largestGrowth = std::max(largestGrowth, ResidentKiB() - before);
    }
    ASSERT_EQ(finished.size(), 1) << "the cap ends an endless answer";
    EXPECT_FALSE(finished.first().first().toBool());
    EXPECT_TRUE(fetch.CapBroken());
    // Samples are taken about 20 ms apart and can miss the last growth, so the file need only pass
    // 64 MiB and not the full cap. Memory may gain less than 48 MiB, so holding even that much of
    // the body would fail.
    EXPECT_GT(largestPart, int64_t(64) << 20) << "the body was written as it came";
    EXPECT_LT(largestGrowth, 48 * 1024) << "memory grew by " << largestGrowth << " KiB";
    EXPECT_TRUE(Files().isEmpty());
}

TEST_F(Fetch, BlockingDownloadAsksOnceWhenAnAnswerBreaksItsCap) {
    Server.Answer("/endless", CannedAnswer::Endless());
    DownloadOptions options;
    options.MaxBytes = 4 << 20;
    // A short pause, so that a wrongly repeated request would come quickly and be counted in
    // RequestLines.
    options.RetryPauseMs = 10;
    EXPECT_FALSE(DownloadHTTP(Server.Site() + "/endless", Target, options));
    EXPECT_EQ(Server.RequestLines().size(), 1) << "an answer that broke its cap is not asked again";
    EXPECT_TRUE(Files().isEmpty());
}
} // namespace

} // namespace webfetch_test
