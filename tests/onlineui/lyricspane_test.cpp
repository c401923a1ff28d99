// The lyrics pane of the online object: the song's lyrics tag, the search through the
// sites of the configuration window's list, the menu commands and the source label.
#include "core/ui/formconfig.h"
#include "online/lyricssearch.h"
#include "online/lyricssiteserver.h"
#include "onlinefixture.h"
#include "playback/playstate.h"
#include "support/fixturecache.h"
#include "support/tempdir.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace lyricspane_test {

namespace {

// Drives the lyrics pane of an OnlineWindow with no real player behind it: the captions and the
// song's file come from strings that the test sets. Two site plugins point at /a and /b of one
// local server, so the path of a request tells which site was asked. A test triggers a search by a
// song start, a menu handler or a direct call, pumps the event loop until the window is no longer
// busy, and then compares the pane, the source label, the cache file and the server's list of
// requests.
class LyricsPane : public OnlineFixture {
protected:
    // The base SetUp has to run first, since it creates the Settings and Online that the lines
    // below dereference. The plugin files are on disk before ListLyricsPlugins is given their
    // folder.
    void SetUp() override {
        OnlineFixture::SetUp();
        Settings->SongtextDir = Home.Path() + "/songtext";
        Settings->CacheSongtext = true;
        Plugins = Home.Path() + "/plugins";
        WriteSitePlugin(Plugins, "first.lpl", Server.Site() + "/a");
        WriteSitePlugin(Plugins, "second.lpl", Server.Site() + "/b");
        Online->ListLyricsPlugins(Plugins, &Config);
        // Both caption ports read the same two strings at the time of the call, so Shows() takes
        // effect without setting the ports again.
        Online->Ports.ShownCaptions = [this] { return ArtistAndTitle{ShownArtist, ShownTitle}; };
        Online->Ports.PlayerCaptions = [this] { return ArtistAndTitle{ShownArtist, ShownTitle}; };
        // Song 3 alone has a file. Other numbers, such as -1 or 4, get an empty path and so have
        // no tag to read.
        Online->Ports.SongFile = [this](int song) { return song == 3 ? SongFile : QString(); };
        Online->Ports.BrowseTo = [this](const QString &url) { Opened << url; };
        QObject::connect(Online.get(), &OnlineWindow::LyricsShown, [this](const QString &t) { Mirrored = t; });
    }
    void Shows(const QString &artist, const QString &title) {
        ShownArtist = artist;
        ShownTitle = title;
    }
    // This is also true before a search has begun, so a test triggers the search first and pumps
    // afterwards.
    bool Settled() const { return !Online->LyricsBusy(); }
    QString Memo() const { return Online->MemoLyrics->toPlainText(); }
    QString CacheFile(const QString &artist, const QString &title) const {
        return LyricsCacheFile(Settings->SongtextDir, artist, title);
    }

