// Podcast feeds as publishers write them, read through the podcast page as a user clicks
// it: two feeds in a row, served from 127.0.0.1 and written here in the forms real feeds
// take (the enclosure's address as its last attribute, CDATA, entities, namespaces, items
// with attributes, items without enclosure, title or date, zone names). Each episode shows
// only its own values, one without audio is listed as not playable and can be neither
// played nor downloaded, and a feed that cannot be read is said so and keeps the list.
#include "app/form1.h"
#include "core/webhosts.h"
#include "online/stationlistserver.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/podcastpage.h"
#include "playback/playbackstate.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace podcastfeeds_session_test {

namespace {
QByteArray FirstFeed(const QString &site) {
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<rss version=\"2.0\" xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\">\n"
            "<channel>\n<title>First Show</title>\n<itunes:subtitle>Weekly</itunes:subtitle>\n"
            "<item>\n  <title>Dated</title>\n  <pubDate>Tue, 02 Apr 2013 07:00:00 GMT</pubDate>\n"
            "  <category>Talk</category>\n"
            "  <enclosure type=\"audio/mpeg\" length=\"999\" url=\"" + site + "/first.mp3\"/>\n</item>\n"
            "<item><title>Words only</title><pubDate>Wed, 03 Apr 2013 10:00:00 -0500</pubDate></item>\n"
            "</channel>\n</rss>\n").toUtf8();
}

// No dates at all, one line, CDATA and entities, an item with attributes, an item without title.
QByteArray SecondFeed(const QString &site) {
    return ("<rss xmlns:it=\"http://www.itunes.com/dtds/podcast-1.0.dtd\" xmlns:media=\"http://search.yahoo.com/mrss/\">"
            "<channel><title><![CDATA[Second & Last]]></title>"
            "<item xmlns:x=\"http://x.test/\" x:id=\"1\"><title>Caf&#233; &amp; more</title>"
            "<media:content url=\"" + site + "/not-this.mp3\"/>"
            "<enclosure url='" + site + "/tone.mp3' length='1' type='audio/mpeg' /></item>"
            "<item><enclosure length=\"5\" url=\"" + site + "/files/untitled.mp3\"/></item>"
            "</channel></rss>").toUtf8();
}

QByteArray ToneMp3(const QString &folder) {
    const QString file = folder + "/tone.mp3";
    fixturecache::Run("ffmpeg",
                      {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a",
                       "libmp3lame", "-b:a", "64k", file},
                      file);
    return ReadBytes(file);
}

class PodcastFeeds : public ::testing::Test {
protected:
    void SetUp() override {
        WebHosts hosts;
        hosts.ProductSite = Server.Site();
        ASSERT_TRUE(SaveWebHosts(User.ConfigFolder() + "/webhosts.ini", hosts));
        const QString site = Server.Site();
        Server.Answer("/first.xml", {200, FirstFeed(site)});
        Server.Answer("/second.xml", {200, SecondFeed(site)});
        Server.Answer("/broken.xml", {200, "<rss><channel><title>Broken</title><item><title>x</item>"});
        const QByteArray tone = ToneMp3(User.HomeFolder());
        ASSERT_FALSE(tone.isEmpty());
        Server.Answer("/tone.mp3", {200, tone});
        ASSERT_TRUE(WriteBytes(User.ConfigFolder() + "/radio/podcastnew",
                               ("First;" + site + "/first.xml\nSecond;" + site + "/second.xml\nBroken;" + site +
                                "/broken.xml\n")
                                   .toUtf8()));
        ASSERT_TRUE(WriteBytes(User.ConfigFolder() + "/archive/archive.revision", "r1\n"));
    }
    QStringList Episodes() const {
        QStringList rows;
        for (int row = 1; row < User.GridRows("StringGrid1"); ++row)
            rows << User.CellText("StringGrid1", row, 0) + "|" + User.CellText("StringGrid1", row, 1);
        return rows;
    }
    bool ShowPodcast(int row, int episodes) {
        return User.ClickCell("SG_Podcast", row, 0) &&
               User.WaitUntil([&] { return User.GridRows("StringGrid1") == episodes + 1 && !Page().FeedFetchRunning(); });
    }
    PodcastPage &Page() const { return *User.Window().Online().Podcasts; }
    PlaybackState &Playback() const { return User.Window().Online().PlaybackStateRef(); }

    StationListServer Server;
    UserSession User;
};

