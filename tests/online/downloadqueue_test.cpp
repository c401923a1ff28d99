// The download and copy queue against a local web server: downloads in any letter case
// of "http", copies into folders that do not exist yet, one worker for pairs appended
// while it runs, failures that leave an existing target alone, and the abort at close.
#include "online/downloadqueue.h"
#include "stationlistserver.h"
#include "support/coreapp.h"
#include "support/rawhttp.h"
#include "support/residentmemory.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace downloadqueue_test {

namespace {
bool WaitIdle(DownloadQueue &queue, int ms = 10000) {
    return RawHttp::WaitFor(
        [&queue] {
            QCoreApplication::processEvents();
            return !queue.Busy();
        },
        ms);
}

class DownloadQueueTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    StationListServer Server;
    DownloadQueue Queue;
    QString Path(const QString &name) const { return Dir.path() + "/" + name; }
};

TEST_F(DownloadQueueTest, DownloadsAnyCaseOfHttpAndCopiesIntoNewFolders) {
    Server.Answer("/a.bin", {200, QByteArray(100000, 'a')});
    ASSERT_TRUE(WriteBytes(Path("song.mp3"), "local bytes"));
    int lastCount = -1;
    QObject::connect(&Queue, &DownloadQueue::CountChanged, [&lastCount](int count) { lastCount = count; });
    const QString source = Server.Site().replace("http", "HtTp") + "/a.bin";
    Queue.Append({{source, Path("a.bin")}, {Path("song.mp3"), Path("x/y/z")}});
    ASSERT_TRUE(WaitIdle(Queue));
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadBytes(Path("a.bin")), QByteArray(100000, 'a'));
    EXPECT_FALSE(QFile::exists(Path("a.bin.part")));
    EXPECT_EQ(ReadBytes(Path("x/y/z/song.mp3")), "local bytes");
    EXPECT_EQ(lastCount, 0);
    EXPECT_EQ(Queue.Count(), 0);
    EXPECT_EQ(Queue.WorkersStarted(), 1);
}

TEST_F(DownloadQueueTest, FailedDownloadLeavesExistingTargetAndNoPartFile) {
    Server.Answer("/reset.bin", {200, QByteArray(50000, 'r'), true});
    struct Case {
        QByteArray Path;
    } cases[] = {{"/missing.bin"}, {"/reset.bin"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Path.constData());
        const QString target = Path("kept.bin");
        ASSERT_TRUE(WriteBytes(target, "old good file"));
        Queue.Append(Server.Site() + QString::fromLatin1(c.Path), target);
        ASSERT_TRUE(WaitIdle(Queue));
        EXPECT_EQ(ReadBytes(target), "old good file");
        EXPECT_FALSE(QFile::exists(target + ".part"));
        EXPECT_EQ(Queue.Count(), 0); // the pair is taken off all the same
    }
}

TEST_F(DownloadQueueTest, PairAppendedWhileWorkerRunsIsDoneByTheSameWorker) {
    Server.Answer("/slow.bin", {200, QByteArray(4000, 's'), false, {}, 600});
    Server.Answer("/b.bin", {200, "bbb"});
    Queue.Append(Server.Site() + "/slow.bin", Path("slow.bin"));
    ASSERT_TRUE(Queue.Busy());
    Queue.Append(Server.Site() + "/b.bin", Path("b.bin"));
    EXPECT_EQ(Queue.Sources().size(), 2);
    ASSERT_TRUE(WaitIdle(Queue));
    EXPECT_EQ(ReadBytes(Path("slow.bin")), QByteArray(4000, 's'));
    EXPECT_EQ(ReadBytes(Path("b.bin")), "bbb");
    EXPECT_EQ(Queue.WorkersStarted(), 1);
}

// Appending exactly as the worker finds the queue empty: every pair is done once and a
// second worker only ever starts after the first has cleared its mark.
TEST_F(DownloadQueueTest, AppendRacingTheWorkersEndLosesNothing) {
    ASSERT_TRUE(WriteBytes(Path("f.txt"), "f"));
    for (int round = 0; round < 200; ++round) {
        const QString folder = Path(QString("r%1").arg(round));
        Queue.Append(Path("f.txt"), folder);
        if (round % 3 == 0)
            QThread::usleep(static_cast<unsigned long>(round % 50));
    }
    ASSERT_TRUE(WaitIdle(Queue));
    for (int round = 0; round < 200; ++round)
        ASSERT_TRUE(QFile::exists(Path(QString("r%1/f.txt").arg(round)))) << round;
    EXPECT_EQ(Queue.Count(), 0);
}

