// The window never waits on a server: against a local server that holds its answer back,
// each kind of fetch is started by the user's click, that click comes back while the server
// still holds, and the window answers the next click while the fetch still waits. A click
// that waited would take the whole hold; the bound is half of it, so a busy machine does not
// fail the test. How fast the window answers is bench_responsiveness's `ui.stall_slow_fetch_ms`.
#include "app/form1.h"
#include "core/webhosts.h"
#include "online/stationlistserver.h"
#include "online/ui/archivepage.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/podcastpage.h"
#include "onlineui/fetchhome.h"

#include <QElapsedTimer>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace fetchwait_test {

namespace {
constexpr int kStallMs = 4000;
constexpr int kDidNotWaitMs = kStallMs / 2;

QByteArray Record(const QString &artist, const QString &title, const QString &url) {
    return (QStringList{artist, title, url, "1925", "Blues", "About " + title}.join('\n') + '\n').toUtf8();
}

struct WaitCase {
    const char *name;
    const char *page;                           // the left tab the user opens first
    const char *stalled;                        // the path whose answer is held back
    std::function<bool(UserSession &)> start;   // the user's clicks that start the fetch
    std::function<bool(TForm1 &)> waiting;      // the fetch is still under way
    const char *probe;                          // a widget of the same page the user clicks next
    std::function<bool(UserSession &)> prepare; // the clicks before, that wait on nothing held
};
void PrintTo(const WaitCase &c, std::ostream *os) {
    *os << c.name;
}

// The archive page's category whose one name lists the track.
bool ShowArchiveTrack(UserSession &u) {
    return u.ClickCell("ListBox3", 0) && u.WaitUntil([&] { return u.GridRows("StringGrid2") == 2; });
}

class FetchWait : public ::testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(FetchHome::Prepare(User, Server));
        // A station whose stream is on the server too, an episode there and an archive track.
        const QString radio = User.ConfigFolder() + "/radio/";
        ASSERT_TRUE(WriteBytes(radio + "radio.lst",
                               StationEntry("5", "Five", Server.Site() + "/logo.png", Server.Site() + "/live")));
        const QString archive = User.ConfigFolder() + "/archive";
        ASSERT_TRUE(WriteBytes(archive + "/78rpmblues.art", "Bessie\n"));
        ASSERT_TRUE(WriteBytes(archive + "/78rpmblues.int", Record("Bessie", "Track", Server.Site() + "/track.mp3")));
        Server.Answer("/feed",
                      {200, FetchHome::FeedWithEpisode(Server.Site() + "/ep.mp3", Server.Site() + "/pic.jpg")});
        Server.Answer(GetParam().stalled, CannedAnswer::Stalled(kStallMs));
    }
    StationListServer Server;
    UserSession User;
};

TEST_P(FetchWait, TheClickComesBackAtOnceAndTheWindowAnswersTheNextOne) {
    const WaitCase &c = GetParam();
    ASSERT_TRUE(User.Start());
    ASSERT_TRUE(User.ClickTab("PageControl1", c.page));
    if (c.prepare) {
        ASSERT_TRUE(c.prepare(User));
    }
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(c.start(User));
    EXPECT_LT(clock.elapsed(), kDidNotWaitMs) << "the click that starts the fetch waited for the server";
    // A fetch that follows a connect (the logo after the station's stream) starts a moment later.
    ASSERT_TRUE(User.WaitUntil([&] { return c.waiting(User.Window()); }, kStallMs / 2))
        << "the fetch is not under way";
    ASSERT_TRUE(User.WaitUntil([&] { return Server.Holding(c.stalled); }, kStallMs / 2))
        << "the request did not reach the server, or its answer is no longer held";
    clock.restart();
    ASSERT_TRUE(User.Click(c.probe));
    EXPECT_LT(clock.elapsed(), kDidNotWaitMs);
    EXPECT_TRUE(c.waiting(User.Window())) << "the server holds its answer still";
}

