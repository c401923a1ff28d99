// The CD page read from a BIN/CUE image made at test time, with the CD database on a stub
// server on 127.0.0.1: the reading log, the entries offered, the grid rows and the track
// records, from the database, from the CD-Text and after an eject.
#include "audio/cddb_stub.h"
#include "audio/engine.h"
#include "core/settings.h"
#include "rip/cdpage.h"
#include "ripfixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace cdpage_test {

using CddbFixture::CddbStub;
using CddbFixture::Http;

namespace {

// The query for the image's table of contents: ID, track count, start sectors and length in
// seconds. At 75 sectors a second the starts are 2, 5 and 8 seconds, whose digits sum to 15, hex
// 0f; 11 less the first 2 seconds is 9, hex 0009; the last byte is the 3 tracks. Changing the
// image's track lengths changes this text.
const std::string kQuery = "cddb query 0f000903 3 150 375 600 11";

// The category is written into artist, album and genre, so a grid cell tells which entry was read.
// Just TTITLE1 names an artist of its own; the other tracks must fall back to the disc artist.
std::string Xmcd(const std::string &category) {
    return "# xmcd\r\nDISCID=0f000903\r\nDTITLE=" + category + " Band / " + category +
           " Album\r\nDYEAR=1999\r\nDGENRE=" + category +
           "\r\nTTITLE0=Opening\r\nTTITLE1=Guest Star - Duet\r\nTTITLE2=Closing\r\nEXTD=\r\nPLAYORDER=\r\n";
}

// Answers a query with `queryBody` and a read of any category with its entry.
CddbStub::Responder Database(const std::string &queryBody) {
    // queryBody is captured by value because the responder is called long after Database has
    // returned.
    return [queryBody](const std::string &command) {
        // Compared as a whole, so a wrong ID, offset or length falls through to the 500 answer and
        // the test sees no match.
        if (command == kQuery)
            return Http(queryBody);
        // rfind with position 0 can match just at the start, which makes it a prefix test.
        if (command.rfind("cddb read ", 0) == 0) {
            // The prefix is 10 characters long and the category ends at the next blank. In "cddb
            // read jazz 0f000903" that blank is at 14, so 14 - 10 = 4 characters give "jazz".
            const std::string category = command.substr(10, command.find(' ', 10) - 10);
            return Http("210 " + category +
                        " 0f000903 CD database entry follows (until terminating `.')\r\n" + Xmcd(category) +
                        ".\r\n");
        }
        return Http("500 Unrecognized command.\r\n");
    };
}

// The images are made once for the suite, while settings, state and page are new for each test. A
// test that wants another disc changes settings.OpticalDevice before it reads; the page sees this
// because it looks at the settings when reading.
class CDPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(dir->isValid());
        disc = RipFixture::MakeImage(*dir, "disc", RipFixture::TextDisc());
        RipFixture::ImageSpec withData = RipFixture::TextDisc();
        // Adds a fourth track after the three audio tracks, which the data track test finds in row
        // 4.
        withData.DataTrack = true;
        data = RipFixture::MakeImage(*dir, "data", withData);
        // Starts from the default spec and not from TextDisc, so this image has neither CD-Text
        // nor, with Catalog null, a catalogue number.
        RipFixture::ImageSpec bare;
        bare.Catalog = nullptr;
        plain = RipFixture::MakeImage(*dir, "plain", bare);
        // An empty path means that the image could not be made. Stopping here keeps the tests from
        // failing later with a misleading missing disc.
        ASSERT_FALSE(disc.isEmpty() || data.isEmpty() || plain.isEmpty());
    }
    // Deleting the QTemporaryDir removes the images with it, so this has to wait until the last
    // test of the suite is over.
    static void TearDownTestSuite() { dir.reset(); }
    void SetUp() override {
        settings.OpticalDevice = disc; // drive 0 is the configured device
        ASSERT_TRUE(Audio::CdSetCddbTimeout(2000));
    }
    // A port of 0 means that the stub is not listening. An ASSERT leaves just this helper, not the
    // calling test, which goes on with the failure recorded.
    void UseServer(const CddbStub &stub) {
        ASSERT_NE(stub.Port(), 0);
        ASSERT_TRUE(Audio::CdSetCddbServer(stub.Server()));
    }
    // Cells in column order: number, artist, title, album, time, year, genre. View.Cell takes the
    // column first and the row second, and row 0 is the title row.
    QStringList Row(int row) const {
        QStringList cells;
        for (int c = 0; c < kCDGridColumns; ++c)
            cells.append(page.View.Cell(c, row));
        return cells;
    }

    // NoAnswer inherits these along with the suite set-up, but is a suite of its own, so the
    // directory and images are made afresh for it.
    inline static std::unique_ptr<QTemporaryDir> dir;
    inline static QString disc, data, plain;
    TSettings settings;
    RipState state;
    // Declared after state and settings because members are built in order and the page is
    // constructed from both.
    CDPage page{state, settings};
};

