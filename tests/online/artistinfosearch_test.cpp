// The artist-information search against services on 127.0.0.1: cache first, then the
// product's service, then the music-information service; and the most played tracks.
#include "online/artistinfosearch.h"

#include "artistinfoanswers.h"
#include "online/lyricssiteserver.h"
#include "support/coreapp.h"
#include "support/tempdir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace artistinfosearch_test {

namespace {

// Runs ArtistInfoSearch over HTTP against a local server and checks which requests arrived, which
// files were left and what the signals delivered. Both services are given the same server address,
// so Server.Requests shows the order of requests across the two. The fixture counts Cleared, and
// records the file and content of Shown. The string Shown is shared with the search, which stores
// the current slug in it; tests set it to "x" to make the same artist count as new.
const QByteArray kGetInfoCher = "/2.0/?method=artist.getinfo&artist=Cher&api_key=0123abcd";

class ArtistInfoSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        QObject::connect(&Search, &ArtistInfoSearch::Cleared, [this] { ++Clears; });
        QObject::connect(&Search, &ArtistInfoSearch::Shown, [this](const ArtistInfo &info, const QString &file) {
            Shows << file;
            Last = info;
        });
    }
    // The cache lies in the "artist" folder below the work directory, so the work files and the
    // cache files can be checked separately.
    ArtistInfoQuery Query(const QString &slug, const QString &wikiArtist) const {
        ArtistInfoQuery query;
        query.Slug = slug;
        query.WikiArtist = wikiArtist;
        query.CacheDir = Dir.path() + "/artist";
        query.WorkDir = Dir.path();
        query.ServiceSite = Server.Site();
        query.Api = Server.Site();
        query.ApiKey = "0123abcd";
        return query;
    }
    QString Cache(const QString &slug) const { return Dir.path() + "/artist/" + slug; }
    // Runs the event loop until the search is idle; false means that it was still busy when the
    // wait ran out.
    bool Settle() {
        return PumpUntil([this] { return !Search.Busy(); });
    }

    QTemporaryDir Dir;
    LyricsSiteServer Server;
    // Must be declared before Search, which works on this very string: members are destroyed in
    // reverse order, so the string outlives the search.
    QString Shown;
    ArtistInfoSearch Search{Shown};
    int Clears = 0;
    QStringList Shows;
    ArtistInfo Last;
};

TEST_F(ArtistInfoSearchTest, UnknownOrEmptyArtistClearsAndAsksNothing) {
    for (const char *slug : {"unknown", "Unknown", ""}) {
        Search.Start(Query(slug, "x"));
        // Checked without running the event loop: the decision falls inside Start, and by the slug
        // alone, since a usable artist name is given.
        EXPECT_FALSE(Search.Busy());
    }
    EXPECT_EQ(Clears, 3);
    EXPECT_TRUE(Shows.isEmpty());
    EXPECT_TRUE(Server.Requests.isEmpty());
}

TEST_F(ArtistInfoSearchTest, CacheFileIsShownWithoutAnyRequest) {
    ASSERT_TRUE(WriteBytes(Cache("cher"), ServiceAnswer()));
    Search.Start(Query("cher", "Cher"));
    // No Settle is needed before this, because a cached file is shown before Start returns.
    EXPECT_EQ(Shows, QStringList{Cache("cher")});
    EXPECT_EQ(Last.Genre, "pop");
    EXPECT_EQ(Shown, "cher");
    EXPECT_TRUE(Server.Requests.isEmpty());
}