INSTANTIATE_TEST_SUITE_P(
    OnlineFetch, FetchWait,
    ::testing::Values(WaitCase{"StationList", "Radio", "/download/radio.lst",
                               [](UserSession &u) { return u.Click("SB_RadioUpdate"); },
                               [](TForm1 &w) { return w.Online().StationListFetchRunning(); },
                               "StringGridRadioAir", {}},
                      WaitCase{"StationLogo", "Radio", "/logo.png",
                               [](UserSession &u) { return u.DoubleClickCell("StringGridRadioAir", 1, 1); },
                               [](TForm1 &w) { return w.Online().LogoFetchRunning(); }, "StringGridRadioAir", {}},
                      WaitCase{"PodcastFeed", "Podcast", "/feed",
                               [](UserSession &u) { return u.ClickCell("SG_Podcast", 1, 0); },
                               [](TForm1 &w) { return w.Online().Podcasts->FeedFetchRunning(); },
                               "StringGrid1", {}},
                      WaitCase{"ArchiveCatalogue", "Archive", "/update/vykplayer/archive.revision",
                               [](UserSession &u) { return u.Click("SpeedButton33"); },
                               [](TForm1 &w) { return w.Online().Archive->RefreshRunning(); }, "ListBox3", {}},
                      WaitCase{"StationStream", "Radio", "/live",
                               [](UserSession &u) { return u.DoubleClickCell("StringGridRadioAir", 1, 1); },
                               [](TForm1 &w) { return w.Online().StreamConnectRunning(); }, "StringGridRadioAir", {}},
                      WaitCase{"EpisodeStream", "Podcast", "/ep.mp3",
                               [](UserSession &u) { return u.DoubleClickCell("StringGrid1", 1, 1); },
                               [](TForm1 &w) { return w.Online().StreamConnectRunning(); }, "SG_Podcast",
                               [](UserSession &u) {
                                   return u.ClickCell("SG_Podcast", 1, 0) &&
                                          u.WaitUntil([&] { return u.GridRows("StringGrid1") == 2; });
                               }},
                      WaitCase{"ArchiveStream", "Archive", "/track.mp3",
                               [](UserSession &u) { return u.DoubleClickCell("StringGrid2", 1, 2); },
                               [](TForm1 &w) { return w.Online().StreamConnectRunning(); }, "ListBox3",
                               ShowArchiveTrack},
                      WaitCase{"ArchiveRedirectProbe", "Archive", "/track.mp3",
                               [](UserSession &u) { return u.Click("SB_DownLoadFromArchive"); },
                               [](TForm1 &w) { return w.Online().Archive->RedirectProbesRunning(); },
                               "ListBox3",
                               [](UserSession &u) {
                                   u.Window().Online().Archive->AskFolder = [&u](const QString &) {
                                       return u.MusicFolder();
                                   };
                                   return ShowArchiveTrack(u) && u.ClickCell("StringGrid2", 1, 2);
                               }}),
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
    EXPECT_LT(clock.elapsed(), kDidNotWaitMs) << "the episode's start waited for its picture";
    EXPECT_TRUE(shown.isEmpty()) << "the picture is still on its way";
    clock.restart();
    ASSERT_TRUE(user.Click("SG_Podcast"));
    EXPECT_LT(clock.elapsed(), kDidNotWaitMs);
}

// The first start's wizard asks the product site for the default cover; the window comes up
// and answers while the site holds it back.
TEST(FetchWaitCover, TheFirstStartsDefaultCoverWaitsWithoutHoldingTheWindow) {
    StationListServer server;
    UserSession user;
    WebHosts hosts;
    hosts.ProductSite = server.Site();
    ASSERT_TRUE(SaveWebHosts(user.ConfigFolder() + "/webhosts.ini", hosts));
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/radio/radio.lst", StationEntry("5", "Five", "", "")));
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/archive/archive.revision", "r1\n"));
    server.Answer("/cdcover/unknown.jpg", CannedAnswer::Stalled(kStallMs));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.WaitUntil([&] { return server.Holding("/cdcover/unknown.jpg"); }, kStallMs / 2))
        << "the cover is not asked for, or the start waited for it";
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(user.ClickTab("PageControl1", "Radio"));
    EXPECT_LT(clock.elapsed(), kDidNotWaitMs);
    EXPECT_TRUE(server.Holding("/cdcover/unknown.jpg")) << "the server holds its answer still";
}
} // namespace

} // namespace fetchwait_test
