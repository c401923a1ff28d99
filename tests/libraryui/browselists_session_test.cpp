// The artist and album lists as a user meets them: both pages with their lists under their
// captions, the names in a case- and accent-blind order whatever the locale, one row per
// name, a click on the artist already selected bringing its songs back, and "All" listing
// every album, each of which a double-click plays; and the Files page's folder tree.
#include "library/ui/librarywindow.h"
#include "support/sessionrows.h"

#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QTreeView>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace browselists_session_test {

namespace {

QTabWidget *LeftPages(UserSession &user) {
    return user.Find<QTabWidget>("PageControl1");
}

TEST(BrowsePages, ArtistsAndAlbumsPagesShowTheirListsUnderTheirCaptions) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One", "First"));
    ASSERT_TRUE(user.MakeSong("B/two.mp3", "Bob", "Two", "Second"));
    ASSERT_TRUE(user.Start());
    QTabWidget *pages = LeftPages(user);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->tabText(0), "Artists");
    EXPECT_EQ(pages->tabText(1), "Albums");

    // Artists: the artist list, and the albums of the chosen artist under "Albums:".
    EXPECT_TRUE(user.IsVisible("LB_Artist1"));
    EXPECT_TRUE(user.IsVisible("LB_Albums2"));
    EXPECT_EQ(user.VisibleText("LabelAlbums2"), "Albums:");
    EXPECT_FALSE(user.IsVisible("LB_Albums1"));
    EXPECT_FALSE(user.IsVisible("LB_Artists2"));
    ASSERT_TRUE(user.ClickCell("LB_Artist1", 2));
    EXPECT_TRUE(user.WaitUntil([&] { return user.ListRows("LB_Albums2") == QStringList{"All", "Second"}; }))
        << user.ListRows("LB_Albums2").join(", ").toStdString();

    // Albums: every album, and the artists of the chosen one under "Artists:".
    pages->setCurrentIndex(1);
    ASSERT_TRUE(user.WaitUntil([&] { return user.IsVisible("LB_Albums1"); }));
    EXPECT_TRUE(user.IsVisible("LB_Artists2"));
    EXPECT_EQ(user.VisibleText("LabelArtists2"), "Artists:");
    EXPECT_FALSE(user.IsVisible("LB_Artist1"));
    EXPECT_EQ(user.ListRows("LB_Albums1"), (QStringList{"First", "Second"}));
    ASSERT_TRUE(user.ClickCell("LB_Albums1", 0));
    EXPECT_TRUE(user.WaitUntil([&] { return user.ListRows("LB_Artists2") == QStringList{"Ann"}; }));
    EXPECT_EQ(RowWithText(user, "SG_All", "One"), 1);
}

// "All" lists every album under the artist list; a double-click on one there lists its
// songs and plays them.
TEST(BrowsePages, AllThenDoubleClickOnAnAlbumPlaysIt) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One", "First"));
    ASSERT_TRUE(user.MakeSong("B/two.mp3", "Bob", "Two", "Second"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.ClickCell("LB_Artist1", 2));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") == 2; }));
    ASSERT_TRUE(user.ClickCell("LB_Artist1", 0));
    EXPECT_TRUE(user.WaitUntil([&] {
        return user.ListRows("LB_Albums2") == QStringList{"All", "First", "Second"} && user.GridRows("SG_All") == 3;
    })) << user.ListRows("LB_Albums2").join(", ").toStdString();
    ASSERT_TRUE(user.DoubleClickCell("LB_Albums2", 2));
    EXPECT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == "Two"; }))
        << user.VisibleText("LB_Titel").toStdString();
    EXPECT_EQ(user.GridRows("SG_All"), 2);
    EXPECT_EQ(RowWithText(user, "SG_All", "Two"), 1);
}

// The Files page's tree shows the home folder as its current folder once the user opens the
// page (it is found there only then, so the folders on the way are not watched before).
TEST(FilesPage, FolderTreeShowsTheHomeFolderWhenThePageIsOpened) {
    UserSession user;
    ASSERT_TRUE(user.Start());
    auto *tree = user.Find<QTreeView>("ShellTreeView1");
    ASSERT_TRUE(tree);
    const QFileSystemModel *folders = user.Window().Library().FolderModel;
    ASSERT_TRUE(user.ClickTab("PageControl1", "Files"));
    const QString home = QFileInfo(user.HomeFolder()).canonicalFilePath();
    auto current = [&] { return QFileInfo(folders->filePath(tree->currentIndex())).canonicalFilePath(); };
    EXPECT_TRUE(user.WaitUntil([&] { return tree->isVisible() && current() == home; }))
        << current().toStdString() << " is current, not " << home.toStdString();
}