TEST_F(DownloadQueueTest, AbortBreaksTheTransferOffAndRemovesThePartFile) {
    Server.Answer("/long.bin", {200, QByteArray(8000, 'l'), false, {}, 3000});
    Queue.Append({{Server.Site() + "/long.bin", Path("long.bin")}, {Server.Site() + "/long.bin", Path("two.bin")}});
    ASSERT_TRUE(RawHttp::WaitFor([this] { return QFile::exists(Path("long.bin.part")); }, 3000));
    Queue.Abort();
    EXPECT_FALSE(Queue.Busy());
    EXPECT_FALSE(QFile::exists(Path("long.bin.part")));
    EXPECT_FALSE(QFile::exists(Path("long.bin")));
    EXPECT_FALSE(QFile::exists(Path("two.bin")));
}
} // namespace

namespace {
// An episode without an announced length against an answer without end: the body goes to
// the ".part" on disk as it comes while memory stays small, and the end of the queue (the
// program's close) removes it.
TEST(DownloadQueueEndless, BodyGrowsOnDiskNotInMemoryAndTheEndRemovesThePart) {
    StationListServer server;
    server.Answer("/endless.mp3", CannedAnswer::Endless());
    QTemporaryDir dir;
    const QString target = dir.filePath("episode.mp3");
    const int64_t before = ResidentKiB();
    auto queue = std::make_unique<DownloadQueue>();
    queue->Append(server.Site() + "/endless.mp3", target);
    int64_t largestGrowth = 0;
    ASSERT_TRUE(RawHttp::WaitFor(
        [&] {
            largestGrowth = std::max(largestGrowth, ResidentKiB() - before);
            return QFileInfo(target + ".part").size() > (int64_t(96) << 20);
        },
        60000));
    EXPECT_LT(largestGrowth, 48 * 1024) << "memory grew by " << largestGrowth << " KiB";
    queue.reset();
    EXPECT_FALSE(QFile::exists(target + ".part"));
    EXPECT_FALSE(QFile::exists(target));
}
} // namespace

namespace {
// Every download that does not end well says how it ended, and leaves no file; an episode
// without announced length is taken whole while the disk has room for it.
struct EndCase {
    const char *Name;
    CannedAnswer Answer;
    QString Why; // empty: complete
};
void PrintTo(const EndCase &c, std::ostream *os) { *os << c.Name; }

class DownloadEnd : public ::testing::TestWithParam<EndCase> {
protected:
    void SetUp() override { SlowTransfers() = {1000, 4096}; }
    void TearDown() override { SlowTransfers() = {}; }
};
TEST_P(DownloadEnd, IsToldAndLeavesNoFileWhenItFailed) {
    const EndCase &c = GetParam();
    StationListServer server;
    server.Answer("/episode.mp3", c.Answer);
    QTemporaryDir dir;
    const QString target = dir.filePath("episode.mp3");
    DownloadQueue queue;
    queue.MaxBytes = int64_t(8) << 20;
    if (QString(c.Name) == "NoRoomForWhatArrives") { // the disk "holds" 2 MiB more, the cap is far
        queue.MaxBytes = int64_t(1) << 30;
        queue.DiskReserveBytes = FreeBytesFor(target) - (int64_t(2) << 20);
    }
    QStringList told;
    QObject::connect(&queue, &DownloadQueue::TransferFailed,
                     [&](const QString &, const QString &failed, const QString &why) {
                         told << QFileInfo(failed).fileName() + ": " + why;
                     });
    queue.Append(server.Site() + "/episode.mp3", target);
    ASSERT_TRUE(WaitIdle(queue, 30000));
    QCoreApplication::processEvents();
    if (c.Why.isEmpty()) {
        EXPECT_TRUE(told.isEmpty()) << told.join(", ").toStdString();
        EXPECT_EQ(ReadBytes(target), c.Answer.Body);
    } else {
        EXPECT_EQ(told, QStringList{"episode.mp3: " + c.Why});
        EXPECT_FALSE(QFile::exists(target));
    }
    EXPECT_FALSE(QFile::exists(target + ".part"));
}
INSTANTIATE_TEST_SUITE_P(
    DownloadQueue, DownloadEnd,
    ::testing::Values(EndCase{"UnannouncedLengthTakenWhole", CannedAnswer::Unannounced(QByteArray(3 << 20, 'u')), ""},
                      EndCase{"CapReached", CannedAnswer::Endless(), "larger than allowed"},
                      EndCase{"NoRoomForWhatArrives", CannedAnswer::Endless(), "no room on the disk"},
                      EndCase{"Dripping", CannedAnswer::Dripping(5), "too slow"},
                      EndCase{"Refused", CannedAnswer(404, "gone"), "refused (HTTP 404)"},
                      EndCase{"CutOff", CannedAnswer(200, QByteArray(100000, 'c'), true), "cut off"}),
    [](const auto &info) { return std::string(info.param.Name); });
} // namespace

} // namespace downloadqueue_test
