// The cover search chain against temporary folders and a loopback HTTP server.
#include "artwork/coverlookup.h"

#include "../online/stationlistserver.h"
#include "support/casename.h"
#include "support/coreapp.h"
#include "support/tempdir.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace coverlookup_test {

namespace {

// The length is given by hand: 4 escaped bytes plus 16 characters make 20. The blank after \xE0
// ends the escape; without it the letter a would be read as another hex digit.
const QByteArray kPicture = QByteArray("\xFF\xD8\xFF\xE0 a small picture", 20);
const QString kKey = "0123456789abcdef0123456789abcdef";

// Port 0 lets the system pick a free port. The number must be read before close(), after which the
// server no longer reports it. Nothing listens there afterwards, so a connection is refused.
QString ClosedPortSite() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QString("http://127.0.0.1:%1").arg(port);
}

// Each test adjusts Song and Config, places files or server answers, and then calls Run, which
// hands both to a new lookup. The result "x" stands for no picture. EmbeddedAsked, LogLines,
// EarlyClears and the server's request lines show which steps the search went through.
class CoverLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test works with
        // paths built on a missing folder.
        ASSERT_TRUE(Root.isValid());
        Cache = Root.path() + "/cache";
        // The closing slash matters: tests append file names directly to Folder.
        Folder = Root.path() + "/music/Night Out/";
        QDir().mkpath(Cache);
        QDir().mkpath(Folder);
        Song = {"Some Band", "Night Out", "Opening", Folder, "01 Opening.mp3", true};
        Config.CoverCacheDir = Cache;
        // Both services point at the same server, so a single request list shows the order of the
        // calls across them.
        Config.CoverSite = Server.Site();
        Config.MusicInfoSite = Server.Site();
        Config.MusicInfoApiKey = kKey;
        // The tag step notes which file it was asked about and finds nothing, so the chain goes on
        // past it. Tests that need the album argument put their own function here.
        Config.Embedded = [this](const QString &file, const QString &, const QString &) {
            EmbeddedAsked << file;
            return QString("x");
        };
        Config.Log = [this](const QString &line) { LogLines << line; };
    }
    QString Run() {
        TCoverLookup lookup(Song, Config);
        return lookup.Run([this] { ++EarlyClears; });
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns one. Tests also pass paths in folders they have not made, such as
    // extra/, and rely on WriteBytes for those.
    QString Put(const QString &path) {
        EXPECT_TRUE(WriteBytes(path, kPicture));
        return path;
    }
    // Answers are registered under this path and requests are compared with it, so parameter order
    // and the %20 for blanks must match what the lookup sends.
    QByteArray AlbumInfoPath() const {
        return "/2.0/?method=album.getinfo&artist=Some%20Band&album=Night%20Out&api_key=" + kKey.toLatin1();
    }
    QByteArray TopTracksPath() const {
        return "/2.0/?method=artist.getTopTracks&artist=Some%20Band&api_key=" + kKey.toLatin1();
    }
    // Gives one complete line, as the address is picked line by line. The address leads back to
    // the test server, so the picture download lands there too.
    QByteArray ImageLine(const QString &size, const QString &path) const {
        return "    <image size=\"" + size.toLatin1() + "\">" + Server.Site().toLatin1() + path.toLatin1() +
               "</image>\n";
    }

    StationListServer Server;
    QTemporaryDir Root;
    QString Cache, Folder;
    TCoverSong Song;
    TCoverLookupConfig Config;
    QStringList EmbeddedAsked, LogLines;
    int EarlyClears = 0;
};

// The cover.jpg in the folder would be found if the folder were searched, so "x" shows that the
// search stops before its first step.
TEST_F(CoverLookupTest, EmptyArtistGivesNoPictureWithoutLookingAnywhere) {
    Put(Folder + "cover.jpg");
    Song.Artist.clear();
    EXPECT_EQ(Run(), "x");
    EXPECT_TRUE(Server.RequestLines().isEmpty());
    EXPECT_TRUE(EmbeddedAsked.isEmpty());
    EXPECT_EQ(EarlyClears, 0);
}