TEST_F(CDPageTest, ExactMatchFillsGridAndRecordsFromItsEntry) {
    // A 200 answer carries its match on the status line, so the category to read is the second
    // word here, whereas in a list it is the first.
    CddbStub stub(Database("200 rock 0f000903 rock Band / rock Album\r\n"));
    UseServer(stub);
    page.ReadCD();

    EXPECT_EQ(state.DiscType, kDiscAudioCD);
    EXPECT_EQ(page.View.Memo.value(2), "DISCID=0f000903"); // the chosen entry replaced the read log
    EXPECT_EQ(page.View.Entries, QStringList{"200 rock 0f000903 rock Band / rock Album"});
    EXPECT_EQ(page.View.ChosenEntry, 0);
    // Three tracks and the title row.
    ASSERT_EQ(page.View.RowCount(), 4);
    EXPECT_EQ(Row(1), (QStringList{"1", "rock Band", "Opening", "rock Album", "0:03", "1999", "rock"}));
    // "Guest Star - Duet" was split, so this row has its own artist while the rows around it show
    // the disc artist.
    EXPECT_EQ(Row(2), (QStringList{"2", "Guest Star", "Duet", "rock Album", "0:03", "1999", "rock"}));
    EXPECT_EQ(Row(3), (QStringList{"3", "rock Band", "Closing", "rock Album", "0:03", "1999", "rock"}));
    // Records count from 0 and grid rows from 1: row 2 is CDTracks[1].
    EXPECT_EQ(state.CDTracks[1].Artist, "Guest Star");
    EXPECT_EQ(state.CDTracks[2].Title, "Closing");
    EXPECT_EQ(state.CDTracks[0].Genre, "rock");
    EXPECT_TRUE(page.View.RipEnabled);
    EXPECT_TRUE(page.View.CDTextShown);
    EXPECT_EQ(page.View.RipArtist, "rock Band");
    EXPECT_EQ(page.View.RipYear, "1999");

    const auto requests = stub.Requests();
    // The query and at least one read; without the read the grid could not have been filled.
    ASSERT_GE(requests.size(), 2u);
    // The comparison ends at "hello=", so what the client says about itself after it does not
    // matter.
    EXPECT_EQ(requests[0].rfind("GET /~cddb/cddb.cgi?cmd=cddb+query+0f000903+3+150+375+600+11&hello=", 0), 0u)
        << requests[0];
}

// Without an entry to choose, the log of the read itself stays on the page.
TEST_F(CDPageTest, ReadLogShowsTheDiscIdWhichTheRipDialogKeeps) {
    ASSERT_TRUE(Audio::CdSetCddbServer("127.0.0.1:1")); // nothing listens there
    page.ReadCD();
    EXPECT_TRUE(page.View.Memo.contains("There are 3 tracks on the CD"));
    EXPECT_TRUE(page.View.Memo.contains("CD UPC Code: 0123456789012"));
    EXPECT_TRUE(page.View.Memo.contains("CDDB ID for the CD: 0f000903"))
        << page.View.Memo.join('|').toStdString();
    EXPECT_TRUE(page.View.Memo.contains("CD appears to have CD-Text information"));
    // The ID is computed from the disc's own track starts, so it is there even though no server
    // answered.
    EXPECT_EQ(page.View.RipCddb, "0f000903");
}

