// Switching the music library with the chooser, as a user does: the library being left is
// written before the other one is loaded, a failed write asks whether to switch anyway and
// "NO" keeps the library in use as it was, and a switch there and back shows the first
// library's songs again.
#include "core/ui/formshowmydialog.h"
#include "support/sessionrows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// "Default" (the wizard's music folder) holds Ann's song, "Check out" Bob's two songs.
class LibrarySwitchSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(User.MakeSong("A/one.mp3", "Ann", "One"));
        ASSERT_TRUE(User.MakeSong("../work/B/two.mp3", "Bob", "Two"));
        ASSERT_TRUE(User.MakeSong("../work/B/three.mp3", "Bob", "Three"));
        QFile folderSet(User.ConfigFolder() + "/work.dir");
        ASSERT_TRUE(folderSet.open(QIODevice::WriteOnly));
        ASSERT_TRUE(folderSet.write(("[Local]\n-1;" + WorkFolder() + "/\n").toUtf8()) > 0);
        folderSet.close();
        ASSERT_TRUE(User.Start());
        ASSERT_EQ(User.ListRows("LB_Artist1"), (QStringList{"All", "Ann"}));
    }
    void TearDown() override {
        TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
    }
    QString WorkFolder() const { return QDir::cleanPath(User.MusicFolder() + "/../work"); }
    // The key the user presses on the chooser, and the wait until the library it leads to is listed.
    bool SwitchWith(Qt::Key key, int library, const QStringList &artists) {
        return User.Key(key, {}, "CB_Library") && User.WaitUntil([&] {
            return Chooser()->currentIndex() == library && User.ListRows("LB_Artist1") == artists;
        });
    }
    QComboBox *Chooser() const { return User.Find<QComboBox>("CB_Library"); }

    UserSession User;
};

TEST_F(LibrarySwitchSession, ThereAndBackShowsEachLibrarysSongsAndWritesTheOneLeft) {
    ASSERT_TRUE(SwitchWith(Qt::Key_Down, 1, {"All", "Bob"}));
    ASSERT_TRUE(ListWholeLibrary(User, 2));
    EXPECT_GT(RowWithText(User, "SG_All", "Three"), 0);
    // The library left was written at the switch, its song and all.
    QFile left(User.ConfigFolder() + "/music.db");
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    const QByteArray written = left.readAll();
    EXPECT_EQ(written.size(), 2784);
    EXPECT_TRUE(written.contains("one.mp3"));

    ASSERT_TRUE(SwitchWith(Qt::Key_Up, 0, {"All", "Ann"}));
    ASSERT_TRUE(ListWholeLibrary(User, 1));
    EXPECT_GT(RowWithText(User, "SG_All", "One"), 0);
    QFile work(User.ConfigFolder() + "/work.db");
    ASSERT_TRUE(work.open(QIODevice::ReadOnly));
    EXPECT_EQ(work.readAll().size(), 2 * 2784);
}

// A folder in the database's place makes every write of it fail.
struct FailedWriteCase {
    const char *name;
    int answer;
    int library;          // shown after the answer
    QStringList artists;  // listed after the answer
    int songs;            // of the library shown
    const char *database; // of the library shown, written at the close
};
void PrintTo(const FailedWriteCase &c, std::ostream *os) {
    *os << c.name;
}
class FailedWriteAtSwitch : public LibrarySwitchSession,
                            public ::testing::WithParamInterface<FailedWriteCase> {};
TEST_P(FailedWriteAtSwitch, AsksOnceAndTheAnswerDecidesWithNothingLost) {
    const FailedWriteCase &c = GetParam();
    const QString blocked = User.ConfigFolder() + "/music.db";
    QFile::remove(blocked);
    ASSERT_TRUE(QDir().mkpath(blocked));
    QStringList asked;
    TFormShowMyDialog::SetAnswerer([&](const QString &caption, const QStringList &lines) {
        asked << caption + ": " + lines.join(" | ");
        return c.answer;
    });

    ASSERT_TRUE(SwitchWith(Qt::Key_Down, c.library, c.artists));
    User.Settle(300);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.at(0).contains("Could not save the music database (Default)."))
        << asked.at(0).toStdString();
    EXPECT_TRUE(asked.at(0).contains("Switch anyway?")) << asked.at(0).toStdString();
    EXPECT_EQ(Chooser()->currentIndex(), c.library);
    EXPECT_EQ(User.ListRows("LB_Artist1"), c.artists);
    ASSERT_TRUE(ListWholeLibrary(User, c.songs));

    // The disk takes writes again: the close writes the library shown, every song of it.
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    ASSERT_TRUE(User.Close(30000));
    QFile database(User.ConfigFolder() + "/" + c.database);
    ASSERT_TRUE(database.open(QIODevice::ReadOnly));
    EXPECT_EQ(database.size(), c.songs * 2784);
}
INSTANTIATE_TEST_SUITE_P(
    LibrarySwitchSession, FailedWriteAtSwitch,
    ::testing::Values(FailedWriteCase{"NoStays", kModalNo, 0, {"All", "Ann"}, 1, "music.db"},
                      FailedWriteCase{"YesSwitches", kModalYes, 1, {"All", "Bob"}, 2, "work.db"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