TEST_F(ArtistInfoSearchTest, ServiceAnswerBecomesTheCacheFile) {
    Server.Page("/php/info_artist.php?artiest=cher", ServiceAnswer());
    Search.Start(Query("cher", "Cher"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Server.Requests, QStringList{"/php/info_artist.php?artiest=cher"});
    // The accepted answer is stored byte for byte, not parsed and composed anew.
    EXPECT_EQ(ReadBytes(Cache("cher")), ServiceAnswer());
    EXPECT_EQ(Shows, QStringList{Cache("cher")});
    EXPECT_EQ(Last.Similar, "Madonna; Sonny & Cher");
}

// An HTML page, a first line of two characters and an error status all fall through to the
// music-information service, whose answer is written in the cache format.
TEST_F(ArtistInfoSearchTest, RefusedServiceAnswersFallThroughToTheInfoService) {
    // The third body would be accepted by its text; only its status 404 rules it out.
    const std::pair<QByteArray, int> refused[] = {
        {"<!DOCTYPE html>\n<p>sorry</p>\n", 200}, {"ok\n[ARTIST]\nbio\n", 200}, {"[ARTIST]\nbio\n", 404}};
    Server.Page(kGetInfoCher, GetInfoAnswer());
    for (const auto &[body, status] : refused) {
        QFile::remove(Cache("cher"));
        // Both the cache file and the slug of the round before must go. Otherwise Start would show
        // the file or take the artist as already shown, and no request would be made.
        Shown = "x";
        Server.Requests.clear();
        Server.Page("/php/info_artist.php?artiest=cher", body, status);
        Search.Start(Query("cher", "Cher"));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(Server.Requests, (QStringList{"/php/info_artist.php?artiest=cher", kGetInfoCher})) << body.data();
        const QByteArray cache = ReadBytes(Cache("cher"));
        EXPECT_TRUE(cache.startsWith("[ARTIST]\nCher is a singer.\n\nShe acts.\n[SIMILAR]\nSonny & Cher; Madonna\n"))
            << cache.data();
        EXPECT_EQ(ReadBytes(Dir.path() + "/artist.txt"), cache);
        // The work directory keeps the info service's raw answer beside the composed file.
        EXPECT_EQ(ReadBytes(Dir.path() + "/artist-askfm.txt"), GetInfoAnswer());
        EXPECT_EQ(Last.Biography, (QStringList{"Cher is a singer.", "", "She acts."}));
    }
}

TEST_F(ArtistInfoSearchTest, NothingToKeepLeavesNoCacheAndShowsNothing) {
    Server.Page(kGetInfoCher, "<lfm status=\"failed\">\n<error code=\"6\">no such artist</error>\n</lfm>\n");
    // The search has to remove this file; left in place, it would pass for the result of the
    // present one.
    ASSERT_TRUE(WriteBytes(Dir.path() + "/artist.txt", ServiceAnswer())); // from an earlier artist
    Search.Start(Query("cher", "Cher"));
    ASSERT_TRUE(Settle());
    EXPECT_FALSE(QFileInfo::exists(Cache("cher")));
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/artist.txt"));
    // The Shown signal still comes once, with an empty file name, so a listener learns that the
    // search ended without a result.
    EXPECT_EQ(Shows, QStringList{QString()});
}

TEST_F(ArtistInfoSearchTest, SameArtistIsFetchedOnceUntilItCountsAsNotShown) {
    Server.Page(kGetInfoCher, GetInfoAnswer());
    Search.Start(Query("cher", "Cher"));
    Search.Start(Query("cher", "Cher")); // the next song while the first fetch runs
    ASSERT_TRUE(Settle());
    Search.Start(Query("cher", "Cher"));
    // Three starts, one fetch: the second meets a running fetch for the same artist and the third
    // an artist already shown, so neither asks nor shows again.
    EXPECT_EQ(Server.Requests.size(), 2); // the product's service and the info service, once
    EXPECT_EQ(Shows.size(), 1);

    QFile::remove(Cache("cher"));
    Shown = "x"; // "Delete Artist Info"
    Search.Start(Query("cher", "Cher"));
    ASSERT_TRUE(Settle());
    // Two requests from the first fetch and two from this one, since neither a cache file nor the
    // slug holds it back.
    EXPECT_EQ(Server.Requests.size(), 4);
    EXPECT_EQ(Shows.size(), 2);
}

TEST_F(ArtistInfoSearchTest, AnswerForASongNoLongerPlayingIsDropped) {
    Server.Page("/php/info_artist.php?artiest=cher", ServiceAnswer());
    Server.Hold("/php/info_artist.php?artiest=cher");
    Search.Start(Query("cher", "Cher"));
    // Waiting until the server has the request makes sure that the next Start overtakes a fetch
    // under way and not one still unsent.
    ASSERT_TRUE(PumpUntil([this] { return Server.Waiters("/php/info_artist.php?artiest=cher") == 1; }));
    // With a cache file the second artist is shown at once, so any later change can only come from
    // the held answer.
    ASSERT_TRUE(WriteBytes(Cache("madonna"), "[ARTIST]\nMadonna sings.\n"));
    Search.Start(Query("madonna", "Madonna"));
    EXPECT_EQ(Shows, QStringList{Cache("madonna")});
    Server.Release("/php/info_artist.php?artiest=cher");
    // The condition is never true, so this runs the full 300 milliseconds, and its result is
    // ignored on purpose.
    PumpUntil([] { return false; }, 300); // time for the held answer to arrive and be dropped
    EXPECT_EQ(Shows, QStringList{Cache("madonna")});
    EXPECT_EQ(Last.Biography, QStringList{"Madonna sings."});
    // A late answer is not even cached under its own artist.
    EXPECT_FALSE(QFileInfo::exists(Cache("cher")));
    EXPECT_EQ(Shown, "madonna");
}

TEST_F(ArtistInfoSearchTest, EndedSearchLetsTheArtistBeAskedAgain) {
    Server.Hold("/php/info_artist.php?artiest=cher");
    Search.Start(Query("cher", "Cher"));
    Search.Stop();
    EXPECT_FALSE(Search.Busy());
    // Stop puts back a value that differs from the slug, so a later Start for "cher" would not be
    // taken as already shown.
    EXPECT_EQ(Shown, "x");
    EXPECT_TRUE(Shows.isEmpty());
}

TEST_F(ArtistInfoSearchTest, NamesWithQueryCharactersStayInTheirParameters) {
    // A bare "#" would start a fragment, which is not sent to a server, and a bare "&" would cut
    // the artist short. The request lines show both encoded.
    Search.Start(Query("simon-and-garfunkel#2", "Simon+&+Garfunkel"));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Server.Requests,
              (QStringList{"/php/info_artist.php?artiest=simon-and-garfunkel%232",
                           "/2.0/?method=artist.getinfo&artist=Simon+%26+Garfunkel&api_key=0123abcd"}));
}