TEST_F(CDPageTest, InexactMatchesOfferTheirLinesAndEntryKReadsMatchK) {
    CddbStub stub(Database("211 Found inexact matches, list follows (until terminating `.')\r\n"
                           "rock 0f000903 rock Band / rock Album\r\n"
                           "jazz 0f000903 jazz Band / jazz Album\r\n"
                           "blues 0f000903 blues Band / blues Album\r\n.\r\n"));
    UseServer(stub);
    page.ReadCD();
    ASSERT_EQ(page.View.Entries.size(), 3);
    EXPECT_TRUE(page.View.Entries[1].startsWith("jazz"));
    EXPECT_EQ(page.View.Cell(3, 1), "rock Album"); // entry 0 chosen at once

    // Choosing another entry sends a new read and replaces both the grid and the records, which
    // were already filled from entry 0.
    page.ChooseEntry(1);
    EXPECT_EQ(page.View.Cell(3, 1), "jazz Album");
    EXPECT_EQ(state.CDTracks[2].Album, "jazz Album");
    // The read must be the latest request. The "&" after the ID pins the end of the command, so
    // nothing may follow the ID in it.
    EXPECT_NE(stub.Requests().back().find("?cmd=cddb+read+jazz+0f000903&"), std::string::npos)
        << stub.Requests().back();
}

TEST_F(CDPageTest, ListOfTwelveOffersExactlyTen) {
    std::string body = "210 Found exact matches, list follows (until terminating `.')\r\n";
    // Categories cat0 to cat11 make the lines distinct. With ten offered from index 0 the last is
    // cat9, which also shows that the status line was not counted as an entry.
    for (int i = 0; i < 12; ++i)
        body += "cat" + std::to_string(i) + " 0f000903 Band / Album " + std::to_string(i) + "\r\n";
    CddbStub stub(Database(body + ".\r\n"));
    UseServer(stub);
    page.ReadCD();
    EXPECT_EQ(page.View.Entries.size(), 10);
    EXPECT_EQ(page.View.Entries.last(), "cat9 0f000903 Band / Album 9");
}

TEST_F(CDPageTest, NoMatchOffersItsStatusAndShowsUnknownRows) {
    CddbStub stub(Database("202 No match for disc ID 0f000903.\r\n"));
    UseServer(stub);
    page.ReadCD();
    EXPECT_EQ(page.View.Entries, QStringList{"202 No match for disc ID 0f000903."});
    // mid(1, 4) takes artist, title, album and time. The time is the fixed "01:00" and not the
    // track's real 0:03, so these rows are placeholders throughout.
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Row(row).mid(1, 4), (QStringList{"Unknown artist", "Unknown", "Unknown CD", "01:00"}))
            << row;
    EXPECT_TRUE(page.View.Memo.contains("CDDB Entry not found."));
}

