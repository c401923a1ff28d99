// Podcast feeds and the podcast list file: channel fields, episodes that hold only their own
// values, feeds in the forms publishers write, the dates without zone, and the list's quoting.
#include "online/podcastfeed.h"
#include "online/podcastlist.h"

#include <gtest/gtest.h>

namespace podcastfeed_test {

namespace {
// Several values are deliberately flawed: the link has its scheme twice, the second episode has no
// category, its length is no number, and its title holds a dash written as a numeric entity. Both
// tests that use this feed depend on these details.
const QByteArray kFeed = QStringList{
    "<?xml version=\"1.0\"?>",
    "<rss version=\"2.0\" xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\">",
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
}.join('\n').toUtf8();

TEST(PodcastFeed, ChannelFieldsAndEpisodeList) {
    TPodcast podcast;
    QVector<PodcastEpisodeRow> rows;
    // Item -1 stands for the channel alone; the episodes then come back through the rows argument.
    GetPodCast(ReadPodcastFeed(kFeed), -1, podcast, &rows);
    EXPECT_EQ(podcast.Title, "Show");
    EXPECT_EQ(podcast.Link, "http://x.test/");
    EXPECT_EQ(podcast.Copyright, "(c) Me");
    EXPECT_EQ(podcast.Subtitle, "Sub");
    EXPECT_EQ(podcast.Summary, "Sum");
    EXPECT_EQ(podcast.ImageUrl, "http://x.test/pic.jpg");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].Date, "Sun, 31 Mar 2013 19:00:00");
    EXPECT_EQ(rows[0].Title, "Episode 1");
    // Entity 8211 is an en dash, which is shown as a plain hyphen.
    EXPECT_EQ(rows[1].Title, "Episode 2 - Finale");
}

// Every item starts empty: the second has no category of its own and gets none of the first's.
TEST(PodcastFeed, ChosenEpisodeHoldsOnlyItsOwnValues) {
    // Item counts from 1, whereas the rows of the episode list count from 0. The second case
    // expects 8 because "abc" cannot be read as a length.
    struct Case {
        int Item;
        QString Url;
        int64_t Length;
        QString Category;
    } cases[] = {{1, "http://x.test/1.mp3", 12345, "Talk"}, {2, "http://x.test/2.mp3", 8, ""}};
    const PodcastFeed feed = ReadPodcastFeed(kFeed);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Item);
        // A new object for each item rules out leftovers from the previous call. If the second
        // episode showed "Talk", the value would have been carried over while the feed was being
        // read.
        TPodcast podcast;
        GetPodCast(feed, c.Item, podcast);
        EXPECT_EQ(podcast.EnclosureUrl, c.Url);
        EXPECT_EQ(podcast.EnclosureLength, c.Length);
        EXPECT_EQ(podcast.ItemCategory, c.Category);
    }
}