    LyricsSiteServer Server;
    TFormConfig Config;
    QString Plugins, ShownArtist = "--", ShownTitle = "--", SongFile, Mirrored;
};

TEST_F(LyricsPane, MenuListsTheFileEntryAndEverySite) {
    QStringList captions;
    // Separators become "-", so one comparison checks the grouping as well as the order.
    for (QAction *item : Online->MenuItem96->actions())
        captions << (item->isSeparator() ? "-" : item->text());
    EXPECT_EQ(captions, QStringList({"File", "-", "first.lpl", "second.lpl"}));
    QStringList top;
    for (QAction *item : Online->PM_Songtext->actions())
        top << (item->isSeparator() ? "-" : item->text());
    EXPECT_EQ(top, QStringList({"Save Songtext", "-", "Reload Songtext", "Reload Songtext from", "-",
                                "Remove Songtext"}));
}

TEST_F(LyricsPane, NewSongShowsTheSitesLyricsAndCachesThem) {
    // The address is built from the captions in lower case with a hyphen for the blank: "The Band"
    // and "Hello" give the-band/hello.html.
    Server.Page("/a/the-band/hello.html", LyricsPage({"Hello 1", "Hello 2", "Hello 3"}));
    Shows("The Band", "Hello");
    Playback.Stream = kStreamFile;
    emit Playback.SongStarted(-1);
    ASSERT_TRUE(PumpUntil([this] { return Settled(); }));
    EXPECT_EQ(Memo(), "Hello 1\nHello 2\nHello 3");
    EXPECT_EQ(Mirrored, Memo()) << "the cover player's lyrics follow the pane";
    EXPECT_EQ(Online->LabelLyricSource->text(), Server.Site() + "/a");
    // The cache file ends with a line break that the pane's text does not have.
    EXPECT_EQ(ReadBytes(CacheFile("The Band", "Hello")), "Hello 1\nHello 2\nHello 3\n");

    Online->LabelLyricSourceClick();
    EXPECT_EQ(Opened, QStringList({Server.Site() + "/a/the-band/hello.html"}));

    Online->MI_ReloadSongtextClick();
    ASSERT_TRUE(PumpUntil([this] { return Settled(); }));
    EXPECT_EQ(Online->LabelLyricSource->text(), kLyricsCacheSource);
    EXPECT_EQ(Server.Requests.size(), 1) << "the reload comes from the cache";
    // With the cache as source there is no lyrics page to open, so the click goes to the product
    // site instead.
    Radio.ProductSite = "https://vyk.example";
    Online->LabelLyricSourceClick();
    EXPECT_EQ(Opened.last(), "https://vyk.example");

    Online->MI_RemoveSongtextClick();
    EXPECT_FALSE(QFileInfo::exists(CacheFile("The Band", "Hello")));
    EXPECT_EQ(Memo(), "");
}

TEST_F(LyricsPane, LyricsTagOfALibrarySongComesFirst) {
    if (QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "ffmpeg is not installed";
    SongFile = Home.Path() + "/tagged.flac";
    ASSERT_TRUE(fixturecache::Run("ffmpeg",
                                  {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=d=1", "-metadata",
                                   "LYRICS=Tag line 1\nTag line 2", SongFile},
                                  SongFile));
    Shows("The Band", "Tagged");
    Playback.Stream = kStreamDeckB;
    emit Playback.SongStarted(3);
    // There is no pumping here: the tag's lyrics must be in the pane by the time the signal
    // returns.
    EXPECT_EQ(Memo(), "Tag line 1\nTag line 2");
    EXPECT_EQ(Online->LabelLyricSource->text(), "ID3-Tag");
    EXPECT_FALSE(Online->LyricsBusy()) << "no search starts";
    EXPECT_FALSE(QFileInfo::exists(CacheFile("The Band", "Tagged"))) << "tag lyrics are not cached";

    // A song without a lyrics tag goes to the sites.
    emit Playback.SongStarted(4);
    ASSERT_TRUE(PumpUntil([this] { return Settled(); }));
    // Neither site was given a page, so both are asked, in list order. The list holds nothing from
    // song 3, which was served by its tag.
    EXPECT_EQ(Server.Requests, QStringList({"/a/the-band/tagged.html", "/b/the-band/tagged.html"}));
}

TEST_F(LyricsPane, NothingPlayingClearsThePaneAndAsksNothing) {
    // The old text is put in so that an empty pane proves it was cleared.
    Online->MemoLyrics->setPlainText("old");
    // The artist "--" is enough to mean that nothing is playing, even beside a real title.
    Shows("--", "Internet Radio");
    Online->MI_ReloadSongtextClick();
    EXPECT_EQ(Memo(), "");
    EXPECT_FALSE(Online->LyricsBusy()) << "no search starts";
}

TEST_F(LyricsPane, ReloadFromOneSite) {
    Server.Page("/a/p/q.html", LyricsPage({"A1", "A2", "A3"}));
    Server.Page("/b/p/q.html", LyricsPage({"B1", "B2", "B3"}));
    // The letter tells the source of the text: A is the first site, B the second, C the cache.
    ASSERT_TRUE(WriteBytes(CacheFile("P", "Q"), "C1\nC2\nC3\n"));
    Shows("P", "Q");
    Online->MI_ReloadSongtextClick();
    ASSERT_TRUE(PumpUntil([this] { return Settled(); }));
    EXPECT_EQ(Memo(), "C1\nC2\nC3");

    // The second site alone, past the cache; the first site of the list is the normal search.
    Online->OnSubItemLyricsHasClick("second.lpl");
    ASSERT_TRUE(PumpUntil([this] { return Settled(); }));
    EXPECT_EQ(Memo(), "B1\nB2\nB3");
    EXPECT_EQ(Server.Requests, QStringList({"/b/p/q.html"}));
    // As the first of the list this entry runs the normal search, which finds the cache. That now
    // holds B, because the answer of the second site replaced C, and so no further request is
    // made.
    Online->OnSubItemLyricsHasClick("first.lpl");
    ASSERT_TRUE(PumpUntil([this] { return Settled(); }));
    EXPECT_EQ(Online->LabelLyricSource->text(), kLyricsCacheSource);
    EXPECT_EQ(Memo(), "B1\nB2\nB3");
    EXPECT_EQ(Server.Requests.size(), 1);

    // The list order of the configuration window is the search order.
    Config.CLB_Lyrics->insertItem(0, Config.CLB_Lyrics->takeItem(1));
    Online->OnSubItemLyricsHasClick("first.lpl");
    ASSERT_TRUE(PumpUntil([this] { return Settled(); }));
    EXPECT_EQ(Memo(), "A1\nA2\nA3");
}

TEST_F(LyricsPane, SaveAndLoadFromFile) {
    Shows("P", "Q");
    // The search for a song that neither site has runs to its end first, so it cannot write over
    // the file loaded below.
    Online->MI_ReloadSongtextClick();
    ASSERT_TRUE(PumpUntil([this] { return Settled(); }));
    const QString file = Home.Path() + "/mine.txt";
    ASSERT_TRUE(WriteBytes(file, "Mine 1\nMine 2\n"));
    Online->Ports.ChooseLyricsFile = [file] { return file; };
    Online->MenuItem106Click();
    EXPECT_EQ(Memo(), "Mine 1\nMine 2\n");
    EXPECT_FALSE(QFileInfo::exists(CacheFile("P", "Q"))) << "a loaded file is not cached";
    EXPECT_TRUE(Radio.NoLyricsList.isEmpty());
    Online->MenuItem93Click();
    // The loaded text already ends in a line break, and the saved file gets no second one.
    EXPECT_EQ(ReadBytes(CacheFile("P", "Q")), "Mine 1\nMine 2\n");
}

// A stream title's artist and title are outside text: they stay inside their path segment
// of the request and cannot name a cache file outside the cache folder.
TEST_F(LyricsPane, StreamTitleStaysInsideAddressAndCacheFolder) {
    // The slash goes out as %2F and the dots stay, so "T.N.T." with ".html" gives t.n.t..html.
    Server.Page("/a/ac%2Fdc/t.n.t..html", LyricsPage({"T1", "T2", "T3"}));
    Playback.Stream = kStreamRadio;
    Online->ReloadLyrics("AC/DC", "T.N.T.");
    ASSERT_TRUE(PumpUntil([this] { return Settled(); }));
    EXPECT_EQ(Server.Requests, QStringList({"/a/ac%2Fdc/t.n.t..html"}));
    // In the file name the slash is dropped, not encoded: "AC/DC" becomes acdc, and the title's
    // last dot meets the one of ".lrc".
    EXPECT_EQ(Online->LyricsFile, Settings->SongtextDir + "/acdc-t.n.t..lrc");
    EXPECT_EQ(ReadBytes(Online->LyricsFile), "T1\nT2\nT3\n");
}

TEST_F(LyricsPane, ProductSiteAddressOpensItsHomePage) {
    Radio.ProductSite = "http://127.0.0.1:9";
    Online->LabelLyricSource->setText(Server.Site() + "/a");
    Online->WebURL = "http://127.0.0.1:9/lyrics/x.html";
    Online->LabelLyricSourceClick();
    Online->LabelLyricSource->setText("-");
    Online->LabelLyricSourceClick();
    // The two clicks together open one address, and it is the product site itself, not the page
    // below it that WebURL names.
    EXPECT_EQ(Opened, QStringList({"http://127.0.0.1:9"}));
}

} // namespace

} // namespace lyricspane_test
