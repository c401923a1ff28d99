// The podcast and archive pages on a plain widget against a local web server: listing a
// feed's episodes, the directory merge, the list's buttons, queueing a download, episodes
// that cannot play, and the archive's lists, messages and queued downloads.
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "online/podcastlist.h"
#include "online/stationlistserver.h"
#include "online/ui/archivepage.h"
#include "online/ui/podcastpage.h"
#include "onlinefixture.h"
#include "playback/playstate.h"
#include "support/fixturecache.h"
#include "support/rawhttp.h"
#include "support/tempdir.h"

#include "audio/engine.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QItemSelectionModel>

namespace podcastpage_test {

namespace {
// Runs the podcast and archive pages of an OnlineWindow against a web server inside the test.
// Feeds are built as text, given to the server under a path and entered in the podcast grid, and
// the click handlers are called directly. The answers arrive through the event loop, so a test
// waits for a signal or a busy flag before it reads grids, labels, saved files and messages. Row 0
// of a grid is not an entry: data starts at row 1, and a row count of 1 means an empty list. The
// archive tests and the playing tests build on the podcast fixture.
QByteArray Feed(const QString &enclosure) {
    return "<rss>\n<channel>\n<title>Show</title>\n<link>javascript:alert(1)</link>\n<item>\n"
           "<title>Episode 1</title>\n<pubDate>Sun, 31 Mar 2013 19:00:00 +0000</pubDate>\n<enclosure url=\"" +
           enclosure.toUtf8() + "\" length=\"3\" type=\"audio/mpeg\"/>\n</item>\n</channel>\n</rss>\n";
}

class PodcastPageTest : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        // The podcast directory is fetched from the product site, so this sends that request to
        // the local server too.
        Radio.ProductSite = Server.Site();
        SetMessageHandler([this](const QString &text) { Messages << text; });
    }
    void TearDown() override {
        // The handler captures this fixture, so it is taken away before the fixture goes; a
        // message shown later would otherwise call into a destroyed object.
        SetMessageHandler(nullptr);
        OnlineFixture::TearDown();
    }
    PodcastPage &Page() { return *Online->Podcasts; }
    // Appends a row with the name in column 0 and the address in column 1. With a row count of 1
    // the count becomes 2 and the cells go to row 1. It changes the grid alone and writes no file.
    void AddPodcast(const QString &name, const QString &url) {
        TStringGrid *grid = Page().SG_Podcast;
        grid->SetRowCount(grid->RowCount() + 1);
        grid->SetCells(0, grid->RowCount() - 1, name);
        grid->SetCells(1, grid->RowCount() - 1, url);
    }
    // The click on a podcast: its feed comes from the event loop.
    bool ShowFeed() {
        // wait() counts only signals that come while it runs, so a FeedShown emitted inside the
        // click itself would end in a timeout. The signal also comes for a feed that could not be
        // fetched, which lets the tests wait for failures in the same way.
        QSignalSpy shown(&Page(), &PodcastPage::FeedShown);
        Page().SG_PodcastClick();
        return shown.wait(10000);
    }
    StationListServer Server;
    QStringList Messages;
};

TEST_F(PodcastPageTest, ClickListsEpisodesAndAFailedFetchKeepsThem) {
    Server.Answer("/feed", {200, Feed(Server.Site() + "/ep.mp3")});
    AddPodcast("Show", Server.Site() + "/feed");
    AddPodcast("Gone", Server.Site() + "/gone");
    Page().SG_Podcast->SetRow(1);
    ASSERT_TRUE(ShowFeed());
    ASSERT_EQ(Page().StringGrid1->RowCount(), 2);
    // The zone "+0000" of the feed's date is cut off for display.
    EXPECT_EQ(Page().StringGrid1->Cells(0, 1), "Sun, 31 Mar 2013 19:00:00");
    EXPECT_EQ(Page().StringGrid1->Cells(1, 1), "Episode 1");
    // The server was given no answer for /gone, so this fetch fails and the row of the first feed
    // has to stay.
    Page().SG_Podcast->SetRow(2);
    ASSERT_TRUE(ShowFeed());
    EXPECT_EQ(Page().StringGrid1->Cells(1, 1), "Episode 1");
}

