// Settings, database and list files are replaced through a temporary beside them; one that a
// crash left there is removed at the next start.
#include "core/safefile.h"
#include "support/fulldisk.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include "core/markedsavefile.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace safefile_test {

namespace {

void Age(const QString &path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
}

// Only the names with the program's mark are its temporaries; a user's own file whose name
// looks like one (a file's name, a dot and six letters) is the user's and stays.
TEST(SafeFile, StaleMarkedTemporariesAreRemovedAndEveryOtherFileStays) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    const QStringList users = {"music.db",           "music.db.backup",           "music.db.Ab12Cd",
                               "VYKMusicPlayer.ini", "VYKMusicPlayer.ini.backup", "default.dir.before",
                               "party.vyk",          "party.vyk.x1y2z3",          "notes.txt.toolong7",
                               ".hidden.vyksave-",   ".x.vyksave-12345",          "a.vyksave-Ab12Cd"};
    const QStringList stale = {".music.db.vyksave-Ab12Cd", ".VYKMusicPlayer.ini.vyksave-zzZZ99",
                               ".orphan.db.vyksave-x1y2z3"};
    const QString fresh = ".fresh.lst.vyksave-Qq1234"; // a save of this run, at work
    for (const QString &name : users + stale + QStringList{fresh})
        ASSERT_TRUE(WriteBytes(root + name, "x"));
    for (const QString &name : users + stale)
        Age(root + name);
    EXPECT_EQ(RemoveStaleSaveTemporaries(dir.path()), 3);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList kept = users + QStringList{fresh};
    kept.sort();
    EXPECT_EQ(left, kept);
}

TEST(SafeFile, AWriteLeavesNoTemporary) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileSafely(dir.path() + "/radio.lst", "one\n"));
    ASSERT_TRUE(WriteFileSafely(dir.path() + "/radio.lst", "two\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"radio.lst"});
    EXPECT_EQ(ReadBytes(dir.path() + "/radio.lst"), "two\n");
}

// The bytes fit in the save file's buffer, so the disk's refusal comes only at the final
// flush: the old file must stay whole and the write must say it failed.
TEST(SafeFile, AFullDiskKeepsTheOldFileAndTheWriteFails) {
    QTemporaryDir dir;
    FullDisk disk(dir.path() + "/config");
    if (!disk.Mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const QString path = dir.path() + "/config/VYKMusicPlayer.ini";
    const QByteArray old(732, 'o');
    ASSERT_TRUE(WriteFileSafely(path, old));
    ASSERT_TRUE(disk.Fill());

    QString error;
    EXPECT_FALSE(WriteFileSafely(path, QByteArray(800, 'n'), &error));
    EXPECT_TRUE(error.contains("VYKMusicPlayer.ini")) << error.toStdString();
    {
        MarkedSaveFile direct(path);
        ASSERT_TRUE(direct.open(QIODevice::WriteOnly));
        ASSERT_EQ(direct.write(QByteArray(800, 'n')), 800);
        EXPECT_FALSE(CommitSaveFile(direct));
    }

    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(dir.path() + "/config").entryList(QDir::Files | QDir::Hidden),
              (QStringList{".filler", "VYKMusicPlayer.ini"}));
}

} // namespace

} // namespace safefile_test
