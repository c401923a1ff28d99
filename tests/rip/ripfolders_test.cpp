// The WAV folders of rips that a crash cut short are removed at the next start.
#include "rip/ripwav.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/time.h>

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

} // namespace