TEST(TopTracksSearchTest, TracksOfAGoodAnswerAndNoneOfAFailedOne) {
    LyricsSiteServer server;
    server.Page("/2.0/?method=artist.getTopTracks&artist=Cher&api_key=k", TopTracksAnswer());
    TopTracksSearch search;
    // Empty until the signal arrives, which tells "not finished yet" apart from "finished and
    // failed".
    std::optional<std::pair<bool, QStringList>> result;
    QObject::connect(&search, &TopTracksSearch::Finished,
                     [&result](bool ok, const QStringList &tracks) { result = {ok, tracks}; });
    search.Start(TopTracksUrl(server.Site(), "Cher", "k"));
    ASSERT_TRUE(PumpUntil([&result] { return result.has_value(); }));
    EXPECT_TRUE(result->first);
    EXPECT_EQ(result->second,
              (QStringList{"Believe   -  1234 times played", "Strong Enough & More   -  567 times played"}));

    // Without the reset the next wait would end at once on the first search's result.
    result.reset();
    // No page is set up for this artist, so the request fails and the signal carries false with an
    // empty list.
    search.Start(TopTracksUrl(server.Site(), "Nobody", "k"));
    ASSERT_TRUE(PumpUntil([&result] { return result.has_value(); }));
    EXPECT_FALSE(result->first);
    EXPECT_TRUE(result->second.isEmpty());
}

} // namespace

} // namespace artistinfosearch_test
