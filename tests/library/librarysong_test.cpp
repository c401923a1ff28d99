// The one look-up from a row's number to a song of the library: numbers outside the
// library, the carried record past it and text that is no number find no song.
#include "library/librarystate.h"
#include "support/casename.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace librarysong_test {

namespace {
struct LookUpCase {
    std::optional<int> Number;
    std::optional<int> Song;
};
void PrintTo(const LookUpCase &c, std::ostream *os) { *os << (c.Number ? std::to_string(*c.Number) : "none"); }

class LibrarySongLookUp : public ::testing::TestWithParam<LookUpCase> {
protected:
    void SetUp() override {
        Library.Songs.assign(5, TSong{}); // three songs and two spare records
        Library.SongCount = 3;
        Library.CarriedSong = 3; // a switch carried the playing song into the first spare slot
    }
    LibraryState Library;
};

TEST_P(LibrarySongLookUp, FindsOnlySongsOfTheLibrary) {
    EXPECT_EQ(Library.LibrarySong(GetParam().Number), GetParam().Song);
}

INSTANTIATE_TEST_SUITE_P(Numbers, LibrarySongLookUp,
                         ::testing::Values(LookUpCase{0, 0}, LookUpCase{2, 2},
                                           LookUpCase{std::nullopt, std::nullopt},
                                           LookUpCase{-1, std::nullopt}, LookUpCase{3, std::nullopt},
                                           LookUpCase{4, std::nullopt}, LookUpCase{5, std::nullopt}),
                         CaseNamer([](const auto &c) {
                             return c.Number ? "number_" + std::string(*c.Number < 0 ? "minus" : "") +
                                                   CaseText(std::abs(*c.Number))
                                             : std::string("no_number");
                         }));

TEST_F(LibrarySongLookUp, ALibraryLongerThanItsRecordsFindsOnlyTheRecords) {
    Library.SongCount = 9; // a count ahead of the records must not reach past them
    EXPECT_EQ(Library.LibrarySong(4), 4);
    EXPECT_EQ(Library.LibrarySong(5), std::nullopt);
}

struct TextCase {
    const char *Text;
    std::optional<int> Number;
};
void PrintTo(const TextCase &c, std::ostream *os) { *os << '"' << c.Text << '"'; }

class SongNumberText : public ::testing::TestWithParam<TextCase> {};

TEST_P(SongNumberText, ReadsOnlyWholeNumbers) {
    EXPECT_EQ(SongNumberFromText(QString::fromUtf8(GetParam().Text)), GetParam().Number);
}

INSTANTIATE_TEST_SUITE_P(Texts, SongNumberText,
                         ::testing::Values(TextCase{"0", 0}, TextCase{"42", 42}, TextCase{"-3", -3},
                                           TextCase{"", std::nullopt}, TextCase{"4x", std::nullopt},
                                           TextCase{"x4", std::nullopt}, TextCase{"1.5", std::nullopt},
                                           TextCase{"99999999999", std::nullopt}),
                         CaseNamer([](const auto &c) { return std::string(*c.Text ? c.Text : "empty"); }));
} // namespace

} // namespace librarysong_test
