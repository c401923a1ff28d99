// The search dialog's matching: the ticked fields joined with spaces, their case folded in
// every alphabet unless case sensitive, deleted songs never listed.
#include "library/songsearch.h"

#include <gtest/gtest.h>

namespace songsearch_test {

namespace {
TSong Song() {
    TSong song;
    song.Artist = "ABBA";
    song.Title = "Waterloo";
    song.Year = "1974";
    // The two years differ so that a case can tell which of the two fields was searched.
    song.OrigYear = "1999";
    song.Comment = "hidden remark";
    song.FileName = "waterloo.mp3";
    song.Genre = QString::fromUtf8("\u00e9pop");
    song.Composer = "ПРИВЕТ Группа";
    song.SubTitle = "Ελένη";
    return song;
}

SearchFieldTicks Only(std::initializer_list<SearchField> fields) {
    // The braces start every tick at false, so only the listed fields are searched.
    SearchFieldTicks ticks{};
    for (SearchField f : fields)
        ticks[f] = true;
    return ticks;
}

// One row of the table: what is searched for, in which fields, and whether Song() should match.
// Name becomes the suffix of the test's name, so it has to be unique and made of letters, digits
// or underscores.
struct SearchCase {
    const char *Name;
    const char *Needle;
    SearchFieldTicks Fields;
    bool CaseSensitive;
    bool Want;
};
class SongSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SongSearch, MatchesTheJoinedFields) {
    const SearchCase &c = GetParam();
    // The song is the same for every case; only needle, ticks and case flag vary.
    EXPECT_EQ(SongMatches(Song(), {QByteArray(c.Needle), c.Fields, c.CaseSensitive}), c.Want);
}
// "BA WATER" is found because artist and title are joined as "ABBA Waterloo" and case is folded. A
// single space matches even with no field ticked, so the joined text holds one regardless, whereas
// an empty needle never matches. "1999 " fails because no space follows the original year, while
// "1974 " succeeds because one follows the year. The comment is searched only when its box is
// ticked.
INSTANTIATE_TEST_SUITE_P(
    Dialog, SongSearch,
    ::testing::Values(SearchCase{"EmptyNeedle", "", DefaultSearchFields(), false, false},
                      SearchCase{"SpaceWithNoBoxTicked", " ", Only({}), false, true},
                      SearchCase{"LowerFindsUpper", "abba", DefaultSearchFields(), false, true},
                      SearchCase{"UpperFindsLower", "WATERLOO.MP3", DefaultSearchFields(), false, true},
                      SearchCase{"NonAsciiInAnyCase", "\u00c9POP", DefaultSearchFields(), false, true},
                      SearchCase{"CyrillicInAnyCase", "привет группа", DefaultSearchFields(), false, true},
                      SearchCase{"GreekInAnyCase", "ΕΛΈΝΗ", DefaultSearchFields(), false, true},
                      SearchCase{"NonAsciiCaseSensitive", "\u00c9POP", DefaultSearchFields(), true, false},
                      SearchCase{"NonAsciiSameCase", "\u00e9pop", DefaultSearchFields(), false, true},
                      SearchCase{"CaseSensitiveExact", "ABBA", DefaultSearchFields(), true, true},
                      SearchCase{"CaseSensitiveOther", "abba", DefaultSearchFields(), true, false},
                      SearchCase{"AcrossArtistAndTitle", "BA WATER", DefaultSearchFields(), false, true},
                      SearchCase{"NoSpaceAfterOrigYear", "1999 ", Only({kSearchOrigYear}), false, false},
                      SearchCase{"YearHasItsSpace", "1974 ", Only({kSearchYear, kSearchOrigYear}), false, true},
                      SearchCase{"CommentsOffAtStart", "remark", DefaultSearchFields(), false, false},
                      SearchCase{"CommentsTicked", "remark", Only({kSearchComment}), false, true}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(SongSearch, DeletedSongsAreNeverListed) {
    std::vector<TSong> songs{Song(), Song(), Song()};
    songs[1].Deleted = true;
    // The results are positions in the array, so the song after the deleted one keeps its number
    // 2.
    EXPECT_EQ(SearchSongs(songs, 3, {"abba", DefaultSearchFields(), false}), std::vector<int>({0, 2}));
    // The count limits how many songs are looked at, so song 2 is not reached.
    EXPECT_EQ(SearchSongs(songs, 1, {"abba", DefaultSearchFields(), false}), std::vector<int>({0}));
    // An empty needle lists nothing instead of the whole library.
    EXPECT_TRUE(SearchSongs(songs, 3, {"", DefaultSearchFields(), false}).empty());
}
} // namespace

} // namespace songsearch_test