TEST_F(CoverLookupTest, EmptyAlbumSkipsTheAlbumStepsAndAsksOnlyForTheArtist) {
    Put(Folder + "cover.jpg");
    Song.Album.clear();
    EXPECT_EQ(Run(), "x");
    const QStringList requests = Server.RequestLines();
    ASSERT_FALSE(requests.isEmpty());
    // The key is the artist in lower case without blanks. With no album there is no second part
    // after a hyphen.
    EXPECT_EQ(requests.first(), "GET /cdcover/checkfile.php?bestand=someband.jpg HTTP/1.1");
    EXPECT_TRUE(requests.filter("album.getinfo").isEmpty());

    // The artist's picture lies in the cache under the artist key alone, and a .png is found
    // although the service is asked for a .jpg.
    const QString artistPicture = Put(Cache + "/someband.png");
    Server.RequestLines();
    EXPECT_EQ(Run(), artistPicture);
}

struct FolderCase {
    bool Samba;
    bool CacheCovers;
};

// The fixture already derives from ::testing::Test, so parameters come through WithParamInterface;
// TestWithParam would bring in that base a second time.
class FolderPictureTest : public CoverLookupTest, public ::testing::WithParamInterface<FolderCase> {};

// Front.JPG has to win over cover_small.jpg, so the exact name is matched without regard to case.
// The result is the file in the folder, not the cached copy, and that copy is named by artist and
// album with a small .jpg.
TEST_P(FolderPictureTest, ExactNameWinsAndIsCachedWhenAsked) {
    Config.SambaWorkaround = GetParam().Samba;
    Config.CacheCovers = GetParam().CacheCovers;
    Put(Folder + "cover_small.jpg");
    const QString front = Put(Folder + "Front.JPG");
    EXPECT_EQ(Run(), front);
    EXPECT_EQ(QFileInfo::exists(Cache + "/someband-nightout.jpg"), GetParam().CacheCovers);
    EXPECT_TRUE(Server.RequestLines().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(ListingAndCache, FolderPictureTest,
                         ::testing::Values(FolderCase{false, true}, FolderCase{false, false},
                                           FolderCase{true, true}),
                         CaseNamer([](const auto &c) {
                             // The name is built from both flags, which keeps the three cases
                             // distinct.
                             return std::string(c.Samba ? "samba" : "local") +
                                    (c.CacheCovers ? "_cached" : "_uncached");
                         }));

TEST_F(CoverLookupTest, FolderUnderCoversTakesTheFirstListedPicture) {
    // Both must change: Put writes below Folder, while the lookup reads Song.Folder.
    Song.Folder = Folder = Root.path() + "/Covers/Night Out/";
    // b.jpg is written first, so a.jpg cannot win by having been created earlier.
    Put(Folder + "b.jpg");
    const QString first = Put(Folder + "a.jpg");
    EXPECT_EQ(Run(), first);
}

TEST_F(CoverLookupTest, PictureNamedLikeTheFileIsUsedButNotCached) {
    const QString own = Put(Folder + "01 Opening.jpg");
    EXPECT_EQ(Run(), own);
    EXPECT_TRUE(QDir(Cache).isEmpty());
}

// The search text is "SONG (LIVE) " with its blank. In "Song (live).jpg" a dot follows the
// bracket, so it does not match; "Song (live) 2.jpg" has the blank there and does, even in a
// subfolder.
TEST_F(CoverLookupTest, TitleMatchUsesTheTextBeforeTheBrackets) {
    Song.Title = "Song (live) [remaster]";
    Put(Folder + "Song (live).jpg");
    EXPECT_EQ(Run(), "x") << "the search text keeps its trailing blank";
    const QString match = Put(Folder + "extra/Song (live) 2.jpg");
    EXPECT_EQ(Run(), match);
}

// A square bracket decides the cut even when a round one comes earlier; with only a round one the
// cut is made there. A title that opens with a bracket leaves an empty text.
TEST(CoverLookupText, TitleSearchText) {
    EXPECT_EQ(TCoverLookup::TitleSearchText("Song (live) [remaster]"), "SONG (LIVE) ");
    EXPECT_EQ(TCoverLookup::TitleSearchText("Song (live)"), "SONG ");
    EXPECT_EQ(TCoverLookup::TitleSearchText("[intro]"), "");
}

TEST_F(CoverLookupTest, CoverServicePictureIsCachedAndFoundThereNextTime) {
    // The service is first asked whether it has the file, and only after an OK is the picture
    // itself fetched from the second address.
    Server.Answer("/cdcover/checkfile.php?bestand=someband-nightout.jpg", {200, "OK\n"});
    Server.Answer("/cdcover/someband-nightout.jpg", {200, kPicture});
    const QString cached = Cache + "/someband-nightout.jpg";
    EXPECT_EQ(Run(), cached);
    EXPECT_EQ(ReadBytes(cached), kPicture);
    // The request list keeps growing over a test, so an unchanged size after the second run means
    // the picture came from the cache without any request.
    const int requests = Server.RequestLines().size();
    EXPECT_EQ(Run(), cached);
    EXPECT_EQ(Server.RequestLines().size(), requests);
}

// The blank in "50% +1" is dropped from the key, then # becomes %23, % becomes %25 and + becomes
// %2B. A bare # would start the fragment of the address, and the rest would never reach the
// server.
TEST_F(CoverLookupTest, CoverKeyIsPercentEncodedInTheAddress) {
    Song.Artist = "A#B";
    Song.Album = "50% +1";
    Run();
    ASSERT_FALSE(Server.RequestLines().isEmpty());
    EXPECT_EQ(Server.RequestLines().first(),
              "GET /cdcover/checkfile.php?bestand=a%23b-50%25%2B1.jpg HTTP/1.1");
}

// Three ways for the cover service to yield nothing: a proper answer of NO, no answer registered
// for the path, and a port where nobody listens. Each must lead to the same continuation of the
// search.
enum class ServiceFailure { AnswersNo, NotFound, Refused };

class ServiceFailureTest : public CoverLookupTest, public ::testing::WithParamInterface<ServiceFailure> {};

TEST_P(ServiceFailureTest, ChainGoesOnToTheArtistTheTagAndTheMusicService) {
    if (GetParam() == ServiceFailure::AnswersNo) {
        Server.Answer("/cdcover/checkfile.php?bestand=someband-nightout.jpg", {200, "NO\n"});
        Server.Answer("/cdcover/checkfile.php?bestand=someband.jpg", {200, "NO\n"});
    } else if (GetParam() == ServiceFailure::Refused) {
        Config.CoverSite = ClosedPortSite();
    }
    EXPECT_EQ(Run(), "x");
    EXPECT_EQ(EmbeddedAsked, QStringList{Folder + "01 Opening.mp3"});
    EXPECT_EQ(EarlyClears, 1);
    QStringList requests = Server.RequestLines();
    // A request line reads "GET path HTTP/1.1". The path has its blanks encoded, so the second
    // field holds all of it.
    for (QString &line : requests)
        line = line.section(' ', 1, 1);
    QStringList expected;
    // When refused, the cover questions went to the closed port and not to Server, so only the
    // music service's requests are in its list.
    if (GetParam() != ServiceFailure::Refused)
        expected << "/cdcover/checkfile.php?bestand=someband-nightout.jpg"
                 << "/cdcover/checkfile.php?bestand=someband.jpg";
    expected << AlbumInfoPath() << TopTracksPath();
    EXPECT_EQ(requests, expected);
    // Both queries of the music service come to nothing, yet there is one log line, with "x" in
    // place of an address.
    EXPECT_EQ(LogLines, QStringList{"LastFM CD Cover: x"});
}

INSTANTIATE_TEST_SUITE_P(Failures, ServiceFailureTest,
                         ::testing::Values(ServiceFailure::AnswersNo, ServiceFailure::NotFound,
                                           ServiceFailure::Refused),
                         CaseNamer([](const auto &c) {
                             return std::string(c == ServiceFailure::AnswersNo  ? "answers_no"
                                                : c == ServiceFailure::NotFound ? "not_found"
                                                                                : "refused");
                         }));

// Of the four image lines "large" has the wrong size, first.jpg is overridden by second.jpg, and
// after.jpg stands behind the closing lfm line.
TEST_F(CoverLookupTest, AlbumInfoTakesTheLastExtralargeLineAndStoresPng) {
    Server.Answer(AlbumInfoPath(),
                  {200, "<lfm status=\"ok\">\n<album>\n" + ImageLine("large", "/img/large.jpg") +
                            ImageLine("extralarge", "/img/first.jpg") +
                            ImageLine("extralarge", "/img/second.jpg") + "</album>\n</lfm>\n" +
                            ImageLine("extralarge", "/img/after.jpg")});
    // Only this picture has an answer, so choosing another line would end without a picture.
    Server.Answer("/img/second.jpg", {200, kPicture});
    // The cached name ends in .png although the address ends in .jpg; the bytes are stored
    // unchanged.
    const QString cached = Cache + "/someband-nightout.png";
    EXPECT_EQ(Run(), cached);
    EXPECT_EQ(ReadBytes(cached), kPicture);
    EXPECT_EQ(LogLines, QStringList{"LastFM CD Cover: " + Server.Site() + "/img/second.jpg"});
}

TEST_F(CoverLookupTest, TopTracksTakesTheFirstExtralargeLineAsTheArtistPicture) {
    Server.Answer(TopTracksPath(), {200, "<lfm status=\"ok\">\n" + ImageLine("extralarge", "/img/one.jpg") +
                                             ImageLine("extralarge", "/img/two.jpg")});
    Server.Answer("/img/one.jpg", {200, kPicture});
    // The picture is stored under the artist alone, although the song has an album, because the
    // top tracks query knows nothing of the album.
    EXPECT_EQ(Run(), Cache + "/someband.png");
}

TEST_F(CoverLookupTest, FailedPictureDownloadIsNoPicture) {
    Server.Answer(TopTracksPath(), {200, ImageLine("extralarge", "/img/gone.jpg")});
    EXPECT_EQ(Run(), "x");
    // A failed download must not leave a file behind: the next search would take it from the cache
    // as a picture.
    EXPECT_TRUE(QDir(Cache).isEmpty());
}

TEST_F(CoverLookupTest, ArtistQueryValueComesFromTheServiceForm) {
    Song.Artist = "AC&DC";
    // The function returns a value that is already encoded, and it goes into the query as it
    // stands. Encoding it again would turn %26 into %2526, and a bare & would end the artist value
    // at "AC".
    Config.ServiceArtist = [](const QString &) { return QString("AC%26DC"); };
    Run();
    EXPECT_FALSE(Server.RequestLines().filter("artist=AC%26DC&album=Night%20Out&api_key=").isEmpty());
}

TEST_F(CoverLookupTest, SupersededSearchWritesNothingToTheCache) {
    Server.Answer("/cdcover/checkfile.php?bestand=someband-nightout.jpg", {200, "OK\n"});
    Server.Answer("/cdcover/someband-nightout.jpg", {200, kPicture});
    // The search counts as outdated from the start. The service has a picture to offer, but the
    // result must be "x" and the cache must stay untouched.
    Config.StillCurrent = [] { return false; };
    // The starting text tells a tag step that was never called from one called with an empty
    // album, which is what the test expects.
    QString albumForTag = "unset";
    Config.Embedded = [&](const QString &, const QString &, const QString &album) {
        albumForTag = album;
        return QString("x");
    };
    EXPECT_EQ(Run(), "x");
    EXPECT_TRUE(QDir(Cache).isEmpty());
    EXPECT_EQ(albumForTag, "");
}

// An empty host switches its service off, and the search still runs to its end.
TEST_F(CoverLookupTest, UnconfiguredHostsMakeNoRequests) {
    Config.CoverSite.clear();
    Config.MusicInfoSite.clear();
    EXPECT_EQ(Run(), "x");
    EXPECT_TRUE(Server.RequestLines().isEmpty());
}

TEST_F(CoverLookupTest, MissingFindProgramStillEndsTheSearch) {
    Config.SambaWorkaround = true;
    // The listing program cannot be started, so cover.jpg stays unseen. With both hosts cleared no
    // other step can supply a picture, and the search must end with "x" instead of waiting.
    Config.FindProgram = Root.path() + "/no-such-find";
    Config.CoverSite.clear();
    Config.MusicInfoSite.clear();
    Put(Folder + "cover.jpg");
    EXPECT_EQ(Run(), "x");
}

TEST(CoverLookupText, ExtralargeAddressStopsAtTheClosingLine) {
    const QStringList lines = {"<lfm>", "<image size=\"extralarge\">http://a/1.png</image>", "</lfm>",
                               "<image size=\"extralarge\">http://a/2.png</image>"};
    // With true the last match before the closing line counts, so 2.png behind it is ignored.
    EXPECT_EQ(TCoverLookup::ExtralargeAddress(lines, true), "http://a/1.png");
    // The same lines without the closing one: now 2.png is the last match, while false still takes
    // the first.
    const QStringList open = {"<lfm>", lines.at(1), lines.at(3)};
    EXPECT_EQ(TCoverLookup::ExtralargeAddress(open, true), "http://a/2.png") << "no /lfm: to the end";
    EXPECT_EQ(TCoverLookup::ExtralargeAddress(open, false), "http://a/1.png");
    // A line that begins with the word and carries no address gives "x".
    EXPECT_EQ(TCoverLookup::ExtralargeAddress({"extralarge at the start"}, true), "x");
}

} // namespace

} // namespace coverlookup_test
