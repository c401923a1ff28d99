// Files and folders the scan cannot read, as a user meets them: a song unreadable at its
// first scan is read again at a later one once it can be, and a sub-folder that cannot be
// read is named once while only its songs' records are kept as they were.
#include "support/filepermissions.h"
#include "support/usersession.h"

#include <QDir>
#include <sys/stat.h>
#include <QFile>
#include <gtest/gtest.h>

namespace unreadable_session_test {

namespace {

constexpr QFileDevice::Permissions kReadable =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool CanOpen(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

QByteArray Database(const UserSession &user) {
    QFile database(user.ConfigFolder() + "/music.db");
    return database.open(QIODevice::ReadOnly) ? database.readAll() : QByteArray();
}

TEST(UnreadableAtTheScan, AFileIsReadAgainOnceItCanBe) {
    PermissionBitsCount asAUser;
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Folder/01 - Here.mp3", "Tagged Artist", "Tagged Title"));
    const QString file = user.MusicFolder() + "/Folder/01 - Here.mp3";
    ASSERT_TRUE(QFile::setPermissions(file, {}));
    if (CanOpen(file))
        GTEST_SKIP() << "this process reads files whatever their permission bits";
    ASSERT_TRUE(user.Start());
    EXPECT_FALSE(user.ListRows("LB_Artist1").contains("Tagged Artist"));
    ASSERT_TRUE(user.Close());
    user.End();

    ASSERT_TRUE(QFile::setPermissions(file, kReadable));
    ASSERT_TRUE(user.Start());
    EXPECT_EQ(user.ListRows("LB_Artist1"), (QStringList{"All", "Tagged Artist"}));
}

TEST(UnreadableAtTheScan, ASubFolderIsNamedOnceAndOnlyItsRecordsAreKept) {
    PermissionBitsCount asAUser;
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Open/one.mp3", "Ann", "One"));
    ASSERT_TRUE(user.MakeSong("Open/gone.mp3", "Gus", "Gone"));
    ASSERT_TRUE(user.MakeSong("Closed/a.mp3", "Cid", "A"));
    ASSERT_TRUE(user.MakeSong("Closed/b.mp3", "Cid", "B"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.Close());
    user.End();
    ASSERT_TRUE(Database(user).contains("gone.mp3"));

    // The user deletes a song of one folder; the other can no longer be read.
    ASSERT_TRUE(QFile::remove(user.MusicFolder() + "/Open/gone.mp3"));
    const QString closed = user.MusicFolder() + "/Closed";
    ASSERT_TRUE(QFile::setPermissions(closed, {}));
    struct stat inside {};
    if (::stat(QFile::encodeName(closed + "/a.mp3").constData(), &inside) == 0) {
        QFile::setPermissions(closed, kReadable);
        GTEST_SKIP() << "this process reads folders whatever their permission bits";
    }
    user.Messages().clear();
    ASSERT_TRUE(user.Start());
    const QString notice = "These folders could not be read, so their songs are kept as they were:";
    user.Settle(300);
    EXPECT_EQ(user.Messages().filter(notice), QStringList{notice + "\n" + closed})
        << user.Messages().join(" / ").toStdString();
    EXPECT_EQ(user.ListRows("LB_Artist1"), (QStringList{"All", "Ann"}));
    ASSERT_TRUE(user.Close());
    user.End();
    ASSERT_TRUE(QFile::setPermissions(closed, kReadable));

    const QByteArray records = Database(user);
    EXPECT_TRUE(records.contains("one.mp3"));
    EXPECT_TRUE(records.contains("a.mp3"));
    EXPECT_TRUE(records.contains("b.mp3"));
    EXPECT_FALSE(records.contains("gone.mp3")) << "a song gone from a folder that was read is dropped";
}

} // namespace

} // namespace unreadable_session_test
