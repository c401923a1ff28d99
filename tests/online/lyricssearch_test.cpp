// The lyrics search: cache first, then the sites in list order or one chosen site, the
// result cached, and an old search that a newer one ended showing and caching nothing.
#include "online/lyricssearch.h"
#include "online/lyricssiteserver.h"
#include "support/casename.h"
#include "support/coreapp.h"
#include "support/tempdir.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace lyricssearch_test {

namespace {

// Both sites live on one local server and differ only in the path prefix, /a or /b, so the
// recorded requests tell which site was asked and in what order. Server and search share the
// test's event loop: a test has to pump events after Start, since a blocking wait would stop both
// sides.
class LyricsSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The search keeps working on this very list and adds songs to it, which the tests read
        // back. NoLyrics is declared before Search, so it is destroyed after it.
        Search = std::make_unique<LyricsSearch>(NoLyrics);
        QObject::connect(Search.get(), &LyricsSearch::Found, [this](const LyricsResult &r) { Results << r; });
        QObject::connect(Search.get(), &LyricsSearch::NoLyrics, [this] { ++NoLyricsSignals; });
        SiteA = WriteSitePlugin(Dir.path() + "/plugins", "a.lpl", Server.Site() + "/a");
        SiteB = WriteSitePlugin(Dir.path() + "/plugins", "b.lpl", Server.Site() + "/b");
    }
    // The defaults describe the normal search: cache first, then site a, then site b. The cache
    // file depends only on artist and title, so two queries for the same song share it whatever
    // site they choose.
    LyricsQuery Query(const QString &artist, const QString &title, int siteIndex = 0, bool cache = true) {
        LyricsQuery query;
        query.Artist = artist;
        query.Title = title;
        query.CacheFile = LyricsCacheFile(Dir.path() + "/songtext", artist, title);
        query.Sites = {SiteA, SiteB};
        query.SiteIndex = siteIndex;
        query.CacheSongtext = cache;
        return query;
    }
    // This also holds before the first Start, so it says something only once a search has been
    // started.
    bool Done() const { return !Search->Busy(); }

    QTemporaryDir Dir;
    LyricsSiteServer Server;
    QStringList NoLyrics;
    std::unique_ptr<LyricsSearch> Search;
    QList<LyricsResult> Results;
    int NoLyricsSignals = 0;
    QString SiteA, SiteB;
};

TEST_F(LyricsSearchTest, FirstSiteWithoutLyricsThenSecondSiteCached) {
    Server.Page("/a/the-band/a-song.html", LyricsPage({"only", "two"})); // exactly 2 lines: no lyrics
    Server.Page("/b/the-band/a-song.html", LyricsPage({"One", "Two", "Three"}));
    const LyricsQuery query = Query("The Band", "A Song");
    Search->Start(query);
    ASSERT_TRUE(PumpUntil([this] { return Done(); }));
    // Blanks become "-" through the replace pair in the plug-in file, and the names are in lower
    // case. The order shows that site b was asked only after site a had failed.
    EXPECT_EQ(Server.Requests, QStringList({"/a/the-band/a-song.html", "/b/the-band/a-song.html"}));
    ASSERT_EQ(Results.size(), 1);
    EXPECT_EQ(Results[0].Lines, QStringList({"One", "Two", "Three"}));
    // Source is the site's base address, while WebURL is the full address of the page the text
    // came from.
    EXPECT_EQ(Results[0].Source, Server.Site() + "/b");
    EXPECT_EQ(Results[0].WebURL, Server.Site() + "/b/the-band/a-song.html");
    EXPECT_FALSE(Results[0].FromCache);
    EXPECT_EQ(ReadBytes(query.CacheFile), "One\nTwo\nThree\n");
    EXPECT_EQ(QFileInfo(query.CacheFile).fileName(), "the-band-a-song.lrc");

    // The next search of the song comes from the cache, without a request.
    Search->Start(query);
    ASSERT_TRUE(PumpUntil([this] { return Done(); }));
    ASSERT_EQ(Results.size(), 2);
    EXPECT_EQ(Results[1].Source, kLyricsCacheSource);
    EXPECT_TRUE(Results[1].FromCache);
    EXPECT_EQ(Results[1].Lines, QStringList({"One", "Two", "Three"}));
    // The count is still the 2 requests of the first search, so the second one never reached the
    // server.
    EXPECT_EQ(Server.Requests.size(), 2);
}

