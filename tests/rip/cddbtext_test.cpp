// The CD database answers as the CD page reads them: which entries a query offers, how a
// DTITLE line splits into disc artist and album, and a track title into artist and title.
#include "rip/cddbtext.h"

#include <gtest/gtest.h>

namespace cddbtext_test {

namespace {

// A list answer is the status line, one line for each entry and a lone dot as terminator, with CR
// LF after each. The disc IDs count up from 0f000903 and the names carry the index, so an entry
// shows which match it was: entry 2 reads "rock 0f000905 Artist 2 / Album 2". With entries 0, just
// the status and the dot remain.
QString ListAnswer(const char *status, int entries) {
    QString answer = QString(status) + "\r\n";
    // The first arg fills %1 with the ID as eight hex digits padded with zeros. The second fills
    // both places marked %2, so artist and album get the same index.
    for (int i = 0; i < entries; ++i)
        answer += QString("rock %1 Artist %2 / Album %2\r\n").arg(0x0f000903 + i, 8, 16, QChar('0')).arg(i);
    return answer + ".\r\n";
}

struct EntriesCase {
    const char *name;
    QString answer;
    // May be shorter than count: the list of twelve names its first entry and leaves the other
    // nine to the count.
    QStringList first; // the first entries offered
    int count;
};

class Entries : public ::testing::TestWithParam<EntriesCase> {};

TEST_P(Entries, OffersAtMostTenAndEntryKIsMatchK) {
    const QStringList entries = CddbEntries(GetParam().answer);
    // The size is checked by itself because the loop below stops at the end of first, and an entry
    // too many would pass it unseen.
    EXPECT_EQ(entries.size(), GetParam().count);
    // value() gives an empty string past the end, so a list that is too short fails the comparison
    // instead of stopping the run on an index check.
    for (int i = 0; i < GetParam().first.size(); ++i)
        EXPECT_EQ(entries.value(i), GetParam().first[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cddb, Entries,
    ::testing::Values(
        EntriesCase{
            "ExactMatchIsItsStatusLine", "200 rock 0f000903 A / B\r\n", {"200 rock 0f000903 A / B"}, 1},
        EntriesCase{"ListOfTwelveOffersTen",
                    ListAnswer("210 Found exact matches, list follows (until terminating `.')", 12),
                    {"rock 0f000903 Artist 0 / Album 0"},
                    10},
        // The inexact list loses its status line as the exact one does, so entry 0 is
        // match 0 and not the line before it.
        EntriesCase{"InexactListDropsItsStatusLine",
                    ListAnswer("211 Found inexact matches, list follows (until terminating `.')", 3),
                    {"rock 0f000903 Artist 0 / Album 0", "rock 0f000904 Artist 1 / Album 1",
                     "rock 0f000905 Artist 2 / Album 2"},
                    3},
        EntriesCase{"NoMatchIsItsStatusLine",
                    "202 No match for disc ID 0f000903.\r\n",
                    {"202 No match for disc ID 0f000903."},
                    1},
        EntriesCase{"EmptyListOffersNothing", "210 Found exact matches\r\n.\r\n", {}, 0},
        EntriesCase{"NoAnswer", "", {}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// An empty artist stands for a value that was not split; title then holds the value unchanged.
struct SplitCase {
    const char *name, *value, *artist, *title;
};

class TrackTitle : public ::testing::TestWithParam<SplitCase> {};

TEST_P(TrackTitle, SplitsAtTheFirstSeparatorAfterTheFirstCharacter) {
    // A dash is looked for before a slash, wherever they stand: "A / B - C" splits at the dash,
    // although the slash comes first. A separator at position 0 would leave no artist, so " -
    // Song" stays whole, its leading blank and dash included.
    const ArtistTitle split = SplitTrackTitle(GetParam().value);
    EXPECT_EQ(split.Artist, GetParam().artist);
    EXPECT_EQ(split.Title, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Cddb, TrackTitle,
                         ::testing::Values(SplitCase{"Dash", "Artist - Song", "Artist", "Song"},
                                           SplitCase{"Slash", "Artist / Song", "Artist", "Song"},
                                           SplitCase{"DashWinsOverEarlierSlash", "A / B - C", "A / B", "C"},
                                           SplitCase{"LeadingSeparatorIsAllTitle", " - Song", "", " - Song"},
                                           SplitCase{"NoSeparator", "Song", "", "Song"},
                                           SplitCase{"FirstDashOnly", "A - B - C", "A", "B - C"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The lines are a read answer already split, with the status line at index 0, for which ".."
// stands in here.
struct DiscCase {
    const char *name;
    QStringList lines;
    // False when DTITLE has no separator. The whole value is then the album, and Artist stays
    // empty.
    bool hasArtist;
    const char *artist, *album, *year, *genre;
    // Index into lines, not a track number: TTITLE0 is the fifth line of DashBeforeSlash, so 4. It
    // is -1 when the entry has no track titles.
    int firstTrack;
};

class DiscTitle : public ::testing::TestWithParam<DiscCase> {};

TEST_P(DiscTitle, ReadsArtistAlbumYearAndGenre) {
    const DiscCase &c = GetParam();
    const XmcdDisc disc = ParseXmcdDisc(c.lines);
    EXPECT_TRUE(disc.Found);
    EXPECT_EQ(disc.HasArtist, c.hasArtist);
    EXPECT_EQ(disc.Artist, c.artist);
    EXPECT_EQ(disc.Album, c.album);
    EXPECT_EQ(disc.Year, c.year);
    EXPECT_EQ(disc.Genre, c.genre);
    EXPECT_EQ(disc.FirstTrackLine, c.firstTrack);
}

// Five characters over the limit of 40, so a genre taken over uncut differs from kFortyG.
const QString kLongGenre = QString(45, 'g');
// DiscCase keeps a bare pointer to these characters, so the string has to live as long as the
// cases do; a temporary would leave the pointer dangling.
const std::string kFortyG(40, 'g');

// The year comes from DYEAR and not from a number in the title: "Hits - 1999" makes 1999 the album
// while the year is 2001. A short year such as "19" is passed on as it is.
INSTANTIATE_TEST_SUITE_P(
    Cddb, DiscTitle,
    ::testing::Values(DiscCase{"DashBeforeSlash",
                               {"..", "DTITLE=Various / Hits - 1999", "DYEAR=2001", "DGENRE=Pop", "TTITLE0=a",
                                "PLAYORDER="},
                               true,
                               "Various / Hits",
                               "1999",
                               "2001",
                               "Pop",
                               4},
                      DiscCase{"SlashOnly",
                               {"..", "# xmcd", "DTITLE=Band / Record", "DYEAR=1987", "DGENRE=Rock", "."},
                               true,
                               "Band",
                               "Record",
                               "1987",
                               "Rock",
                               -1},
                      // Without a separator the value is the album, not "TLE=...".
                      DiscCase{"NoSeparatorIsAllAlbum",
                               {"..", "DTITLE=Record", "TTITLE0=a", "TTITLE1=b", "."},
                               false,
                               "",
                               "Record",
                               "",
                               "",
                               2},
                      DiscCase{"GenreStopsAtFortyCharacters",
                               {"..", "DTITLE=A / B", "DYEAR=19", "DGENRE=" + kLongGenre, "."},
                               true,
                               "A",
                               "B",
                               "19",
                               kFortyG.c_str(),
                               -1}),
    [](const auto &info) { return std::string(info.param.name); });

// A plain TEST can share the name with the fixture above because the parameterised suite is
// registered as Cddb/DiscTitle.
TEST(DiscTitle, TheLastLineAndLineZeroAreNeverTheEntry) {
    // Of three lines just index 1 is searched. Here DTITLE stands at index 0, where the status
    // line belongs, and in the next check at index 2, where the terminator belongs.
    EXPECT_FALSE(ParseXmcdDisc({"DTITLE=A / B", "x", "y"}).Found);
    EXPECT_FALSE(ParseXmcdDisc({"..", "x", "DTITLE=A / B"}).Found);
}

} // namespace

} // namespace cddbtext_test
