// The podcast feed is fetched into a work file of a fixed name. Two instances of the player
// in one temporary folder each show the feed they asked for, however their fetches overlap,
// and a file or link of that name that is not the running player's own stays as it was.
// Each instance is a process of its own; the feeds come from servers on 127.0.0.1.
#include "app/form1.h"
#include "core/webfetch.h"
#include "core/webhosts.h"
#include "online/stationlistserver.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/podcastpage.h"
#include "support/programprocess.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace podcastworkfiles_session_test {

namespace {
// The temporary folder the second instance shares with the first, handed over by the first.
constexpr const char *kSharedTempVariable = "VYK_SHARED_TEMP_OF_FIRST_INSTANCE";
constexpr const char *kSecondInstanceTest = "PodcastWorkFiles.SecondInstanceShowsTheFeedItFetched";

QByteArray Feed(const QString &show, const QStringList &episodes) {
    QByteArray items;
    for (const QString &episode : episodes)
        items += "<item><title>" + episode.toUtf8() + "</title><enclosure url=\"http://127.0.0.1:1/" +
                 episode.toUtf8() + ".mp3\" type=\"audio/mpeg\"/></item>\n";
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>" + show.toUtf8() + "</title>\n" + items +
           "</channel></rss>\n";
}

// A player whose podcast list holds one feed, `path` on `server`, and which reaches no
// other site.
class PodcastUser {
public:
    PodcastUser(StationListServer &server, const QByteArray &path, const CannedAnswer &feed) : Server(server) {
        WebHosts hosts;
        hosts.ProductSite = server.Site();
        Ready = SaveWebHosts(User.ConfigFolder() + "/webhosts.ini", hosts) &&
                WriteBytes(User.ConfigFolder() + "/radio/podcastnew", "Show;" + server.Site().toUtf8() + path + "\n") &&
                WriteBytes(User.ConfigFolder() + "/archive/archive.revision", "r1\n");
        server.Answer(path, feed);
    }
    bool StartOnPodcastPage() { return Ready && User.Start() && User.ClickTab("PageControl1", "Podcast"); }
    bool ClickFeed() { return User.ClickCell("SG_Podcast", 1, 0); }
    bool FeedShown(int timeoutMs = 10000) {
        return User.WaitUntil([&] { return !Page().FeedFetchRunning(); }, timeoutMs);
    }
    QStringList Episodes() const {
        QStringList rows;
        for (int row = 1; row < User.GridRows("StringGrid1"); ++row)
            rows << User.CellText("StringGrid1", row, 1);
        return rows;
    }
    PodcastPage &Page() const { return *User.Window().Online().Podcasts; }