TEST_F(PodcastPageTest, SearchMergesWebFeedsOnceAndSaves) {
    // One of the three entries survives: B is not a web address, and A2 repeats the address of A
    // under another name.
    Server.Answer("/download/podcastnew", {200, "A;http://a.test/f\nB;file:///etc/passwd\nA2;http://a.test/f\n"});
    // The second round merges the same directory into a grid that already holds its address, and
    // the count must stay at 2, the header row and A.
    for (int round = 0; round < 2; ++round) {
        QSignalSpy merged(&Page(), &PodcastPage::DirectoryMerged);
        Page().BitBtn1Click();
        ASSERT_TRUE(merged.wait(10000));
        ASSERT_EQ(Page().SG_Podcast->RowCount(), 2) << round;
        EXPECT_EQ(Page().SG_Podcast->Cells(1, 1), "http://a.test/f");
        const QVector<PodcastEntry> saved = ParsePodcastList(ReadBytes(Settings->RadioDir + "podcastnew"));
        ASSERT_EQ(saved.size(), 1);
    }
}

TEST_F(PodcastPageTest, UpOnTheFirstDoesNothingAndDeleteSaves) {
    AddPodcast("One", "http://1/");
    AddPodcast("Two", "http://2/");
    Page().SG_Podcast->SetRow(1);
    // Row 1 is the first podcast; moving it up would swap it with the header row.
    Page().SB_PodcastUpClick();
    EXPECT_EQ(Page().SG_Podcast->Cells(0, 1), "One");
    Page().SB_PodcastDownClick();
    EXPECT_EQ(Page().SG_Podcast->Cells(0, 2), "One");
    EXPECT_FALSE(QFile::exists(Settings->RadioDir + "podcastnew")); // moves do not save
    // After the move Two is in row 1, so deleting that row leaves One, and the list is written to
    // disk for the first time.
    Page().SG_Podcast->SetRow(1);
    Page().SpeedButton26Click();
    const QVector<PodcastEntry> saved = ParsePodcastList(ReadBytes(Settings->RadioDir + "podcastnew"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].Name, "One");
}

TEST_F(PodcastPageTest, DownloadQueuesTheEpisodeUnderTheChosenNameWithItsExtension) {
    // The query belongs to the request but not to the file name: the server answers only the full
    // address, while the extension is taken from "ep.mp3".
    Server.Answer("/feed", {200, Feed(Server.Site() + "/ep.mp3?x=1")});
    Server.Answer("/ep.mp3?x=1", {200, "mp3 bytes"});
    AddPodcast("Show", Server.Site() + "/feed");
    Page().SG_Podcast->SetRow(1);
    ASSERT_TRUE(ShowFeed());
    QString proposed;
    Page().AskSaveFile = [&](const QString &proposal) {
        proposed = proposal;
        // The chosen name has no extension, and the download adds the episode's, which gives
        // saved.mp3.
        return Home.Path() + "/saved";
    };
    Page().StringGrid1->SetRow(1);
    Page().SpeedButton27Click();
    EXPECT_EQ(proposed, "Episode 1.mp3");
    ASSERT_TRUE(RawHttp::WaitFor([this] { return !Radio.DownloadBusy(); }, 10000));
    EXPECT_EQ(ReadBytes(Home.Path() + "/saved.mp3"), "mp3 bytes");
}

