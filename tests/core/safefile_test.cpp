// Settings, database and list files are replaced through a temporary beside them; one that a
// crash left there is removed at the next start.
#include "core/safefile.h"
#include "support/fulldisk.h"
#include "support/tempdir.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Age(const QString &path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
}

TEST(SafeFile, StaleTemporariesBesideTheirFileAreRemovedOthersStay) {
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    for (const char *name : {"music.db", "music.db.Ab12Cd", "VYKMusicPlayer.ini", "VYKMusicPlayer.ini.zzZZ99",
                             "party.vyk", "party.vyk.x1y2z3", "orphan.db.Ab12Cd", "notes.txt.toolong7", "fresh.lst",
                             "fresh.lst.Qq1234"})
        ASSERT_TRUE(WriteBytes(root + name, "x"));
    for (const char *name : {"music.db.Ab12Cd", "VYKMusicPlayer.ini.zzZZ99", "party.vyk.x1y2z3", "orphan.db.Ab12Cd",
                             "notes.txt.toolong7"})
        Age(root + name);
    EXPECT_EQ(RemoveStaleSaveTemporaries(dir.path()), 3);
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    // Without its file a name is no temporary of ours; one of this run may be a save at work.
    EXPECT_EQ(left, (QStringList{"VYKMusicPlayer.ini", "fresh.lst", "fresh.lst.Qq1234", "music.db",
                                 "notes.txt.toolong7", "orphan.db.Ab12Cd", "party.vyk"}));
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
        QSaveFile direct(path);
        ASSERT_TRUE(direct.open(QIODevice::WriteOnly));
        ASSERT_EQ(direct.write(QByteArray(800, 'n')), 800);
        EXPECT_FALSE(CommitSaveFile(direct));
    }

    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(QDir(dir.path() + "/config").entryList(QDir::Files | QDir::Hidden),
              (QStringList{".filler", "VYKMusicPlayer.ini"}));
}

} // namespace
