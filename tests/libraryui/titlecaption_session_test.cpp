// A click on the playing title opens the song details on the playing song, also after the
// details window showed another song.
#include "library/ui/formdetails.h"
#include "library/ui/librarywindow.h"
#include "support/sessionrows.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace titlecaption_session_test {

namespace {

TEST(TitleCaption, ClickOpensTheDetailsOfThePlayingSong) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One", "First"));
    ASSERT_TRUE(user.MakeSong("B/two.mp3", "Bob", "Two", "Second"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, 2));
    TFormDetails *details = user.Window().Library().FormDetails;
    ASSERT_TRUE(details);

    for (const QString title : {"Two", "One"}) {
        ASSERT_TRUE(user.DoubleClickCell("SG_All", RowWithText(user, "SG_All", title), 3));
        ASSERT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == title; }));
        ASSERT_TRUE(user.Click("LB_Titel"));
        ASSERT_TRUE(user.WaitUntil([&] { return details->isVisible(); }));
        EXPECT_EQ(user.VisibleText("EditTitle"), title);
        EXPECT_EQ(user.VisibleText("EditArtist"), title == "Two" ? "Bob" : "Ann");
        // The song grid's tab comes back for the next double-click.
        user.Find<QTabWidget>("PageControl2")->setCurrentIndex(0);
    }
}

} // namespace

} // namespace titlecaption_session_test