TEST_F(PodcastPageTest, EpisodesThatCannotPlayAndLinksThatAreNotWebAddresses) {
    struct Case {
        const char *Name;
        QString Enclosure;
    } cases[] = {{"unreachable", "http://127.0.0.1:" + QString::number(RawHttp::ClosedPort()) + "/ep.mp3"},
                 {"not http", "file:///etc/passwd"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Server.Answer("/feed", {200, Feed(c.Enclosure)});
        // Empties the list, so that the podcast of this case lands in row 1 again.
        Page().SG_Podcast->SetRowCount(1);
        AddPodcast("Show", Server.Site() + "/feed");
        Page().SG_Podcast->SetRow(1);
        ASSERT_TRUE(ShowFeed());
        Page().StringGrid1->SetRow(1);
        Page().StringGrid1DblClick();
        ASSERT_TRUE(ConnectEnded());
        EXPECT_EQ(Playback.ChannelURL, 0u);
        // A failed start still leaves the podcast as the current kind of stream and the episode's
        // address on the page; only the channel stays 0.
        EXPECT_EQ(Playback.Stream, kStreamPodcast);
        EXPECT_EQ(Page().Label24->text(), c.Enclosure);
    }
    Page().Label20Click(); // the feed's link is "javascript:..."
    EXPECT_TRUE(Opened.isEmpty());
}

// A feed whose channel has a subtitle and a picture, and whose one episode has a description.
QByteArray FeedWithPicture(const QString &enclosure, const QString &picture, const QString &description) {
    // The texts go in unescaped, so callers must pass none with markup characters. The itunes
    // prefix is used without declaring its namespace, and the page has to find the subtitle and
    // picture all the same.
    return "<rss>\n<channel>\n<title>Show</title>\n<itunes:subtitle>Weekly</itunes:subtitle>\n"
           "<itunes:image href=\"" + picture.toUtf8() + "\"/>\n<item>\n<title>Episode 1</title>\n<description>" +
           description.toUtf8() + "</description>\n<pubDate>Sun, 31 Mar 2013 19:00:00 +0000</pubDate>\n"
           "<enclosure url=\"" + enclosure.toUtf8() + "\" length=\"3\" type=\"audio/mpeg\"/>\n</item>\n</channel>\n</rss>\n";
}

// Gives three seconds of sound at 64 kbit/s, about 24,000 bytes, or an empty array if ffmpeg could
// not make the file. Callers check for empty before they serve it.
QByteArray ToneMp3(const QString &folder) {
    const QString file = folder + "/tone.mp3";
    const bool made =
        fixturecache::Run("ffmpeg",
                          {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a",
                           "libmp3lame", "-b:a", "64k", file},
                          file);
    return made ? ReadBytes(file) : QByteArray();
}

// The tests recognise this picture by its size of 16 by 16, since JPEG does not keep colours
// exactly.
QByteArray JpegPicture() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class PodcastPlayTest : public PodcastPageTest {
protected:
    void SetUp() override {
        PodcastPageTest::SetUp();
        // Closes a device that may still be open in this process, so that Init starts afresh.
        Audio::Free();
        ASSERT_TRUE(Audio::Init(0, 44100, 0)); // the silent device
    }
    void TearDown() override {
        // The stream is freed and its handle cleared while the OnlineWindow still exists, so its
        // destruction finds no handle to a freed stream.
        Audio::StreamFree(Playback.ChannelURL);
        Playback.ChannelURL = 0;
        Playback.Stream = kStreamDeckA;
        PodcastPageTest::TearDown();
    }
    // Serves the feed, makes it the only podcast and double-clicks its episode. A failed ASSERT in
    // here ends just this helper and not the test, so callers go on to check the channel or the
    // number of pictures themselves.
    void PlayFirstEpisode(const QByteArray &feed) {
        Server.Answer("/feed", {200, feed});
        Page().SG_Podcast->SetRowCount(1);
        AddPodcast("Show", Server.Site() + "/feed");
        Page().SG_Podcast->SetRow(1);
        ASSERT_TRUE(ShowFeed());
        Page().StringGrid1->SetRow(1);
        // The spy is set up before the double click because the picture may arrive while
        // ConnectEnded() is still pumping; the last line therefore accepts a signal already
        // recorded before it waits for one.
        QSignalSpy pictured(&Page(), &PodcastPage::PictureShown);
        Page().StringGrid1DblClick();
        ASSERT_TRUE(ConnectEnded());
        ASSERT_TRUE(!pictured.isEmpty() || pictured.wait(10000));
    }
};

TEST_F(PodcastPlayTest, EpisodeBarRunsOverEightTimesTheFileWithTheChannelPictureOrThePlaceholder) {
    const QByteArray mp3 = ToneMp3(Home.Path());
    ASSERT_FALSE(mp3.isEmpty());
    Server.Answer("/ep.mp3", {200, mp3});
    Server.Answer("/pic.jpg", {200, JpegPicture()});
    PlayFirstEpisode(FeedWithPicture(Server.Site() + "/ep.mp3", Server.Site() + "/pic.jpg", QString(201, 'd')));
    ASSERT_NE(Playback.ChannelURL, 0u);
    EXPECT_EQ(Playback.Stream, kStreamPodcast);
    // The bar's length is the file's size in bits and its step a hundredth of the size in bytes:
    // 24,000 bytes would give 192,000 and 240.
    EXPECT_EQ(Playback.SongLength, 8 * int64_t(mp3.size()));
    EXPECT_EQ(Playback.WebStreamStep, int64_t(mp3.size()) / 100);
    ASSERT_EQ(StreamPictures.size(), 1);
    EXPECT_EQ(StreamPictures.at(0).size(), QSize(16, 16)) << "the channel's picture";
    EXPECT_EQ(Page().Label22->font().pointSize(), 8) << "a description over 200 characters";
    EXPECT_GE(MediaModeUpdates, 1);

    // No picture at that address: the placeholder; a short description is larger type.
    PlayFirstEpisode(FeedWithPicture(Server.Site() + "/ep.mp3", Server.Site() + "/gone.jpg", QString(200, 'd')));
    ASSERT_EQ(StreamPictures.size(), 2);
    EXPECT_TRUE(StreamPictures.at(1).isNull());
    EXPECT_EQ(Page().Label22->font().pointSize(), 10);
}

TEST_F(PodcastPageTest, ClicksOnTheListsHideTheVolumePanel) {
    AddPodcast("Show", Server.Site() + "/gone");
    Page().SG_Podcast->SetRow(1);
    ASSERT_TRUE(ShowFeed());
    Page().StringGrid1Click();
    // The click on the podcast and the click on the episode count one each; the failed fetch
    // between them adds nothing.
    EXPECT_EQ(VolumePanelHides, 2);
    Online->StringGridRecordedClick();
    EXPECT_EQ(VolumePanelHides, 3);
}

class ArchivePageTest : public PodcastPageTest {
protected:
    ArchivePage &Archive() { return *Online->Archive; }
    void SetUp() override {
        PodcastPageTest::SetUp();
        // The archive reads its lists from this folder, so it is set and filled before a test
        // selects a category.
        Archive().ArchiveDir = Home.Path() + "/archive";
        QByteArray records;
        // A record is six lines: artist, title, address, year, style and description. The three
        // share one address, so their downloads differ only in the name they are saved under.
        for (const char *artist : {"Bessie Smith", "Ma Rainey", "Bessie & Ma"})
            records += QByteArray(artist) + "\nt/" + artist + "\n" + Server.Site().toUtf8() + "/track\n1925\nBlues\nAbout " +
                       artist + "\n";
        ASSERT_TRUE(WriteBytes(Archive().ArchiveDir + "/78rpmblues.art", "Bessie\nMa\n"));
        ASSERT_TRUE(WriteBytes(Archive().ArchiveDir + "/78rpmblues.int", records));
    }
};

TEST_F(ArchivePageTest, CategoryListsNamesAndTheFirstNamesRecords) {
    Archive().ListBox3->setCurrentRow(0);
    Archive().ListBox3Click();
    ASSERT_EQ(Archive().ListBox4->count(), 2);
    // "Bessie", the first name, matches the first and third record, which with the header row
    // makes 3. "Ma Rainey" is left out.
    ASSERT_EQ(Archive().StringGrid2->RowCount(), 3);
    EXPECT_EQ(Archive().StringGrid2->Cells(1, 2), "Bessie & Ma");
    EXPECT_EQ(Archive().Label25->text(), "About Bessie Smith");
    Archive().ListBox3->setCurrentRow(7); // no files for this one
    Archive().ListBox3Click();
    // The names of the category before must not stay behind.
    EXPECT_EQ(Archive().ListBox4->count(), 0);
}

TEST_F(ArchivePageTest, DownloadOfSelectedRowsFollowsTheRedirect) {
    // The address /track has no extension, so the ".ogg" of the saved files can come only from the
    // target of the redirect. The target is relative and has to be resolved against the server.
    Server.Answer("/track", {302, "", false, "Location: /files/file.ogg\r\n"});
    Server.Answer("/files/file.ogg", {200, "ogg bytes"});
    Archive().ListBox3->setCurrentRow(0);
    Archive().ListBox3Click();
    ASSERT_TRUE(QDir().mkpath(Home.Path() + "/got"));
    Archive().AskFolder = [this](const QString &) { return Home.Path() + "/got"; };
    // Listing a category may leave a row selected, and the first click is meant to find none.
    Archive().StringGrid2->clearSelection();
    Archive().SB_DownLoadFromArchiveClick();
    EXPECT_EQ(Messages.value(0), "No items selected for download.");
    QItemSelectionModel *selection = Archive().StringGrid2->selectionModel();
    for (int row : {0, 1}) // the view's rows: grid rows 1 and 2
        selection->select(Archive().StringGrid2->model()->index(row, 1),
                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    Archive().SB_DownLoadFromArchiveClick();
    // The order of the two waits matters: while a redirect is still being looked up its download
    // may not be queued yet, and DownloadBusy() could be false too early.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Archive().RedirectProbesRunning(); }, 10000));
    EXPECT_EQ(Messages.value(1), "2 downloads started ...");
    ASSERT_TRUE(RawHttp::WaitFor([this] { return !Radio.DownloadBusy(); }, 10000));
    // The slash in the title "t/Bessie Smith" becomes a hyphen; left as it is, it would name a
    // subfolder.
    EXPECT_EQ(ReadBytes(Home.Path() + "/got/Bessie Smith - t-Bessie Smith.ogg"), "ogg bytes");
    EXPECT_TRUE(QFile::exists(Home.Path() + "/got/Bessie & Ma - t-Bessie & Ma.ogg"));
}

TEST_F(ArchivePageTest, PlayedTrackShowsThePlaceholderAndAClickHidesTheVolumePanel) {
    Archive().ListBox3->setCurrentRow(0);
    Archive().ListBox3Click(); // the first track's description is shown as if clicked
    EXPECT_EQ(VolumePanelHides, 1);
    Archive().StringGrid2->SetRow(1);
    // This test gives the server no answer for /track, so no sound arrives, yet the kind of stream
    // and the placeholder are set all the same.
    Archive().StringGrid2DblClick();
    ASSERT_TRUE(ConnectEnded());
    EXPECT_EQ(Playback.Stream, kStreamArchive);
    ASSERT_EQ(StreamPictures.size(), 1);
    EXPECT_TRUE(StreamPictures.at(0).isNull()) << "a recording has no picture of its own";
    EXPECT_GE(MediaModeUpdates, 1);
}

} // namespace

namespace {
// A feed the page cannot use: an endless one broken off at its cap (asked once, nothing
// left in the temporary folder, the episodes kept); one without a channel clears the
// episodes and says so.
TEST_F(PodcastPageTest, AnEndlessFeedIsBrokenOffOnceAndLeavesNoFile) {
    Server.Answer("/feed", {200, Feed(Server.Site() + "/ep.mp3")});
    // The answer repeats this line without end, so the fetch can finish only by the page's own
    // limit on size.
    Server.Answer("/endless", CannedAnswer::Endless("<item><title>again</title></item>\n"));
    AddPodcast("Show", Server.Site() + "/feed");
    AddPodcast("Endless", Server.Site() + "/endless");
    Page().SG_Podcast->SetRow(1);
    ASSERT_TRUE(ShowFeed());
    ASSERT_EQ(Page().StringGrid1->RowCount(), 2);
    Page().SG_Podcast->SetRow(2);
    ASSERT_TRUE(ShowFeed());
    EXPECT_EQ(Server.RequestLines().filter("/endless").size(), 1) << "a broken cap is not asked again";
    EXPECT_EQ(Page().StringGrid1->Cells(1, 1), "Episode 1");
    EXPECT_EQ(Messages, QStringList{"The podcast feed is larger than allowed"});
    // The pattern ends in a star to catch temporary files with something added to the name as
    // well.
    EXPECT_TRUE(QDir(Online->TempDir).entryList({"podcast.tmp*"}, QDir::Files).isEmpty());
}

TEST_F(PodcastPageTest, AFeedWithoutAChannelClearsTheEpisodesAndSaysSo) {
    Server.Answer("/feed", {200, Feed(Server.Site() + "/ep.mp3")});
    Server.Answer("/page", {200, "<html><body>moved</body></html>\n"});
    AddPodcast("Show", Server.Site() + "/feed");
    AddPodcast("Page", Server.Site() + "/page");
    Page().SG_Podcast->SetRow(1);
    ASSERT_TRUE(ShowFeed());
    ASSERT_EQ(Page().StringGrid1->RowCount(), 2);
    EXPECT_FALSE(QFile::exists(Online->TempDir + "/podcast.tmp")) << "the feed is read and its file removed";
    // This page is fetched without error but is no feed. Unlike a failed fetch, which keeps the
    // old episodes, it empties the list down to the header row.
    Page().SG_Podcast->SetRow(2);
    ASSERT_TRUE(ShowFeed());
    EXPECT_EQ(Page().StringGrid1->RowCount(), 1) << "the episodes of the feed before are gone";
    EXPECT_EQ(Messages, QStringList{"The podcast feed holds no channel"});
    EXPECT_FALSE(QFile::exists(Online->TempDir + "/podcast.tmp"));
}
} // namespace

} // namespace podcastpage_test