TEST_F(LyricsSearchTest, NoSiteWithLyricsIsRememberedAndNothingCached) {
    // Only site a has a page, and its two lines are too few. Site b answers 404 with a short HTML
    // page that must not pass for lyrics.
    Server.Page("/a/x/y.html", LyricsPage({"only", "two"}));
    const LyricsQuery query = Query("X", "Y");
    Search->Start(query);
    ASSERT_TRUE(PumpUntil([this] { return Done(); }));
    EXPECT_EQ(Server.Requests.size(), 2) << "a 404 of the second site counts as no lyrics";
    EXPECT_TRUE(Results.isEmpty());
    EXPECT_EQ(NoLyricsSignals, 1);
    EXPECT_FALSE(QFileInfo::exists(query.CacheFile));
    // Songs are remembered by the path of their cache file, although that file does not exist.
    EXPECT_EQ(NoLyrics, QStringList({query.CacheFile}));

    // Searched again while the list still names it: no request at all.
    Search->Start(query);
    // No events are pumped in between: for a remembered song Start gives its answer before it
    // returns.
    EXPECT_TRUE(Done());
    EXPECT_EQ(NoLyricsSignals, 2);
    EXPECT_EQ(Server.Requests.size(), 2);
}

// Choosing a site other than the first asks only that site, even with a cache file; the
// first site's position is the normal search.
TEST_F(LyricsSearchTest, ChosenSiteAloneEvenWithACacheFile) {
    Server.Page("/a/p/q.html", LyricsPage({"A1", "A2", "A3"}));
    Server.Page("/b/p/q.html", LyricsPage({"B1", "B2", "B3"}));
    const LyricsQuery normal = Query("P", "Q");
    // The cached text differs from both sites' pages, so the lines in a result reveal where they
    // came from.
    ASSERT_TRUE(WriteBytes(normal.CacheFile, "Cached 1\nCached 2\nCached 3\n"));

    Search->Start(Query("P", "Q", 1));
    ASSERT_TRUE(PumpUntil([this] { return Done(); }));
    EXPECT_EQ(Server.Requests, QStringList({"/b/p/q.html"}));
    ASSERT_EQ(Results.size(), 1);
    EXPECT_EQ(Results[0].Lines, QStringList({"B1", "B2", "B3"}));
    EXPECT_EQ(ReadBytes(normal.CacheFile), "B1\nB2\nB3\n") << "the chosen site's text replaces the cache";

    Search->Start(Query("P", "Q", 0));
    ASSERT_TRUE(PumpUntil([this] { return Done(); }));
    ASSERT_EQ(Results.size(), 2);
    // Position 0 reads the cache again, which by now holds site b's text from the search above.
    // The request count therefore stays at 1.
    EXPECT_TRUE(Results[1].FromCache);
    EXPECT_EQ(Server.Requests.size(), 1);
}

// With the cache switched off the sites are asked although a cache file exists; the new
// text is what the search hands over, and what the cache then holds.
TEST_F(LyricsSearchTest, CacheOffFetchesAndShowsTheNewText) {
    Server.Page("/a/p/q.html", LyricsPage({"New 1", "New 2", "New 3"}));
    // The false switches off reading the cache, not writing it: the file is overwritten below with
    // the new text.
    const LyricsQuery query = Query("P", "Q", 0, false);
    ASSERT_TRUE(WriteBytes(query.CacheFile, "Old 1\nOld 2\nOld 3\n"));
    Search->Start(query);
    ASSERT_TRUE(PumpUntil([this] { return Done(); }));
    ASSERT_EQ(Results.size(), 1);
    EXPECT_EQ(Results[0].Lines, QStringList({"New 1", "New 2", "New 3"}));
    EXPECT_EQ(ReadBytes(query.CacheFile), "New 1\nNew 2\nNew 3\n");
}

