// The main window as a new user first sees it: the song grid gets the widest share, the
// cover under the lists is a visible square, and the buttons show pictures with their
// captions as tooltips. Stored splitter positions are used as they are.
#include "core/configfile.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace firstlayout_test {

namespace {
struct Widths {
    int Lists = 0, Grid = 0, Info = 0;
};

Widths PaneWidths(const UserSession &user) {
    return {user.Find("PageControl1")->width(), user.Find("PageControl2")->width(),
            user.Find("PageControl3")->width()};
}

// What the user sees of the layout, for a failure message.
std::string Describe(const UserSession &user) {
    const Widths w = PaneWidths(user);
    const QWidget *cover = user.Find("ImageCDCover");
    return QString("window %1x%2: lists %3, grid %4, info %5, cover %6x%7")
        .arg(user.Window().width())
        .arg(user.Window().height())
        .arg(w.Lists)
        .arg(w.Grid)
        .arg(w.Info)
        .arg(cover->width())
        .arg(cover->height())
        .toStdString();
}

QImage Picture(const QToolButton *button) {
    return button->icon().pixmap(QSize(24, 24)).toImage();
}

void ExpectGridWidestAndCoverSquare(const UserSession &user) {
    const Widths w = PaneWidths(user);
    EXPECT_GT(w.Grid, w.Lists) << Describe(user);
    EXPECT_GT(w.Grid, w.Info) << Describe(user);
    EXPECT_GE(w.Lists, 150) << Describe(user);
    EXPECT_GE(w.Info, 150) << Describe(user);
    const QWidget *cover = user.Find("ImageCDCover");
    ASSERT_TRUE(cover && cover->isVisible());
    EXPECT_GE(cover->height(), 150) << Describe(user);
    EXPECT_NEAR(cover->height(), cover->width(), 2) << Describe(user);
}

TEST(FirstLayout, FreshStartGivesTheSongGridTheWidestShareAndTheCoverASquare) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("Alpha/Zweite Strophe mit langem Titel.mp3", "Alpha",
                              "Zweite Strophe mit langem Titel", "One"));
    ASSERT_TRUE(user.Start());
    ASSERT_EQ(user.Window().size(), QSize(984, 695)) << "the design size of a first start";
    ExpectGridWidestAndCoverSquare(user);

    // The user makes the window large: the grid takes what it grows by.
    const Widths before = PaneWidths(user);
    user.Window().resize(1600, 1000);
    ASSERT_TRUE(user.WaitUntil([&] { return user.Window().size() == QSize(1600, 1000); }));
    UserSession::Settle();
    ExpectGridWidestAndCoverSquare(user);
    const Widths after = PaneWidths(user);
    EXPECT_GE(after.Grid - before.Grid, 500) << Describe(user);
    EXPECT_EQ(after.Lists, before.Lists) << Describe(user);

    // A page that needs more room than the lists widens the column when it is shown.
    QTabWidget *pages = user.Window().PageControl1;
    QWidget *archive = pages->widget(7);
    ASSERT_EQ(pages->tabText(7), "Archive");
    ASSERT_GT(archive->minimumSizeHint().width(), after.Lists);
    pages->setCurrentIndex(7);
    UserSession::Settle();
    EXPECT_GE(archive->width(), archive->minimumSizeHint().width()) << Describe(user);
}

// A user who once placed the splitters finds them where they were, even where the song
// grid is not the widest.
TEST(FirstLayout, StoredSplitterPositionsAreUsedAsTheyAre) {
    UserSession user;
    ConfigData stored;
    stored.Settings.IncludeLocaleDirs.Add(user.MusicFolder(), true);
    stored.Window.Left = 0;
    stored.Window.Top = 0;
    stored.Window.Width = 1600;
    stored.Window.Height = 1000;
    stored.Window.Splitter1Left = 700;
    stored.Window.Splitter3Left = 1200;
    stored.Window.Splitter2Top = 200;
    stored.Window.Splitter5Top = 300;
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/" + kConfigFileName, FormatConfig(stored)));
    ASSERT_TRUE(user.Start());
    const Widths w = PaneWidths(user);
    EXPECT_GT(w.Lists, w.Grid) << Describe(user);
    EXPECT_NEAR(user.Window().Splitter1->sizes().value(0), 700, 8) << Describe(user);
    EXPECT_NEAR(user.Window().Splitter3->sizes().value(0), 1200, 8) << Describe(user);
}

// Pictures in place of captions: the transport, shuffle and repeat, the info and the
// options buttons show an icon only, and say in a tooltip what the caption said.
TEST(FirstLayout, ButtonsShowPicturesWithTheirCaptionsAsTooltips) {
    UserSession user;
    ASSERT_TRUE(user.Start());
    for (const char *name : {"SB_Previous", "SB_Play", "SB_Pauze", "SB_Stop", "SB_Next", "SB_Reverse",
                             "SB_Shuffle", "SB_Repeat", "SB_Info", "SB_Config"}) {
        auto *button = user.Find<QToolButton>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        EXPECT_FALSE(button->icon().isNull()) << name;
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_FALSE(button->toolTip().isEmpty()) << name;
    }
    EXPECT_EQ(user.Find<QToolButton>("SB_Play")->toolTip(), "Play");
    EXPECT_EQ(user.Find<QToolButton>("SB_Shuffle")->toolTip(), "SHUFFLE: Off");

    // A picture per mode: every press of repeat shows another one, and its tooltip names it.
    auto *repeat = user.Find<QToolButton>("SB_Repeat");
    QList<QImage> pictures{Picture(repeat)};
    QStringList tips{repeat->toolTip()};
    for (int press = 0; press < 3; ++press) {
        ASSERT_TRUE(user.Click("SB_Repeat"));
        pictures << Picture(repeat);
        tips << repeat->toolTip();
    }
    EXPECT_NE(pictures[0], pictures[1]) << tips.join(", ").toStdString();
    EXPECT_NE(pictures[1], pictures[2]) << tips.join(", ").toStdString();
    EXPECT_NE(pictures[0], pictures[2]) << tips.join(", ").toStdString();
    EXPECT_EQ(pictures[0], pictures[3]) << "three presses come back to the first mode";
    EXPECT_EQ(QSet<QString>(tips.begin(), tips.end()).size(), 3) << tips.join(", ").toStdString();

    auto *shuffle = user.Find<QToolButton>("SB_Shuffle");
    const QImage shuffleOff = Picture(shuffle);
    ASSERT_TRUE(user.Click("SB_Shuffle"));
    EXPECT_NE(Picture(shuffle), shuffleOff);
    EXPECT_EQ(shuffle->toolTip(), "SHUFFLE: On");

    // The info button's picture says where the pane goes and where it comes back from.
    auto *info = user.Find<QToolButton>("SB_Info");
    const QImage paneShown = Picture(info);
    ASSERT_TRUE(user.Click("SB_Info"));
    EXPECT_FALSE(user.IsVisible("PageControl3"));
    EXPECT_NE(Picture(info), paneShown);
    ASSERT_TRUE(user.Click("SB_Info"));
    EXPECT_TRUE(user.IsVisible("PageControl3"));
    EXPECT_EQ(Picture(info), paneShown);
}
} // namespace

} // namespace firstlayout_test
