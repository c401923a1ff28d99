// The window never waits on a server: against a local server that holds its answer back,
// each kind of fetch is started by the user's click, that click comes back at once, and
// the window answers the next click within 100 ms while the fetch still waits.
#include "app/form1.h"
#include "online/ui/archivepage.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/podcastpage.h"
#include "onlineui/fetchhome.h"

#include <QElapsedTimer>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace {
constexpr int kStallMs = 4000;
constexpr int kAnswerMs = 100;

struct WaitCase {
    const char *name;
    const char *page;                         // the left tab the user opens first
    const char *stalled;                      // the path whose answer is held back
    std::function<bool(UserSession &)> start; // the user's clicks that start the fetch
    std::function<bool(TForm1 &)> waiting;    // the fetch is still under way
    const char *probe;                        // a widget of the same page the user clicks next
};
void PrintTo(const WaitCase &c, std::ostream *os) {
    *os << c.name;
}

class FetchWait : public ::testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(FetchHome::Prepare(User, Server));
        Server.Answer(GetParam().stalled, CannedAnswer::Stalled(kStallMs));
    }
    StationListServer Server;
    UserSession User;
};

TEST_P(FetchWait, TheClickComesBackAtOnceAndTheWindowAnswersTheNextOne) {
    const WaitCase &c = GetParam();
    ASSERT_TRUE(User.Start());
    ASSERT_TRUE(User.ClickTab("PageControl1", c.page));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(c.start(User));
    // Starting a station opens its stream on the spot (a refused connection here); only the
    // logo's wait, far longer, would show.
    EXPECT_LT(clock.elapsed(), std::string(c.name) == "StationLogo" ? 1000 : kAnswerMs)
        << "the click that starts the fetch waited for the server";
    ASSERT_TRUE(c.waiting(User.Window())) << "the fetch is not under way";
    clock.restart();
    ASSERT_TRUE(User.Click(c.probe));
    EXPECT_LT(clock.elapsed(), kAnswerMs);
    EXPECT_TRUE(c.waiting(User.Window())) << "the server holds its answer still";
}

INSTANTIATE_TEST_SUITE_P(
    OnlineFetch, FetchWait,
    ::testing::Values(WaitCase{"StationList", "Radio", "/download/radio.lst",
                               [](UserSession &u) { return u.Click("SB_RadioUpdate"); },
                               [](TForm1 &w) { return w.Online().StationListFetchRunning(); },
                               "StringGridRadioAir"},
                      WaitCase{"StationLogo", "Radio", "/logo.png",
                               [](UserSession &u) { return u.DoubleClickCell("StringGridRadioAir", 1, 1); },
                               [](TForm1 &w) { return w.Online().LogoFetchRunning(); }, "StringGridRadioAir"},
                      WaitCase{"PodcastFeed", "Podcast", "/feed",
                               [](UserSession &u) { return u.ClickCell("SG_Podcast", 1, 0); },
                               [](TForm1 &w) { return w.Online().Podcasts->FeedFetchRunning(); },
                               "StringGrid1"},
                      WaitCase{"ArchiveCatalogue", "Archive", "/update/vykplayer/archive.revision",
                               [](UserSession &u) { return u.Click("SpeedButton33"); },
                               [](TForm1 &w) { return w.Online().Archive->RefreshRunning(); }, "ListBox3"}),
    [](const auto &info) { return std::string(info.param.name); });

// The podcast's picture comes after its feed: the feed answers, the picture is held back.
TEST(FetchWaitPicture, AnEpisodesPictureWaitsWithoutHoldingTheWindow) {
    StationListServer server;
    UserSession user;
    ASSERT_TRUE(FetchHome::Prepare(user, server));
    server.Answer("/pic.jpg", CannedAnswer::Stalled(kStallMs));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.ClickTab("PageControl1", "Podcast"));
    PodcastPage &page = *user.Window().Online().Podcasts;
    ASSERT_TRUE(user.ClickCell("SG_Podcast", 1, 0));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("StringGrid1") == 2; }));
    QSignalSpy shown(&page, &PodcastPage::PictureShown);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(user.DoubleClickCell("StringGrid1", 1, 1));
    EXPECT_LT(clock.elapsed(), 1000) << "the episode's start waited for its picture";
    EXPECT_TRUE(shown.isEmpty()) << "the picture is still on its way";
    clock.restart();
    ASSERT_TRUE(user.Click("SG_Podcast"));
    EXPECT_LT(clock.elapsed(), kAnswerMs);
}
} // namespace