// A slow first search is ended by a second one: its late answer is neither shown nor cached.
TEST_F(LyricsSearchTest, EndedSearchShowsAndCachesNothing) {
    Server.Page("/a/slow/song.html", LyricsPage({"Slow 1", "Slow 2", "Slow 3"}));
    Server.Page("/a/fast/song.html", LyricsPage({"Fast 1", "Fast 2", "Fast 3"}));
    Server.Hold("/a/slow/song.html");
    const LyricsQuery slow = Query("Slow", "Song");
    Search->Start(slow);
    // The second search may start only when the first request has reached the server. Without this
    // wait the slow search could be ended before it had sent anything, and there would be no late
    // answer to test.
    ASSERT_TRUE(PumpUntil([this] { return Server.Waiters("/a/slow/song.html") == 1; }));
    Search->Start(Query("Fast", "Song"));
    ASSERT_TRUE(PumpUntil([this] { return Done(); }));
    Server.Release("/a/slow/song.html");
    // That nothing happens cannot be waited for as a condition, so the loop gives a late answer up
    // to 20 rounds of at most 10 ms each to come through before the checks.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(Results.size(), 1);
    EXPECT_EQ(Results[0].Lines.first(), "Fast 1");
    EXPECT_FALSE(QFileInfo::exists(slow.CacheFile));
    // An ended search does not report a failure either; it stays silent altogether.
    EXPECT_EQ(NoLyricsSignals, 0);
}

// Sites whose address is no web address, and plug-ins that are no plug-ins, are skipped.
TEST_F(LyricsSearchTest, RefusedPluginsAreSkipped) {
    const QString foreign = Dir.path() + "/plugins/foreign.lpl";
    ASSERT_TRUE(WriteBytes(foreign, "#!/bin/sh\nrm -rf /\n"));
    // This plug-in has a valid header and reads normally. It is turned down later, for its file
    // address, whereas the foreign one already fails at its first line.
    const QString fileSite = WriteSitePlugin(Dir.path() + "/plugins", "file.lpl", "file://" + Dir.path());
    Server.Page("/b/p/q.html", LyricsPage({"B1", "B2", "B3"}));
    LyricsQuery query = Query("P", "Q");
    // The usable site comes last, so it is reached only if each refused plug-in lets the search
    // move on.
    query.Sites = {foreign, fileSite, SiteB};
    Search->Start(query);
    ASSERT_TRUE(PumpUntil([this] { return Done(); }));
    EXPECT_EQ(Server.Requests, QStringList({"/b/p/q.html"}));
    ASSERT_EQ(Results.size(), 1);
}

// want is the bare file name, which the test puts behind the cache folder.
struct CacheNameCase {
    const char *artist, *title, *want;
};
class LyricsCacheName : public ::testing::TestWithParam<CacheNameCase> {};

TEST_P(LyricsCacheName, StaysInsideTheFolder) {
    EXPECT_EQ(LyricsCacheFile("/cache/songtext", QString::fromUtf8(GetParam().artist), GetParam().title).toStdString(),
              std::string("/cache/songtext/") + GetParam().want);
}

// Slashes and control characters are dropped, not replaced, so "AC/DC" gives "acdc" and no part of
// a name can open a sub-folder. The artist "../.." leaves nothing at all, hence the name starting
// with "-". "Don't Cry (Live)" loses its apostrophe and the bracketed part, and its blank becomes
// "-". The dot ending "T.N.T." stays, followed by the one of ".lrc".
INSTANTIATE_TEST_SUITE_P(Lyrics, LyricsCacheName,
                         ::testing::Values(CacheNameCase{"AC/DC", "T.N.T.", "acdc-t.n.t..lrc"},
                                           CacheNameCase{"../..", "../etc/passwd", "-..etcpasswd.lrc"},
                                           CacheNameCase{"A\tB\x01", "C\nD", "ab-cd.lrc"},
                                           CacheNameCase{"Guns N' Roses", "Don't Cry (Live)",
                                                         "guns-n-roses-dont-cry.lrc"}),
                         CaseNamer([](const auto &c) { return std::string(c.artist) + "_" + c.title; }));

TEST(LyricsCacheNameLength, LongNamesAreShortenedToAFileName) {
    // Each of the 300 characters takes two bytes in UTF-8, 600 in all. The usual limit of 255 for
    // a file name counts bytes, so cutting at 255 characters would still be too long.
    const QString file = LyricsCacheFile("/c", QString(300, QChar(0x00e9)), "t");
    const QString name = QFileInfo(file).fileName();
    EXPECT_LE(name.toUtf8().size(), 255);
    // The shortening has to come off the name part, since the extension must survive it.
    EXPECT_TRUE(name.endsWith(".lrc"));
    EXPECT_EQ(LyricsCacheFile("/c", "short", "name"), "/c/short-name.lrc") << "short names are kept whole";
}

} // namespace

} // namespace lyricssearch_test
