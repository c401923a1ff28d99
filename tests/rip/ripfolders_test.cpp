// The WAV folders of rips that a crash cut short are removed at the next start.
#include "rip/ripwav.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ripfolders_test {

namespace {

void MakeOld(const QString &path) {
    const timeval old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), old), 0);
}

TEST(RipFolders, StaleWavFoldersGoThoseOfThisRunAndOthersStay) {
    QTemporaryDir temp;
    const QString root = temp.path() + "/";
    for (const char *folder : {"vyk-rip-Ab12Cd", "vyk-rip-Zz9999", "vyk-rip-short", "other-Ab12Cd"})
        ASSERT_TRUE(QDir().mkpath(root + folder));
    ASSERT_TRUE(WriteBytes(root + "vyk-rip-Ab12Cd/Track_1.wav", QByteArray(4096, 'w')));
    for (const char *folder : {"vyk-rip-Ab12Cd", "vyk-rip-short", "other-Ab12Cd"})
        MakeOld(root + folder);
    EXPECT_EQ(RemoveStaleRipFolders(temp.path()), 1);
    QStringList left = QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{"other-Ab12Cd", "vyk-rip-Zz9999", "vyk-rip-short"}));
}

// Another instance's folder stays while that instance runs, however old; the folder of an
// instance that ended goes.
TEST(RipFolders, FolderOfARunningInstanceStaysAndOneOfAnEndedInstanceGoes) {
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone); // ended and reaped: no process has its id
    QTemporaryDir temp;
    const QString root = temp.path() + "/";
    const QString live = QString("vyk-rip-%1-Ab12Cd").arg(::getppid()); // whoever started the test
    const QString own = RipFolderPattern().replace("XXXXXX", "Zz9999");
    const QString dead = QString("vyk-rip-%1-Qq1234").arg(gone);
    for (const QString &folder : {live, own, dead}) {
        ASSERT_TRUE(QDir().mkpath(root + folder));
        ASSERT_TRUE(WriteBytes(root + folder + "/Track_1.wav", QByteArray(4096, 'w')));
        MakeOld(root + folder);
    }
    EXPECT_EQ(RemoveStaleRipFolders(temp.path()), 1);
    QStringList left = QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    QStringList want{live, own};
    want.sort();
    EXPECT_EQ(left, want);
}

} // namespace

} // namespace ripfolders_test