// Feeds as publishers write them; each case is one channel with its items, and what the
// episode list and the chosen episode hold.
TEST(PodcastFeed, FeedsAsPublishersWriteThem) {
    // Some rows to trace: an item without a title is named after its file, so
    // ".../path/untitled.mp3" gives "untitled". An item without an enclosure is still listed, but
    // with playable 0 and an empty address. Titles and links from other namespaces, or from inside
    // the image element, must not replace the plain ones. The itunes namespace is recognised under
    // another prefix and with different letter case in its address. An undeclared prefix must not
    // make the feed unreadable.
    struct Case {
        const char *Name;
        QByteArray Feed;
        QString Title;
        QStringList Rows;     // "date|title|playable"
        QString FirstUrl;     // the first episode's enclosure
    } cases[] = {
        {"url last, single quotes",
         "<rss><channel><title>A</title><item><title>E</title>"
         "<enclosure type='audio/mpeg' length='5' url='http://x.test/e.mp3'/></item></channel></rss>",
         "A", {"|E|1"}, "http://x.test/e.mp3"},
        {"url last, double quotes, blank before the end",
         "<rss><channel><title>A</title><item><title>E</title>\n"
         "<enclosure length=\"5\" type=\"audio/mpeg\" url=\"http://x.test/e.mp3?a=1&amp;b=2\" /></item></channel></rss>",
         "A", {"|E|1"}, "http://x.test/e.mp3?a=1&b=2"},
        {"CDATA and entities",
         "<rss><channel><title><![CDATA[Tom & Jerry]]></title><item><title>Caf&#233; &amp; &lt;more&gt; &nbsp;x</title>"
         "<pubDate><![CDATA[ Tue, 02 Apr 2013 07:00:00 GMT ]]></pubDate>"
         "<enclosure url=\"http://x.test/c.mp3\"/></item></channel></rss>",
         "Tom & Jerry", {QString("Tue, 02 Apr 2013 07:00:00|Caf\u00e9 & <more> \u00a0x|1")}, "http://x.test/c.mp3"},
        {"item with attributes and namespaces under other prefixes",
         "<rss xmlns:it=\"http://www.itunes.com/DTDs/Podcast-1.0.dtd\" xmlns:atom=\"http://www.w3.org/2005/Atom\">"
         "<channel><atom:link href=\"http://x.test/feed\" rel=\"self\"/><link>http://x.test/</link>"
         "<title>N</title><it:subtitle>S</it:subtitle><image><title>not the channel</title></image>"
         "<item xmlns:i=\"http://x.test/ns\" i:kind=\"full\"><i:title>not this</i:title><title>One</title>"
         "<enclosure url=\"http://x.test/1.m4a\" length=\"9\"/></item></channel></rss>",
         "N", {"|One|1"}, "http://x.test/1.m4a"},
        {"itunes prefix never declared",
         "<rss><channel><title>U</title><itunes:subtitle>S</itunes:subtitle><item><title>T</title>"
         "<enclosure url=\"http://x.test/u.mp3\"/></item></channel></rss>",
         "U", {"|T|1"}, "http://x.test/u.mp3"},
        {"items without enclosure, without title, without date",
         "<rss><channel><title>W</title>"
         "<item><title>Text only</title><pubDate>Wed, 03 Apr 2013 10:00:00 -0500</pubDate></item>"
         "<item><enclosure url=\"http://x.test/path/untitled.mp3\"/></item>"
         "<item><title>Last</title><enclosure url=\"http://x.test/l.mp3\"/></item></channel></rss>",
         "W", {"Wed, 03 Apr 2013 10:00:00|Text only|0", "|untitled|1", "|Last|1"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const PodcastFeed feed = ReadPodcastFeed(c.Feed);
        // A feed that fails to parse ends the whole test here, so the cases after it are not run.
        ASSERT_TRUE(feed.Readable) << feed.Error.toStdString();
        TPodcast podcast;
        QVector<PodcastEpisodeRow> rows;
        GetPodCast(feed, -1, podcast, &rows);
        EXPECT_EQ(podcast.Title, c.Title);
        // Each row is flattened into one string, so a single comparison covers the number of
        // episodes, their order and their fields.
        QStringList shown;
        for (const PodcastEpisodeRow &row : rows)
            shown << row.Date + "|" + row.Title + "|" + (row.Playable ? "1" : "0");
        EXPECT_EQ(shown, c.Rows);
        // Episode 1 is loaded into the object that already holds the channel. Where that episode
        // has no enclosure, as in the last case, the address must come out empty.
        GetPodCast(feed, 1, podcast);
        EXPECT_EQ(podcast.EnclosureUrl, c.FirstUrl);
    }
    TPodcast podcast;
    // Index 3 is the case with the other namespace prefixes, so a case inserted before it would
    // silently change what is tested here. Its atom:link comes before the plain link and must not
    // be taken for it.
    GetPodCast(ReadPodcastFeed(cases[3].Feed), 1, podcast);
    EXPECT_EQ(podcast.Subtitle, "S");
    EXPECT_EQ(podcast.Link, "http://x.test/");
}

TEST(PodcastFeed, PubDateLosesItsZoneWhateverItsForm) {
    // The zone is cut off, not converted: 19:00 stays 19:00 whatever offset follows. Only a real
    // zone may go, so "07:00" without seconds keeps its time and "Mon, 01 Jan 2024" keeps its
    // year. The ISO form has its "T" turned into a blank, and runs of blanks or line breaks shrink
    // to one.
    const struct {
        QString Written, Shown;
    } cases[] = {
        {"Sun, 31 Mar 2013 19:00:00 +0000", "Sun, 31 Mar 2013 19:00:00"},
        {"Tue, 02 Apr 2013 07:00:00 GMT", "Tue, 02 Apr 2013 07:00:00"},
        {"Tue, 2 Apr 2013 07:00 EST", "Tue, 2 Apr 2013 07:00"},
        {"Tue, 02 Apr 2013 07:00:00 -05:00", "Tue, 02 Apr 2013 07:00:00"},
        {"Tue, 02 Apr 2013 07:00:00 Z", "Tue, 02 Apr 2013 07:00:00"},
        {"Tue, 02 Apr 2013 07:00:00", "Tue, 02 Apr 2013 07:00:00"},
        {"Mon, 01 Jan 2024", "Mon, 01 Jan 2024"},
        {"2013-04-02T07:00:00+02:00", "2013-04-02 07:00:00"},
        {"  Tue,  02 Apr 2013\n 07:00:00   GMT ", "Tue, 02 Apr 2013 07:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ShownPubDate(c.Written), c.Shown) << c.Written.toStdString();
}

TEST(PodcastFeed, FeedThatCannotBeReadOrHasNoChannel) {
    // The second title is closed by the item's end tag, which is not well-formed XML. The HTML
    // page below is well formed, so it counts as readable and merely lacks a channel. Callers need
    // to check both flags.
    const PodcastFeed broken = ReadPodcastFeed("<rss><channel><title>x</title><item><title>y</item></channel></rss>");
    EXPECT_FALSE(broken.Readable);
    EXPECT_FALSE(broken.Error.isEmpty());
    const PodcastFeed page = ReadPodcastFeed("<html><body><title>x</title></body></html>");
    EXPECT_TRUE(page.Readable);
    EXPECT_FALSE(page.HasChannel);
    TPodcast podcast;
    // Title and rows are filled beforehand to show that GetPodCast touches neither when there is
    // no channel; what was shown before stays.
    podcast.Title = "kept";
    QVector<PodcastEpisodeRow> rows{{"old", "row"}};
    GetPodCast(page, -1, podcast, &rows);
    EXPECT_EQ(podcast.Title, "kept");
    EXPECT_EQ(rows.size(), 1);
    // What follows a complete channel does not spoil it.
    const PodcastFeed trailing = ReadPodcastFeed("<rss><channel><title>T</title></channel></rss><junk");
    // The stray "<junk" alone would be a parse error, but it comes after the channel has been
    // closed.
    EXPECT_TRUE(trailing.Readable);
}

TEST(PodcastFeed, DirectoryLinesSplitAtTheFirstSemicolon) {
    const QVector<PodcastEntry> entries = ParsePodcastDirectory({"A;http://a/f;x", "", ";", ";x", "B;http://b/"});
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].Url, "http://a/f;x");
    EXPECT_EQ(entries[1].Name, "");
    EXPECT_EQ(entries[2].Name, "B");
}

TEST(PodcastFeed, DownloadProposalIsOneSafeNameWithThePathsExtension) {
    // The slash becomes "-" while the colon stays. The extension is taken from the path, so the
    // ".zip" in the query does not count.
    EXPECT_EQ(EpisodeFileProposal("a/b: c", "http://x/ep.mp3?x=1.zip"), "a-b: c.mp3");
    // A name of dots alone would mean a folder, so it is replaced by "_". The address has no
    // extension to add.
    EXPECT_EQ(EpisodeFileProposal("..", "http://x/ep"), "_");
}

TEST(PodcastList, RoundTripOfQuotedNames) {
    // The first name holds both a quote and a semicolon, the two characters that would break a
    // line of the list if written plainly.
    const QVector<PodcastEntry> podcasts = {{"My \"Best\"; Show", "http://x/f"}, {"Plain", "http://y/g"}};
    const QByteArray text = PodcastListText(podcasts);
    // The name is wrapped in quotes and each quote inside it is doubled; the address follows
    // unquoted.
    EXPECT_TRUE(text.startsWith("\"My \"\"Best\"\"; Show\";http://x/f\n"));
    // The extra line break adds an empty line at the end, which must not turn into a third entry.
    const QVector<PodcastEntry> back = ParsePodcastList(text + "\n");
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].Name, podcasts[0].Name);
    EXPECT_EQ(back[1].Url, podcasts[1].Url);
}
} // namespace

} // namespace podcastfeed_test