// The program under a locale: the C locale (LANG=C.UTF-8) names no language.
struct LocaleCase {
    const char *name;
    QLocale locale;
};
class ArtistListOrder : public ::testing::TestWithParam<LocaleCase> {
protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};
TEST_P(ArtistListOrder, IgnoresLetterCaseAndAccents) {
    QLocale::setDefault(GetParam().locale);
    UserSession user;
    const char *artists[] = {"Zeta", "quietband", "LOUDBAND", "\u00c9ric", "alpha"};
    int n = 0;
    for (const char *artist : artists)
        ASSERT_TRUE(user.MakeSong(QString("s%1.mp3").arg(++n), QString::fromUtf8(artist), "Song"));
    ASSERT_TRUE(user.Start());
    EXPECT_EQ(user.ListRows("LB_Artist1"),
              (QStringList{"All", "alpha", QString::fromUtf8("\u00c9ric"), "LOUDBAND", "quietband", "Zeta"}));
}
INSTANTIATE_TEST_SUITE_P(Locales, ArtistListOrder,
                         ::testing::Values(LocaleCase{"C_UTF8", QLocale::c()},
                                           LocaleCase{"en_US_UTF8", QLocale("en_US")}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ArtistList, NameWithALineBreakTakesOneRow) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("a.mp3", "Two\nLines", "Song"));
    ASSERT_TRUE(user.MakeSong("b.mp3", "Plain", "Other"));
    ASSERT_TRUE(user.Start());
    auto *list = user.Find<QListWidget>("LB_Artist1");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count(), 3);
    const int plainHeight = list->visualItemRect(list->item(0)).height();
    for (int row = 1; row < list->count(); ++row)
        EXPECT_EQ(list->visualItemRect(list->item(row)).height(), plainHeight)
            << list->item(row)->text().toStdString();
    // The name itself is kept: a click still finds the artist's song.
    const int twoLines = list->item(1)->text() == "Plain" ? 2 : 1;
    ASSERT_TRUE(user.ClickCell("LB_Artist1", twoLines));
    EXPECT_TRUE(user.WaitUntil([&] { return RowWithText(user, "SG_All", "Song") == 1 && user.GridRows("SG_All") == 2; }));
}

// After a listing that is no artist's (here a queue "Show"), a click on the artist item
// that is still selected lists its songs again.
struct ReclickCase {
    const char *name;
    int artistRow; // 0: "All"
    int songs;
};
class ArtistReclick : public ::testing::TestWithParam<ReclickCase> {};
TEST_P(ArtistReclick, RefillsTheSongGrid) {
    UserSession user;
    ASSERT_TRUE(user.MakeTaggedSong("A/one.mp3", {{"artist", "Ann"}, {"title", "One"}, {"genre", "Rock"}}));
    ASSERT_TRUE(user.MakeTaggedSong("A/two.mp3", {{"artist", "Ann"}, {"title", "Two"}, {"genre", "Jazz"}}));
    ASSERT_TRUE(user.MakeTaggedSong("B/three.mp3", {{"artist", "Bob"}, {"title", "Three"}, {"genre", "Pop"}}));
    ASSERT_TRUE(user.Start());
    const int artistRow = GetParam().artistRow;
    ASSERT_TRUE(user.ClickCell("LB_Artist1", artistRow));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") == GetParam().songs + 1; }));
    ASSERT_TRUE(user.DoubleClickCell("SG_All", RowWithText(user, "SG_All", "One"), 3));
    ASSERT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == "One"; }));
    ASSERT_TRUE(user.ChooseMenuItem("PM_Play", {"Show", "Same Genre"}));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") == 2; }));

    ASSERT_TRUE(user.ClickCell("LB_Artist1", artistRow));
    EXPECT_TRUE(user.WaitUntil([&] { return user.GridRows("SG_All") == GetParam().songs + 1; }))
        << user.GridRows("SG_All") - 1 << " songs listed";
}
INSTANTIATE_TEST_SUITE_P(ArtistList, ArtistReclick,
                         ::testing::Values(ReclickCase{"All", 0, 3}, ReclickCase{"Artist", 1, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace browselists_session_test
