// The line scan of podcast feeds and the podcast list file: channel fields, episodes with
// the values they carry over, the cut dates and lengths, and the list's quoting.
#include "online/podcastfeed.h"
#include "online/podcastlist.h"

#include <gtest/gtest.h>

namespace {
const QStringList kFeed = {
    "<?xml version=\"1.0\"?>",
    "<rss version=\"2.0\">",
    "<channel>",
    "<title>Show</title>",
    "<link>http://http://x.test/</link>",
    "<copyright>(c) Me</copyright>",
    "<itunes:subtitle>Sub</itunes:subtitle>",
    "<itunes:summary>Sum</itunes:summary>",
    "<itunes:image href=\"http://x.test/pic.jpg\" />",
    "<item>",
    "<title>Episode 1</title>",
    "<category>Talk</category>",
    "<pubDate>Sun, 31 Mar 2013 19:00:00 +0000</pubDate>",
    "<enclosure url=\"http://x.test/1.mp3\" length=\"12345\" type=\"audio/mpeg\"/>",
    "</item>",
    "",
    "<item>",
    "<title>Episode 2 &#8211; Finale</title>",
    "<pubDate>Mon, 01 Apr 2013 19:00:00 +0000</pubDate>",
    "<enclosure url=\"http://x.test/2.mp3\" length=\"abc\" type=\"audio/mpeg\"/>",
    "</item>",
    "</channel>",
    "</rss>",
};

TEST(PodcastFeed, ChannelFieldsAndEpisodeList) {
    TPodcast podcast;
    QVector<PodcastEpisodeRow> rows;
    GetPodCast(kFeed, -1, podcast, &rows);
    EXPECT_EQ(podcast.Title, "Show");
    EXPECT_EQ(podcast.Link, "http://x.test/");
    EXPECT_EQ(podcast.Copyright, "(c) Me");
    EXPECT_EQ(podcast.Subtitle, "Sub");
    EXPECT_EQ(podcast.Summary, "Sum");
    EXPECT_EQ(podcast.ImageUrl, "http://x.test/pic.jpg");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Date, "Sun, 31 Mar 2013 19:00:00");
    EXPECT_EQ(rows[0].Title, "Episode 1");
    EXPECT_EQ(rows[1].Title, "Episode 2 - Finale");
}

TEST(PodcastFeed, ChosenEpisodeKeepsValuesOfTheItemBefore) {
    struct Case {
        int Item;
        QString Url;
        int64_t Length;
        QString Category;
    } cases[] = {{1, "http://x.test/1.mp3", 12345, "Talk"}, {2, "http://x.test/2.mp3", 8, "Talk"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Item);
        TPodcast podcast;
        GetPodCast(kFeed, c.Item, podcast);
        EXPECT_EQ(podcast.EnclosureUrl, c.Url);
        EXPECT_EQ(podcast.EnclosureLength, c.Length);
        EXPECT_EQ(podcast.ItemCategory, c.Category);
    }
}

TEST(PodcastFeed, FeedWithoutChannelOrWithCdataFillsNothing) {
    TPodcast podcast;
    QVector<PodcastEpisodeRow> rows{{"old", "row"}};
    GetPodCast({"<rss>", "<title>x</title>", "<item>", "<title>y</title>"}, -1, podcast, &rows);
    EXPECT_TRUE(podcast.Title.isEmpty());
    EXPECT_EQ(rows.size(), 1);
    // CDATA values are a known limit of the line scan: they come out empty.
    GetPodCast({"<channel>", "<title><![CDATA[Show]]></title>"}, -1, podcast, &rows);
    EXPECT_TRUE(podcast.Title.isEmpty());
}

TEST(PodcastFeed, DirectoryLinesSplitAtTheFirstSemicolon) {
    const QVector<PodcastEntry> entries = ParsePodcastDirectory({"A;http://a/f;x", "", ";", ";x", "B;http://b/"});
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Url, "http://a/f;x");
    EXPECT_EQ(entries[1].Name, "");
    EXPECT_EQ(entries[2].Name, "B");
}

TEST(PodcastFeed, DownloadProposalIsOneSafeNameWithThePathsExtension) {
    EXPECT_EQ(EpisodeFileProposal("a/b: c", "http://x/ep.mp3?x=1.zip"), "a-b: c.mp3");
    EXPECT_EQ(EpisodeFileProposal("..", "http://x/ep"), "_");
}

TEST(PodcastList, RoundTripOfQuotedNames) {
    const QVector<PodcastEntry> podcasts = {{"My \"Best\"; Show", "http://x/f"}, {"Plain", "http://y/g"}};
    const QByteArray text = PodcastListText(podcasts);
    EXPECT_TRUE(text.startsWith("\"My \"\"Best\"\"; Show\";http://x/f\n"));
    const QVector<PodcastEntry> back = ParsePodcastList(text + "\n");
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].Name, podcasts[0].Name);
    EXPECT_EQ(back[1].Url, podcasts[1].Url);
}
} // namespace
