// The start-up's sweep of the temporaries that saves cut short by a crash left in the
// configuration folder: it removes the program's own and nothing of the user's, however
// much a user's file name looks like a temporary.
#include "core/markedsavefile.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <memory>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace stalesweep_test {

namespace {

bool AgeByAnHour(const QString &path) {
    const timeval hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    return ::utimes(QFile::encodeName(path).constData(), hourAgo) == 0;
}

// A save of the file that a crash cut short: its temporary stays, written, never renamed.
QString CutShortSave(const QString &target) {
    auto save = std::make_unique<MarkedSaveFile>(target);
    if (!save->open(QIODevice::WriteOnly) || save->write("half a save") != 11 || !save->flush())
        return {};
    const QString temporary = save->fileName();
    ::close(save->handle()); // the process ends here: no commit, no clean-up
    save.release();
    return temporary;
}

TEST(StaleTemporaries, TheNextStartRemovesThoseOfSavesCutShortAndKeepsEveryFileOfTheUsers) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.Close());
    user.End();
    const QString config = user.ConfigFolder() + "/";
    ASSERT_TRUE(QFile::exists(config + "music.db"));

    // The user's own copies beside the program's files, named as people name copies; the
    // files they are copies of are there too.
    const QStringList originals = {"radio/radio.lst", "playlist/Mix.vyk", "playlist/party.m3u",
                                   "songtext/Alpha - Morning", "songtext/Alpha - Morning.txt"};
    for (const QString &name : originals)
        ASSERT_TRUE(WriteBytes(config + name, "the original"));
    const QStringList users = {"music.db.backup",
                               "VYKMusicPlayer.ini.backup",
                               "default.dir.before",
                               "radio/radio.lst.backup",
                               "playlist/Mix.vyk.backup",
                               "playlist/party.m3u.before",
                               "songtext/Alpha - Morning.lyrics",
                               "songtext/Alpha - Morning.txt.lyrics",
                               "playlist/Mix.vyk.Ab12Cd"};
    for (const QString &name : users)
        ASSERT_TRUE(WriteBytes(config + name, "the user's own: " + name.toUtf8()));
    QStringList stale;
    for (const QString &target : QStringList{"music.db", "VYKMusicPlayer.ini", "playlist/Mix.vyk", "radio/radio.lst"}) {
        const QString temporary = CutShortSave(config + target);
        ASSERT_FALSE(temporary.isEmpty()) << target.toStdString();
        ASSERT_TRUE(IsMarkedSaveTemporaryName(QFileInfo(temporary).fileName())) << temporary.toStdString();
        stale << temporary;
    }
    for (const QString &path : stale)
        ASSERT_TRUE(AgeByAnHour(path));
    for (const QString &name : users + originals)
        ASSERT_TRUE(AgeByAnHour(config + name));

    ASSERT_TRUE(user.Start());
    for (const QString &name : users)
        EXPECT_EQ(ReadBytes(config + name), "the user's own: " + name.toUtf8()) << name.toStdString();
    for (const QString &name : originals)
        EXPECT_TRUE(QFile::exists(config + name)) << name.toStdString();
    for (const QString &path : stale)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

// Each run keeps its work files in a folder of its own in the temporary folder, readable by
// this user alone, and removes it at its end. The folder a crashed run left goes at the next
// start; a running instance's stays, however old, and so does a user's folder of a like name.
TEST(StaleTemporaries, TheWorkFolderOfAnEndedRunGoesAndOneOfARunningInstanceStays) {
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone); // ended and reaped: no process has its id
    const QString temp = QDir::tempPath() + "/";
    const QString dead = QString("vyk-work-%1-Ab12Cd").arg(gone);
    const QString live = QString("vyk-work-%1-Qq1234").arg(::getppid()); // whoever started the test
    const QStringList users = {"vyk-work-Zz9999", "vyk-work-notes"};
    for (const QString &folder : QStringList{dead, live} + users) {
        ASSERT_TRUE(QDir().mkpath(temp + folder));
        ASSERT_TRUE(WriteBytes(temp + folder + "/podcast.tmp", "a feed"));
        ASSERT_TRUE(AgeByAnHour(temp + folder));
    }
    const QString ownPrefix = QString("vyk-work-%1-").arg(::getpid());
    auto ownFolders = [&] { return QDir(temp).entryList({ownPrefix + "*"}, QDir::Dirs | QDir::NoDotAndDotDot); };
    {
        UserSession user;
        ASSERT_TRUE(user.Start());
        EXPECT_FALSE(QFileInfo::exists(temp + dead));
        for (const QString &folder : QStringList{live} + users)
            EXPECT_EQ(ReadBytes(temp + folder + "/podcast.tmp"), "a feed") << folder.toStdString();
        const QStringList own = ownFolders();
        ASSERT_EQ(own.size(), 1) << "the run's own work folder";
        const QFileInfo folder(temp + own[0]);
        EXPECT_TRUE(folder.isDir() && !folder.isSymLink());
        EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::WriteOther | QFile::ExeOther),
                  QFile::Permissions());
        ASSERT_TRUE(user.Close());
    }
    EXPECT_TRUE(ownFolders().isEmpty()) << "the run's end removes its work folder";
    for (const QString &folder : QStringList{live} + users)
        QDir(temp + folder).removeRecursively();
}

// Every save names its temporary with the mark, beside its target, and leaves none behind.
TEST(StaleTemporaries, ASaveWritesThroughAMarkedTemporaryAndLeavesNoneBehind) {
    QTemporaryDir dir;
    const QString target = dir.path() + "/radio.lst";
    ASSERT_TRUE(WriteBytes(target, "old"));
    ASSERT_TRUE(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    {
        MarkedSaveFile save(target);
        ASSERT_TRUE(save.open(QIODevice::WriteOnly));
        const QStringList during = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(during.size(), 2);
        EXPECT_TRUE(during.contains(QFileInfo(save.fileName()).fileName()));
        EXPECT_TRUE(QFileInfo(save.fileName()).fileName().startsWith(".radio.lst.vyksave-"));
        EXPECT_TRUE(IsMarkedSaveTemporaryName(QFileInfo(save.fileName()).fileName()));
        ASSERT_EQ(save.write("new"), 3);
        EXPECT_EQ(ReadBytes(target), "old") << "the target is replaced only at the commit";
        ASSERT_TRUE(save.commit()) << save.errorString().toStdString();
    }
    EXPECT_EQ(ReadBytes(target), "new");
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(target) & modeBits, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup)
        << "the replaced file's permissions carry over";
    {
        MarkedSaveFile dropped(target);
        ASSERT_TRUE(dropped.open(QIODevice::WriteOnly));
        dropped.write("dropped");
        dropped.cancelWriting();
    }
    {
        MarkedSaveFile forgotten(target); // neither committed nor cancelled
        ASSERT_TRUE(forgotten.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"radio.lst"});
}

} // namespace

} // namespace stalesweep_test
