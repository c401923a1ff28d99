// Switching the music library with the chooser, as a user does: the library being left is
// written before the other one is loaded, a failed write asks whether to switch anyway and
// "NO" keeps the library in use as it was, and a switch there and back shows the first
// library's songs again. A rating given after the switch to the song carried over from the
// library left is kept in that library.
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "library/ui/formdetails.h"
#include "library/ui/librarywindow.h"
#include "library/ui/ratingstars.h"
#include "support/sessionrows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

namespace libraryswitch_session_test {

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

// The switch's scan leaves out a file whose folder is longer than a song record holds. The
// notice of it does not open under the splash, which stays on top of every window, and the
// splash names the library being loaded rather than the last load's progress line.
TEST_F(LibrarySwitchSession, TheReloadsNoticeIsNotHiddenUnderTheSplashWhichNamesTheLibraryLoaded) {
    ASSERT_TRUE(User.MakeSong("../work/B/" + QString(240, 'L') + "/left.mp3", "Lee", "Left"));
    TFormSplash *splash = User.Window().FormSplash;
    ASSERT_TRUE(splash);
    const QString lastLoadsLine = splash->Label2->text();
    QStringList shown; // what the splash reads while it is up, looked at every millisecond
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (splash->isVisible())
            shown << splash->Label1->text() + " | " + splash->Label2->text();
    });
    watch.start(1);
    QStringList underTheSplash;
    SetMessageHandler([&](const QString &text) {
        User.Messages() << text;
        if (splash->isVisible())
            underTheSplash << text;
    });

    ASSERT_TRUE(SwitchWith(Qt::Key_Down, 1, {"All", "Bob"}));
    User.Settle(100);
    watch.stop();
    EXPECT_EQ(User.Messages().filter("music files were left out of the library").size(), 1)
        << User.Messages().join("; ").toStdString();
    EXPECT_TRUE(underTheSplash.isEmpty()) << underTheSplash.join("; ").toStdString();
    EXPECT_FALSE(splash->isVisible());
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.first().contains("Check out")) << shown.first().toStdString();
    if (!lastLoadsLine.isEmpty()) {
        EXPECT_TRUE(shown.filter(lastLoadsLine).isEmpty()) << lastLoadsLine.toStdString();
    }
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

// The rating of the record of `fileName` in a music database file as the disk holds it:
// records of 2784 bytes, the file name first (a length byte, then its bytes), the rating at
// byte 2763. -1 when no record names the file.
int RatingOnDisk(const QString &database, const QByteArray &fileName) {
    QFile file(database);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    for (qsizetype at = 0; at + 2784 <= bytes.size(); at += 2784)
        if (bytes.mid(at + 1, static_cast<uchar>(bytes[at])) == fileName)
            return static_cast<uchar>(bytes[at + 2763]);
    return -1;
}

// The stars the song details window shows filled.
int DetailsStars(const TFormDetails *details) {
    int filled = 0;
    for (const QToolButton *star : details->Sterren)
        filled += star->text() == QString::fromUtf8("\u2605");
    return filled;
}

// Where the user gives the rating after the switch to "Check out": the now-playing stars,
// the details window of the queue's row or the details window left open over the switch (all
// the song carried over from "Default"), or the details window of a song of the new library.
struct RatedAfterSwitchCase {
    const char *name;
    const char *way; // "stars", "queue", "open" or "grid"
    int stars;
    const char *file, *database, *title;
};
void PrintTo(const RatedAfterSwitchCase &c, std::ostream *os) {
    *os << c.name;
}
class RatedAfterSwitch : public LibrarySwitchSession,
                         public ::testing::WithParamInterface<RatedAfterSwitchCase> {};