struct SilentCase {
    const char *name;
    bool serverUp; // up but answering with an empty body
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one CDPageTest already has.
class NoAnswer : public CDPageTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(NoAnswer, OffersNoEntriesAndRowsShowOnlyTrackNumbers) {
    // Built in both cases so that it outlives ReadCD; when serverUp is false the page is never
    // pointed at it.
    CddbStub stub([](const std::string &) { return Http(""); });
    if (GetParam().serverUp)
        UseServer(stub);
    else
        ASSERT_TRUE(Audio::CdSetCddbServer("127.0.0.1:1")); // nothing listens there
    page.ReadCD();
    EXPECT_TRUE(page.View.Entries.isEmpty());
    EXPECT_FALSE(page.View.EntriesEnabled);
    ASSERT_EQ(page.View.RowCount(), 4);
    // Unlike a 202 answer, which fills in "Unknown" texts, silence leaves all cells but the number
    // empty. Ripping stays possible, since the tracks themselves were read.
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(Row(row), (QStringList{QString::number(row), "", "", "", "", "", ""}));
    EXPECT_TRUE(page.View.RipEnabled);
}

INSTANTIATE_TEST_SUITE_P(Cddb, NoAnswer,
                         ::testing::Values(SilentCase{"ServerDown", false}, SilentCase{"EmptyAnswer", true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(CDPageTest, CDTextGivesAlbumFromTheDiscAndKeepsThePerformerBefore) {
    ASSERT_TRUE(Audio::CdSetCddbServer("127.0.0.1:1"));
    page.ReadCD();
    EXPECT_TRUE(page.View.CDTextShown);
    // Replaces the rows that ReadCD left with just their numbers.
    page.ReadCDText();
    ASSERT_EQ(page.View.RowCount(), 4);
    EXPECT_EQ(Row(1).mid(1, 4), (QStringList{"Artist One", "First", "Disc Title", "0:03"}));
    // Track 2 takes over the performer of track 1, while track 3 brings its own. The album is the
    // disc's title in all three rows.
    EXPECT_EQ(Row(2).mid(1, 4), (QStringList{"Artist One", "Second", "Disc Title", "0:03"}));
    EXPECT_EQ(Row(3).mid(1, 4), (QStringList{"Artist Three", "Third", "Disc Title", "0:03"}));
    EXPECT_EQ(state.CDTracks[1].Artist, "Artist One");
    EXPECT_EQ(state.CDTracks[0].Album, "Disc Title");
}

TEST_F(CDPageTest, DataTrackIsMarkedAndKeepsTheTimeBeforeIt) {
    settings.OpticalDevice = data;
    page.ReadCDText();
    // The title row, three audio tracks and the data track.
    ASSERT_EQ(page.View.RowCount(), 5);
    EXPECT_EQ(page.View.Cell(2, 4), "Track 04 (data)");
    // The data track gets no time of its own; the value is the one left from row 3.
    EXPECT_EQ(page.View.Cell(4, 4), "0:03");
}

TEST_F(CDPageTest, DiscWithoutTextOrCatalogueShowsNeither) {
    settings.OpticalDevice = plain;
    ASSERT_TRUE(Audio::CdSetCddbServer("127.0.0.1:1"));
    page.ReadCD();
    EXPECT_FALSE(page.View.CDTextShown);
    // Looks for the prefix in each line, because contains() on the list would need the full line
    // with its number.
    for (const QString &line : page.View.Memo)
        EXPECT_FALSE(line.startsWith("CD UPC Code")) << line.toStdString();
    page.ReadCDText();
    // Without CD-Text the title is made from the two-digit track number, the artist is "Unknown"
    // and the album stays empty, while the time still comes from the disc.
    EXPECT_EQ(Row(2).mid(1, 4), (QStringList{"Unknown", "Track 02", "", "0:03"}));
}

TEST_F(CDPageTest, NoDiscReportsAProblemAndDisablesRipping) {
    // A name inside the test's own directory that was never created, so the file cannot exist by
    // chance.
    settings.OpticalDevice = dir->filePath("missing.cue");
    page.ReadCD();
    EXPECT_TRUE(page.View.Memo.contains("Problem reading CD"));
    EXPECT_EQ(page.View.RowCount(), 1);
    EXPECT_FALSE(page.View.RipEnabled);
}

TEST_F(CDPageTest, EjectEmptiesThePageButKeepsTheRecords) {
    CddbStub stub(Database("200 rock 0f000903 rock Band / rock Album\r\n"));
    UseServer(stub);
    page.ReadCD();
    // Empties what the page shows, not the RipState: the track records and the disc type are still
    // those of the ejected disc.
    page.ClearForEject();
    EXPECT_EQ(page.View.RowCount(), 1);
    EXPECT_TRUE(page.View.Entries.isEmpty());
    EXPECT_FALSE(page.View.RipEnabled);
    EXPECT_FALSE(page.View.CDTextShown);
    EXPECT_EQ(state.CDTracks[0].Title, "Opening");
    EXPECT_EQ(state.DiscType, kDiscAudioCD);
}

TEST_F(CDPageTest, EditedCellsReachTheRowsRecordExceptTheTitle) {
    ASSERT_TRUE(Audio::CdSetCddbServer("127.0.0.1:1"));
    page.ReadCD();
    // The index is the grid column, so "A Title" at 2 is the title and "9:99" at 4 the time.
    const QStringList edited = {"2", "Someone", "A Title", "An Album", "9:99", "2020", "Jazz"};
    for (int c = 0; c < kCDGridColumns; ++c)
        page.SetCellFromUser(c, 2, edited[c]);
    page.EditingDone(2);
    const TCD &track = state.CDTracks[1];
    EXPECT_EQ(track.Artist, "Someone");
    EXPECT_EQ(track.Album, "An Album");
    EXPECT_EQ(track.Year, "2020");
    EXPECT_EQ(track.Genre, "Jazz");
    EXPECT_TRUE(track.Title.isEmpty()); // taken when ripping starts
    page.EditingDone(0);                // the title row names no record
}

} // namespace

} // namespace cdpage_test