TEST_F(PodcastFeeds, TwoFeedsInARowShowOnlyTheirOwnEpisodes) {
    ASSERT_TRUE(User.Start());
    ASSERT_TRUE(User.ClickTab("PageControl1", "Podcast"));
    ASSERT_TRUE(ShowPodcast(1, 2));
    EXPECT_EQ(Episodes(), (QStringList{"Tue, 02 Apr 2013 07:00:00|Dated",
                                       "Wed, 03 Apr 2013 10:00:00|Words only (not playable)"}));
    // Its enclosure's address is its last attribute: taken whole, nothing glued to it. The
    // server has no such file: the page says so, not the radio page's line.
    ASSERT_TRUE(User.DoubleClickCell("StringGrid1", 1, 1));
    ASSERT_TRUE(User.WaitUntil([&] { return !User.Window().Online().StreamConnectRunning(); }, 10000));
    EXPECT_EQ(User.VisibleText("Label24"), Server.Site() + "/first.mp3");
    EXPECT_TRUE(Server.RequestLines().contains("GET /first.mp3 HTTP/1.1"));
    EXPECT_EQ(User.VisibleText("PodcastStatus"), "Could not play: Dated");
    EXPECT_FALSE(User.Window().Online().LB_Filename->text().contains("PODCAST"));

    // The second feed has no dates: none of the first's shows.
    ASSERT_TRUE(ShowPodcast(2, 2));
    EXPECT_EQ(Episodes(), (QStringList{QString("|Caf\u00e9 & more"), "|untitled"}));

    // Its first episode plays from its enclosure (quoted with ', a blank before "/>", a
    // media:content before it) and shows its own details.
    ASSERT_TRUE(User.DoubleClickCell("StringGrid1", 1, 1));
    ASSERT_TRUE(User.WaitUntil([&] { return !User.Window().Online().StreamConnectRunning(); }, 10000));
    EXPECT_EQ(User.VisibleText("Label24"), Server.Site() + "/tone.mp3");
    EXPECT_EQ(User.VisibleText("Label19"), "Second & Last");
    EXPECT_NE(Playback().ChannelURL, 0u);
    EXPECT_TRUE(User.VisibleText("PodcastStatus").isEmpty());
    EXPECT_TRUE(Server.RequestLines().contains("GET /tone.mp3 HTTP/1.1"));
}

TEST_F(PodcastFeeds, AnEpisodeWithoutAudioNeitherPlaysNorDownloadsAndSaysSo) {
    ASSERT_TRUE(User.Start());
    ASSERT_TRUE(User.ClickTab("PageControl1", "Podcast"));
    ASSERT_TRUE(ShowPodcast(2, 2));
    ASSERT_TRUE(User.DoubleClickCell("StringGrid1", 1, 1));
    ASSERT_TRUE(User.WaitUntil([&] { return !User.Window().Online().StreamConnectRunning(); }, 10000));
    const Audio::Handle playing = Playback().ChannelURL;
    ASSERT_NE(playing, 0u);

    // The first feed's episode without enclosure, after the second feed's that had one.
    ASSERT_TRUE(ShowPodcast(1, 2));
    ASSERT_TRUE(User.DoubleClickCell("StringGrid1", 2, 1));
    User.Settle(200);
    EXPECT_EQ(User.VisibleText("PodcastStatus"), "Not playable: Words only has no audio file");
    EXPECT_EQ(Playback().ChannelURL, playing) << "what plays goes on";
    EXPECT_TRUE(User.VisibleText("Label24").isEmpty()) << "no enclosure of another episode";
    int asked = 0;
    Page().AskSaveFile = [&](const QString &) {
        ++asked;
        return QString();
    };
    ASSERT_TRUE(User.ClickCell("StringGrid1", 2, 1));
    ASSERT_TRUE(User.Click("SpeedButton27"));
    EXPECT_EQ(asked, 0) << "nothing to save";
    EXPECT_EQ(User.VisibleText("PodcastStatus"), "Cannot download: Words only has no audio file");
    EXPECT_EQ(Server.RequestLines().filter(".mp3"), QStringList{"GET /tone.mp3 HTTP/1.1"})
        << "only the episode played was asked for";
}

TEST_F(PodcastFeeds, AFeedThatCannotBeReadIsSaidSoAndKeepsTheList) {
    ASSERT_TRUE(User.Start());
    ASSERT_TRUE(User.ClickTab("PageControl1", "Podcast"));
    ASSERT_TRUE(ShowPodcast(1, 2));
    const QStringList shown = Episodes();
    User.Messages().clear();
    ASSERT_TRUE(User.ClickCell("SG_Podcast", 3, 0));
    ASSERT_TRUE(User.WaitUntil([&] { return !Page().FeedFetchRunning(); }, 10000));
    User.Settle(100);
    EXPECT_EQ(User.Messages(), QStringList{"The podcast feed cannot be read"});
    EXPECT_EQ(User.VisibleText("PodcastStatus"), "The podcast feed cannot be read");
    EXPECT_EQ(Episodes(), shown);
    EXPECT_EQ(User.GridRows("SG_Podcast"), 4) << "the podcast list is as it was";
    // The kept episodes are still the ones a double click plays.
    ASSERT_TRUE(User.DoubleClickCell("StringGrid1", 2, 1));
    User.Settle(200);
    EXPECT_EQ(User.VisibleText("PodcastStatus"), "Not playable: Words only has no audio file");
}
} // namespace

} // namespace podcastfeeds_session_test
