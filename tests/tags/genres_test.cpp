// The genre table's spelling is what users see and what numeric genres map to.
#include "tags/genres.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace genres_test {

struct GenreCase {
    int index;
    const char *name;
};
class ID3v1GenreLookup : public ::testing::TestWithParam<GenreCase> {};

// ASSERT ends the test on an empty optional, so the dereference after it is never reached.
TEST_P(ID3v1GenreLookup, NamesTheNumberAsThePlayerSpellsIt) {
    const auto name = ID3v1Genre(GetParam().index);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, QString::fromUtf8(GetParam().name));
}

// The suffix comes from the index, as in Genre79, because test names can't hold the space in "Hard
// Rock"; a repeated index would give a duplicate name.
INSTANTIATE_TEST_SUITE_P(Genres, ID3v1GenreLookup,
                         ::testing::Values(GenreCase{0, "Blues"}, GenreCase{12, "Other"},
                                           GenreCase{17, "Rock"}, GenreCase{40, "AlternRock"},
                                           GenreCase{67, "Psychadelic"}, GenreCase{79, "Hard Rock"},
                                           GenreCase{80, "Folk"}, GenreCase{85, "Bebob"},
                                           GenreCase{93, "Psychedelic Rock"}, GenreCase{123, "A capella"},
                                           GenreCase{146, "JPop"}, GenreCase{147, "Synthpop"}),
                         [](const auto &info) { return "Genre" + std::to_string(info.param.index); });

TEST(ID3v1Genres, NumbersOutsideTheTableAreNotFound) {
    // Covers both edges: -1 lies just below the first entry and 148 just past the last, 147.
    for (int index : {-1, 148, 255, 1 << 30})
        EXPECT_FALSE(ID3v1Genre(index).has_value()) << index;
}

TEST(ID3v1Genres, Holds148DistinctNamesInIndexOrder) {
    ASSERT_EQ(ID3v1Genres.size(), 148u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < ID3v1Genres.size(); ++i) {
        // Must stop the test here: building a std::string from a null pointer below is undefined.
        ASSERT_NE(ID3v1Genres[i], nullptr) << i;
        // An empty optional compares unequal to any string, so a failed lookup fails here without
        // a dereference.
        EXPECT_EQ(ID3v1Genre(int(i)), QString::fromLatin1(ID3v1Genres[i]));
        names.insert(ID3v1Genres[i]);
    }
    // The set drops exact repeats, so one duplicated name would leave 147.
    EXPECT_EQ(names.size(), 148u);
}

} // namespace genres_test