    StationListServer &Server;
    UserSession User;
    bool Ready = false;
};

// The work folders of the player's processes in `temp`.
QStringList WorkFolders(const QString &temp) {
    return QDir(temp).entryList({"vyk-work-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
}

// The second instance's side of the next test, run as a program of its own: the same user in
// the first one's temporary folder, with a feed of its own served at once.
TEST(PodcastWorkFiles, SecondInstanceShowsTheFeedItFetched) {
    const QByteArray shared = qgetenv(kSharedTempVariable);
    if (shared.isEmpty())
        GTEST_SKIP() << "only run by ASecondInstanceFetchingAFeedMeanwhileLeavesTheFirstItsOwn";
    qputenv("TMPDIR", shared);
    StationListServer server;
    PodcastUser second(server, "/second.xml", {200, Feed("Second", {"Second one", "Second two"})});
    ASSERT_TRUE(second.StartOnPodcastPage());
    ASSERT_TRUE(second.ClickFeed());
    ASSERT_TRUE(second.FeedShown());
    EXPECT_EQ(second.Episodes(), (QStringList{"Second one", "Second two"}));
    std::printf("SECOND SHOWS: %s\n", qPrintable(second.Episodes().join('|')));
    std::fflush(stdout);
    ASSERT_TRUE(second.User.Close());
}

// The first instance asks for its feed, whose answer the server holds back; meanwhile a second
// instance starts, fetches its own feed and ends. Then the first's answer comes: it shows its
// episodes, the second showed its own, and the second's work folder went with it.
TEST(PodcastWorkFiles, ASecondInstanceFetchingAFeedMeanwhileLeavesTheFirstItsOwn) {
    // The held answer outlasts the pace rule's window; the network layer's own time-out
    // (half a minute without data) still ends it if the second instance never comes.
    const SlowTransferRule pace = SlowTransfers();
    SlowTransfers().WindowMs = 120000;
    StationListServer server;
    PodcastUser first(server, "/first.xml",
                      CannedAnswer::Stalled(60000, 200, Feed("First", {"First one", "First two", "First three"})));
    ASSERT_TRUE(first.StartOnPodcastPage());
    ASSERT_TRUE(first.ClickFeed());
    ASSERT_TRUE(first.User.WaitUntil([&] { return server.Holding("/first.xml"); }));

    QTemporaryDir secondHome;
    QProcessEnvironment env = ProgramEnvironment(secondHome.path());
    env.insert(kSharedTempVariable, QDir::tempPath());
    QProcess second;
    ASSERT_TRUE(StartProgram(second, QCoreApplication::applicationFilePath(), env, QProcess::MergedChannels,
                             {QString("--gtest_filter=") + kSecondInstanceTest}));
    const QString secondPid = QString::number(second.processId());
    const bool ended = second.waitForFinished(90000);
    const QString output = QString::fromUtf8(second.readAll());
    ASSERT_TRUE(ended) << output.toStdString();
    EXPECT_EQ(second.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("SECOND SHOWS: Second one|Second two")) << output.toStdString();
    EXPECT_TRUE(WorkFolders(QDir::tempPath()).filter("vyk-work-" + secondPid + "-").isEmpty())
        << "an instance that ended removed its work folder";

    server.ReleaseStalled();
    ASSERT_TRUE(first.FeedShown());
    EXPECT_EQ(first.Episodes(), (QStringList{"First one", "First two", "First three"}));
    EXPECT_TRUE(first.User.Messages().filter("podcast", Qt::CaseInsensitive).isEmpty())
        << first.User.Messages().join(" | ").toStdString();
    SlowTransfers() = pace;
}

// What lies in the temporary folder under the work file's names before the player fetches:
// a user's own file of the feed's name, or a link under the name of its partial download
// (another user's trap) that leads to a file of the user's.
struct ForeignEntry {
    const char *Case, *Name;
    bool Link;
};
void PrintTo(const ForeignEntry &entry, std::ostream *out) { *out << entry.Name; }
class ForeignWorkFileNames : public ::testing::TestWithParam<ForeignEntry> {};

TEST_P(ForeignWorkFileNames, AreLeftAsTheyWereWhileTheFeedIsShown) {
    const ForeignEntry entry = GetParam();
    StationListServer server;
    PodcastUser user(server, "/feed.xml", {200, Feed("Show", {"Only one"})});
    const QString own = user.User.HomeFolder() + "/notes.txt";
    ASSERT_TRUE(WriteBytes(own, "the user's own notes\n"));
    const QString entryPath = QDir::tempPath() + "/" + entry.Name;
    ASSERT_TRUE(entry.Link ? QFile::link(own, entryPath) : WriteBytes(entryPath, "the user's own notes\n"));

    ASSERT_TRUE(user.StartOnPodcastPage());
    ASSERT_TRUE(user.ClickFeed());
    ASSERT_TRUE(user.FeedShown());
    EXPECT_EQ(user.Episodes(), QStringList{"Only one"});
    EXPECT_EQ(ReadBytes(own), "the user's own notes\n");
    const QFileInfo left(entryPath);
    EXPECT_TRUE(entry.Link ? left.isSymLink() : left.isFile() && !left.isSymLink());
    EXPECT_EQ(ReadBytes(entryPath), "the user's own notes\n");
    QFile::remove(entryPath);
}

INSTANTIATE_TEST_SUITE_P(PodcastWorkFiles, ForeignWorkFileNames,
                         ::testing::Values(ForeignEntry{"UsersOwnFeedFile", "podcast.tmp", false},
                                           ForeignEntry{"LinkUnderThePartialDownloadsName", "podcast.tmp.part", true}),
                         [](const ::testing::TestParamInfo<ForeignEntry> &info) { return info.param.Case; });
} // namespace

} // namespace podcastworkfiles_session_test
