// The file checking tool's two checks over small song arrays with our own exception lists.
#include "library/filechecks.h"

#include <gtest/gtest.h>

namespace filechecks_test {

namespace {
// Runs CheckSyntax and CheckMissing over arrays of one or two songs and compares the error numbers
// that come back, in order. Song builds a record whose default track, genre and year raise no
// error, so a case spells out just the fields it is about. Fixture supplies short exception lists
// in place of the designed ones, and Errors cuts the rows down to their numbers. The song's place
// in the array is compared only in the test that passes two songs.
TSong Song(const char *artist, const char *title, const char *album, uint8_t track = 1, const char *genre = "Pop",
           const char *year = "2000") {
    TSong s;
    s.Artist = artist;
    s.Title = title;
    s.Album = album;
    s.Track = track;
    s.Genre = genre;
    s.Year = year;
    return s;
}
// Keeps the order of the rows, so the right errors in the wrong order still fail a comparison.
std::vector<int> Errors(const std::vector<FileCheckRow> &rows) {
    std::vector<int> errors;
    for (const FileCheckRow &row : rows)
        errors.push_back(row.Error);
    return errors;
}
FileCheckLists Fixture() {
    FileCheckLists lists;
    // "!!!" has no letters and so equals both its upper-case and its lower-case form. It must be
    // in both lists to escape errors 1 and 4.
    lists.CapsFilter = {"ABBA", "!!!"};
    lists.LowerFilter = {"deadmau5", "!!!"};
    // "Name B" is in both rows on purpose: it shows that the search ends at the first match and
    // gives one 13, not two.
    lists.CommonErrors = {{"Name A", "[Name B][Name C]"}, {"Other", "[Name B]"}};
    return lists;
}
} // namespace

TEST(CheckSyntax, OneSongPerCase) {
    // Within a kind of fault the numbers go by field: 1, 2 and 3 are capitals only in artist,
    // title and album, and 4, 5 and 6 are small letters only. Double spaces give 7 for the artist
    // and 9 for the album; a blank at an edge gives 10 for the artist and 11 for the title.
    const struct {
        TSong song;
        std::vector<int> errors;
    } cases[] = {
        {Song("Abba", "Song", "Album"), {}},
        {Song("ABBA", "Song", "Album"), {}},                  // in the caps list
        {Song("abba", "Song", "Album"), {4}},                 // not in the lower-case list
        {Song("deadmau5", "Song", "Album"), {}},
        {Song("QUEEN", "Song", "Album"), {1}},
        {Song("X", "A", "Album"), {2}},                       // a one-letter artist is fine, a title is not
        {Song("Band", "1-2", "Album"), {2, 5}},               // signs and digits equal both case forms
        {Song("Band", "123", "Album"), {}},                   // a number
        {Song("Band", "See HTTP://X", "Album"), {14}},        // not also 2
        {Song("Band", "Song", "ALBUM"), {3}},
        {Song("Band", "Song", "album"), {6}},
        {Song("Two  Spaces", "Song", "Album"), {7}},
        {Song(" Band", "Song", "Album"), {10}},
        {Song("Band", "Song ", "Al  bum"), {9, 11}},
        {Song("Name B", "Song", "Album"), {13}},              // only once, the first row matches
        {Song("name b", "Song", "Album"), {4}},               // the letters must match exactly
        {Song("Band http://x.org", "Song", "Album"), {13}},
        {Song("!!!", "Song", "Album"), {}},                   // in both lists
        {Song("", "", ""), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Errors(CheckSyntax({c.song}, 1, Fixture())), c.errors) << c.song.Artist.Text().toStdString()
                                                                         << "|" << c.song.Title.Text().toStdString();
}

TEST(CheckSyntax, SeveralFaultsInStepOrderAndDeletedSongsToo) {
    TSong bad = Song(" QUEEN  ", "SONG", "album");
    TSong deleted = Song("queen", "Song", "Album");
    deleted.Deleted = true;
    const std::vector<FileCheckRow> rows = CheckSyntax({bad, deleted}, 2, Fixture());
    // Rows go song by song, then by error number, so the second song's 4 follows the first song's
    // 10. The two blanks after QUEEN count as a double space, 7, and blanks at both ends still
    // give a single 10.
    EXPECT_EQ(rows, (std::vector<FileCheckRow>{{1, 0}, {2, 0}, {6, 0}, {7, 0}, {10, 0}, {4, 1}}));
}

TEST(CheckMissing, EmptyOrUnknownFields) {
    // Blanks or a tab count as empty, and "unknown" matches in any letter case. A track number of
    // 0 gives 18 only when the album is known; with an empty or unknown album, 17 stands alone.
    const struct {
        TSong song;
        std::vector<int> errors;
    } cases[] = {
        {Song("Band", "Song", "Album"), {}},
        {Song("  ", "unknown", "Album"), {15, 16}},
        {Song("Band", "Song", "UNKNOWN", 0), {17}},   // no 18 besides
        {Song("Band", "Song", "Album", 0), {18}},
        {Song("Band", "Song", "", 0, " ", ""), {17, 19, 20}},
        {Song("Unknown", "Song", "Album", 3, "Pop", "\t"), {15, 20}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Errors(CheckMissing({c.song}, 1)), c.errors) << c.song.Artist.Text().toStdString();
}

TEST(FileCheckLists, DesignedSizesAndTexts) {
    const FileCheckLists lists = DesignedFileCheckLists();
    EXPECT_EQ(lists.CapsFilter.size(), 84);
    EXPECT_EQ(lists.LowerFilter.size(), 6);
    EXPECT_EQ(lists.CommonErrors.size(), 16u);
    EXPECT_EQ(FileCheckErrorText(0), "No Error");
    EXPECT_EQ(FileCheckErrorText(14), "HTTP:// reference in title");
    EXPECT_EQ(FileCheckErrorText(20), "DB: Year is empry in database");
    // A number past the last text gives an empty string.
    EXPECT_EQ(FileCheckErrorText(21), "");
}

} // namespace filechecks_test
