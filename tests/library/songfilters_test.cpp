// The "Same Genre" / "Same Year" listings and the Build Playlist criteria over small song
// arrays built in the test.
#include "library/songfilters.h"

#include <gtest/gtest.h>

namespace songfilters_test {

namespace {
// The defaults give an unrated song that is not deleted, so a test names only the values it
// depends on.
TSong Song(const char *genre, const char *year, uint8_t rating = 0, bool deleted = false) {
    TSong s;
    s.Genre = genre;
    s.Year = year;
    s.Rating = rating;
    s.Deleted = deleted;
    return s;
}
// These pick the song text that SongsSharingField compares, so one function serves both the genre
// and the year listing.
const SongField kGenre = [](const TSong &s) { return s.Genre.Text(); };
const SongField kYear = [](const TSong &s) { return s.Year.Text(); };
} // namespace

TEST(SongsSharingField, GenreIsACaseSensitiveSubstringEitherWay) {
    const std::vector<TSong> songs{Song("Rock", ""), Song("Hard Rock", ""), Song("Rock'n'Roll", ""),
                                   Song("rock", ""), Song("Rock & Roll", ""), Song("", ""), Song("Ro", ""),
                                   Song("Rock", "", 0, true)};
    // "Ro" is listed because it lies inside "Rock", the others because they contain it. Song 3
    // differs in case, song 5 has no genre and song 7 is deleted.
    EXPECT_EQ(SongsSharingField(songs, 8, "Rock", kGenre), (std::vector<int>{0, 1, 2, 4, 6}));
}

TEST(SongsSharingField, YearListsContainedAndContainingYearsNeverEmptyOrDeleted) {
    const std::vector<TSong> songs{Song("", "1999"), Song("", "1999-05-01"), Song("", "99"), Song("", "9"),
                                   Song("", ""),     Song("", "2000"),       Song("", "1999", 0, true)};
    // "99" and "9" lie inside "1999", and "1999-05-01" contains it. Song 4 is left out although an
    // empty text is formally a substring of any other.
    EXPECT_EQ(SongsSharingField(songs, 7, "1999", kYear), (std::vector<int>{0, 1, 2, 3}));
    // An empty wanted value lists nothing, not even the song whose year is empty too.
    EXPECT_TRUE(SongsSharingField(songs, 7, "", kYear).empty());
    // The count limits the songs looked at, and a count past the array is clamped.
    EXPECT_EQ(SongsSharingField(songs, 2, "1999", kYear), (std::vector<int>{0, 1}));
    EXPECT_EQ(SongsSharingField(songs, 99, "2000", kYear), (std::vector<int>{5}));
}

TEST(SplitGenres, CommaTextInCapitals) {
    // Blanks separate items just as commas do, unless quotes hold them together, and a doubled
    // quote inside quotes stands for one quote. A comma with nothing after it still yields an
    // empty item, while blank text yields no items.
    const struct {
        const char *text;
        QStringList items;
    } cases[] = {
        {"rock", {"ROCK"}},
        {"rock, metal", {"ROCK", "METAL"}},
        {"  Rock ,Pop", {"ROCK", "POP"}},
        {"Hard Rock", {"HARD", "ROCK"}},
        {"\"Hard Rock\", pop", {"HARD ROCK", "POP"}},
        {"a,,b", {"A", "", "B"}},
        {"a,", {"A", ""}},
        {"\"say \"\"hi\"\"\"", {"SAY \"HI\""}},
        {"", {}},
        {"   ", {}},
        {"Música", {"MúSICA"}}, // only a to z change case
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitGenres(c.text), c.items) << c.text;
}

TEST(PassesCriteria, RatingYearsAndGenres) {
    PlaylistCriteria none;
    const std::vector<TSong> songs{Song("Rock", "1995", 0),       Song("Hard Rock", "1995-06-01", 3),
                                   Song("Rock & Roll", "", 4),    Song("Rockabilly", "1990", 5),
                                   Song("Pop", "1999", 3),        Song("Rock", "1995", 5, true)};
    // With no criterion switched on, even the song without a year or rating passes; only the
    // deleted song 5 is dropped.
    EXPECT_EQ(BuildPlaylistSongs(songs, 6, none), (std::vector<int>{0, 1, 2, 3, 4}));

    PlaylistCriteria three;
    three.MinRating = 3;
    // The minimum is inclusive: songs 1 and 4 have exactly 3 stars.
    EXPECT_EQ(BuildPlaylistSongs(songs, 6, three), (std::vector<int>{1, 2, 3, 4}));

    PlaylistCriteria nineties;
    nineties.UseYears = true;
    nineties.FromYear = 1990;
    nineties.ToYear = 1999;
    // Both bounds are inclusive, as 1990 and 1999 pass. Song 1 fails because "1995-06-01" is not a
    // whole number and counts as year 0, see the YearNumber test.
    EXPECT_EQ(BuildPlaylistSongs(songs, 6, nineties), (std::vector<int>{0, 3, 4}));
    nineties.FromYear = 2000;
    // The range now runs from 2000 to 1999, so no year can lie in it.
    EXPECT_TRUE(BuildPlaylistSongs(songs, 6, nineties).empty());

    PlaylistCriteria rock;
    rock.UseGenres = true;
    rock.Genres = SplitGenres("rock");
    // The item is "ROCK" by now, so matching songs of mixed case means the comparison ignores
    // case. It is also a substring match, which lets "Rockabilly" in.
    EXPECT_EQ(BuildPlaylistSongs(songs, 6, rock), (std::vector<int>{0, 1, 2, 3}));
    rock.Genres = SplitGenres("rock, pop");
    // One matching item is enough; "POP" adds song 4.
    EXPECT_EQ(BuildPlaylistSongs(songs, 6, rock), (std::vector<int>{0, 1, 2, 3, 4}));
    rock.Genres = SplitGenres("");
    // An empty list with UseGenres on lets nothing through; it does not switch the criterion off.
    EXPECT_TRUE(BuildPlaylistSongs(songs, 6, rock).empty());
    rock.Genres = SplitGenres("zz,,yy"); // the empty item does not match everything
    EXPECT_TRUE(BuildPlaylistSongs(songs, 6, rock).empty());
}

TEST(YearNumber, WholeDecimalNumbersOnly) {
    EXPECT_EQ(YearNumber("1995"), 1995);
    // Zero is the answer for text that is not a number as a whole; the leading 1995 is not picked
    // out.
    EXPECT_EQ(YearNumber("1995-06-01"), 0);
    EXPECT_EQ(YearNumber(""), 0);
    EXPECT_EQ(YearNumber("x"), 0);
}

} // namespace songfilters_test