TEST_P(RatedAfterSwitch, IsKeptInTheSongsOwnLibraryAfterARestart) {
    const RatedAfterSwitchCase &c = GetParam();
    ASSERT_TRUE(ListWholeLibrary(User, 1));
    ASSERT_TRUE(User.DoubleClickCell("SG_All", RowWithText(User, "SG_All", "One"), 3));
    ASSERT_TRUE(User.WaitUntil([&] { return User.VisibleText("LB_Titel") == "One"; }));
    LibraryWindow &library = User.Window().Library();
    TFormDetails *details = library.FormDetails;
    ASSERT_TRUE(details);
    const bool leftOpen = std::string(c.way) == "open";
    if (leftOpen) {
        ASSERT_TRUE(User.Click("LB_Titel"));
        ASSERT_TRUE(User.WaitUntil([&] { return details->isVisible(); }));
    }
    ASSERT_TRUE(SwitchWith(Qt::Key_Down, 1, {"All", "Bob"}));
    ASSERT_EQ(User.CellText("SG_Play", 1, 3), "One") << "the playing song is carried over";

    if (leftOpen) {
        ASSERT_TRUE(details->isVisible());
        QTest::mouseClick(details->Sterren[static_cast<std::size_t>(c.stars - 1)], Qt::LeftButton);
        details->close();
    } else if (std::string(c.way) == "stars") {
        QLabel *star = library.PlayingStars->Stars[static_cast<std::size_t>(c.stars - 1)];
        ASSERT_TRUE(star->isVisible());
        QTest::mouseClick(star, Qt::LeftButton);
    } else {
        const bool queue = std::string(c.way) == "queue";
        ASSERT_TRUE(queue ? User.ClickTab("PageControl2", "Playing Queue") : ListWholeLibrary(User, 2));
        const QString grid = queue ? "SG_Play" : "SG_All";
        ASSERT_TRUE(User.ClickCell(grid, RowWithText(User, grid, c.title), 3));
        ASSERT_TRUE(User.ChooseMenuItem(queue ? "PM_Play" : "PM_SGAll", {"Show", "Information"}));
        ASSERT_TRUE(User.WaitUntil([&] { return details->isVisible(); }));
        ASSERT_EQ(User.VisibleText("EditTitle"), c.title);
        QTest::mouseClick(details->Sterren[static_cast<std::size_t>(c.stars - 1)], Qt::LeftButton);
        EXPECT_EQ(DetailsStars(details), c.stars);
        details->close();
    }
    User.Settle();
    ASSERT_TRUE(User.Close(30000));
    User.End();
    EXPECT_EQ(RatingOnDisk(User.ConfigFolder() + "/" + c.database, c.file), c.stars);
    if (std::string(c.database) == "music.db") {
        EXPECT_EQ(RatingOnDisk(User.ConfigFolder() + "/work.db", "two.mp3"), 0) << "no other song is rated";
        EXPECT_EQ(RatingOnDisk(User.ConfigFolder() + "/work.db", "three.mp3"), 0) << "no other song is rated";
    }

    // Started again, the song's own library shows the rating.
    ASSERT_TRUE(User.Start());
    if (std::string(c.database) == "music.db") {
        ASSERT_TRUE(SwitchWith(Qt::Key_Up, 0, {"All", "Ann"}));
    }
    ASSERT_TRUE(ListWholeLibrary(User, std::string(c.database) == "music.db" ? 1 : 2));
    ASSERT_TRUE(User.ClickCell("SG_All", RowWithText(User, "SG_All", c.title), 3));
    ASSERT_TRUE(User.ChooseMenuItem("PM_SGAll", {"Show", "Information"}));
    details = User.Window().Library().FormDetails;
    ASSERT_TRUE(User.WaitUntil([&] { return details->isVisible(); }));
    EXPECT_EQ(DetailsStars(details), c.stars);
}
INSTANTIATE_TEST_SUITE_P(
    LibrarySwitchSession, RatedAfterSwitch,
    ::testing::Values(RatedAfterSwitchCase{"NowPlayingStars", "stars", 3, "one.mp3", "music.db", "One"},
                      RatedAfterSwitchCase{"QueueInformation", "queue", 4, "one.mp3", "music.db", "One"},
                      RatedAfterSwitchCase{"DetailsLeftOpen", "open", 5, "one.mp3", "music.db", "One"},
                      RatedAfterSwitchCase{"SongGridInformation", "grid", 2, "three.mp3", "work.db", "Three"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace libraryswitch_session_test
