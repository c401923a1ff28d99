// "Copy Album to" > "Folder" in the whole program never replaces a file of the target: a
// taken name gives the copy " (2)", " (3)" as the single-song copy does, and the user's own
// file of that name keeps its bytes.
#include "library/ui/librarywindow.h"
#include "support/sessionrows.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

namespace albumcopy_session_test {

namespace {

// A file that cannot be opened reads as empty, so a missing copy shows up as a failed comparison
// with the song's bytes.
QByteArray Bytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(AlbumCopy, ToAFolderTakesAFreeNameBesideAFileOfTheSameName) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Blue/One.mp3", "Ann", "One", "Blue"));
    ASSERT_TRUE(user.MakeSong("Blue/Two.mp3", "Ann", "Two", "Blue", 3.0));
    const QString target = user.HomeFolder() + "/stick";
    ASSERT_TRUE(QDir().mkpath(target));
    const QByteArray own = "the user's own One.mp3, not the song";
    // This file is in place before the first copy, so "One.mp3" is taken from the start while
    // "Two.mp3" is still free.
    ASSERT_TRUE(WriteBytes(target + "/One.mp3", own));
    ASSERT_TRUE(user.Start());
    // The lambda refers to target instead of copying it, so target has to outlive the use of the
    // port.
    user.Window().Library().Ports.ChooseFolder = [&] { return target; }; // the folder dialog's answer

    // Each step needs the lists filled by the one before, hence the waits; the chain stops at the
    // first step that fails. Three grid rows are the heading and the album's two songs.
    auto copyAlbum = [&] {
        return user.ClickCell("LB_Artist1", int(user.ListRows("LB_Artist1").indexOf("Ann"))) &&
               user.WaitUntil([&] { return user.ListRows("LB_Albums2").contains("Blue"); }) &&
               user.ClickCell("LB_Albums2", int(user.ListRows("LB_Albums2").indexOf("Blue"))) &&
               user.WaitUntil([&] { return user.GridRows("SG_All") == 3; }) &&
               user.ChooseMenuItem("PM_Albums2", {"Copy Album to", "Folder"});
    };
    // Hidden files are counted too, so a leftover under a hidden name would break the expected
    // list. Sorting makes the comparison independent of the folder's order.
    auto files = [&] {
        QStringList names = QDir(target).entryList(QDir::Files | QDir::Hidden);
        names.sort();
        return names;
    };
    ASSERT_TRUE(copyAlbum());
    // Three files are the user's own One.mp3, "One (2).mp3" and "Two.mp3".
    ASSERT_TRUE(user.WaitUntil([&] { return files().size() == 3; }, 20000))
        << files().join(", ").toStdString();
    // The second copy finds both names of the first one taken and adds "One (3).mp3" and "Two
    // (2).mp3", which makes five.
    ASSERT_TRUE(copyAlbum());
    ASSERT_TRUE(user.WaitUntil([&] { return files().size() == 5; }, 20000))
        << files().join(", ").toStdString();
    // The wait above ends as soon as five names exist, so this pause lets a surplus file appear
    // before the names and bytes are compared.
    UserSession::Settle(300);

    EXPECT_EQ(files(), (QStringList{"One (2).mp3", "One (3).mp3", "One.mp3", "Two (2).mp3", "Two.mp3"}));
    EXPECT_EQ(Bytes(target + "/One.mp3"), own);
    const QByteArray one = Bytes(user.MusicFolder() + "/Blue/One.mp3"),
                     two = Bytes(user.MusicFolder() + "/Blue/Two.mp3");
    EXPECT_EQ(Bytes(target + "/One (2).mp3"), one);
    EXPECT_EQ(Bytes(target + "/One (3).mp3"), one);
    EXPECT_EQ(Bytes(target + "/Two.mp3"), two);
    EXPECT_EQ(Bytes(target + "/Two (2).mp3"), two);
}

} // namespace

} // namespace albumcopy_session_test
