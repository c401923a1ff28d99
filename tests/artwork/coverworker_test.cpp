// Cover searches on their own threads: a newer search supersedes an older one, whichever
// ends first, and the busy state follows the searches still running.
#include "artwork/coverstate.h"
#include "artwork/coverworker.h"
#include "support/coreapp.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace coverworker_test {

namespace {

// Holds song 7 back in its folder listing, lets song 8 start and finish, then releases song 7.
// That fixes the order in which they end without relying on thread timing.
TEST(CoverLookupWorker, OlderSearchEndingLastIsMarkedSupersededAndCachesNothing) {
    QTemporaryDir root;
    const QString cache = root.path() + "/cache";
    QDir().mkpath(cache);
    QString albumForOlderTag = "unset";

    // The worker works on this CoverBusy, so covers is declared first and is destroyed after the
    // worker.
    CoverState covers;
    TCoverLookupWorker worker(covers.CoverBusy);
    struct Result {
        int Song;
        quint64 Generation;
        QString Path;
    };
    std::vector<Result> finished;
    int cleared = 0;
    // No context object is given, so the lambda runs in the thread that emits the signal. The
    // plain vector has no lock and relies on that being the test's thread.
    QObject::connect(&worker, &TCoverLookupWorker::Finished,
                     [&](int song, quint64 generation, const QString &path) {
                         finished.push_back({song, generation, path});
                     });
    QObject::connect(&worker, &TCoverLookupWorker::EarlyClear, [&] { ++cleared; });

    // The older search waits in its folder listing (a find that waits for a file), so the
    // newer search has always started before the older one reaches its embedded step.
    const QString releaseFile = root.path() + "/release";
    const QString waitingFind = root.path() + "/waiting-find";
    // The script waits for the release file and then turns into the real find with the same
    // arguments, so the delayed listing is still a genuine one.
    ASSERT_TRUE(WriteBytes(waitingFind,
                           QString("#!/bin/sh\nwhile [ ! -e '%1' ]; do sleep 0.01; done\nexec find \"$@\"\n")
                               .arg(releaseFile)
                               .toUtf8()));
    // Without the execute permission the script could not be started as the find program.
    QFile::setPermissions(waitingFind, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder stays empty, so the older search finds no picture there and goes on to its
    // embedded step.
    QDir().mkpath(root.path() + "/a");
    TCoverLookupConfig older;
    older.CoverCacheDir = cache;
    older.SambaWorkaround = true;
    older.FindProgram = waitingFind;
    older.Embedded = [&](const QString &, const QString &, const QString &album) {
        albumForOlderTag = album;
        return QString("x");
    };
    const quint64 a = worker.Start(7, {"Band A", "Album A", "", root.path() + "/a/", "a.mp3", true}, older);
    EXPECT_TRUE(covers.CoverBusy);

    const QString picture = root.path() + "/b/cover.jpg";
    ASSERT_TRUE(WriteBytes(picture, "picture"));
    TCoverLookupConfig newer;
    newer.CoverCacheDir = cache;
    // The newer search must not cache its cover, or the check for an empty cache at the end would
    // say nothing about the older one.
    newer.CacheCovers = false;
    const quint64 b = worker.Start(8, {"Band B", "Album B", "", root.path() + "/b/", "b.mp3", true}, newer);
    EXPECT_GT(b, a);
    QElapsedTimer clock;
    clock.start();
    // The older search cannot end before the release file exists, so the first result has to be
    // song 8.
    while (finished.empty() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].Song, 8);
    EXPECT_EQ(finished[0].Path, picture);
    EXPECT_TRUE(worker.IsCurrent(finished[0].Generation));

    ASSERT_TRUE(WriteBytes(releaseFile, ""));
    // No events are processed between this call and the count of 2, so WaitForIdle must also have
    // delivered the last Finished signal.
    ASSERT_TRUE(worker.WaitForIdle(5000));
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1].Song, 7);
    // The late result is still reported; the receiver tells by its generation that it is outdated.
    EXPECT_FALSE(worker.IsCurrent(finished[1].Generation));
    EXPECT_EQ(albumForOlderTag, "") << "a superseded search hands no album to the cache";
    EXPECT_TRUE(QDir(cache).isEmpty());
    EXPECT_EQ(cleared, 1);
    // Busy ends with the last running search, not with the newest one.
    EXPECT_FALSE(covers.CoverBusy);
    EXPECT_EQ(worker.Running(), 0);
}

} // namespace

} // namespace coverworker_test
