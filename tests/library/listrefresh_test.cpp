// The refresh of the lists after edits: where a rebuilt list puts its current item, the
// name lists of the live songs, the grid rows of marked songs, and the composer caption.
#include "library/listrefresh.h"

#include <gtest/gtest.h>

namespace listrefresh_test {

namespace {

struct PlacementCase {
    const char *Name;
    QStringList Items;
    TListBoxState Before;
    ListBoxPlacement Want;
};

class ListBoxRestore : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ListBoxRestore, PlacesTheRememberedItem) {
    const PlacementCase &c = GetParam();
    EXPECT_EQ(RestoreListBoxState(c.Items, c.Before), c.Want);
}

const QStringList kTen = {"All", "a", "b", "c", "d", "e", "f", "g", "h", "i"};

INSTANTIATE_TEST_SUITE_P(
    ListRefresh, ListBoxRestore,
    ::testing::Values(
        // No current item before: none after, nothing scrolled.
        PlacementCase{"NoneBefore", kTen, {3, -1, ""}, {-1, -1, false}},
        // Found at another index (case ignored): it keeps its distance from the top row,
        // the third visible row stays the third.
        PlacementCase{"FoundKeepsDistance", kTen, {2, 4, "F"}, {6, 4, false}},
        // Vanished: the old index and top stay.
        PlacementCase{"VanishedKeepsIndexAndTop", kTen, {2, 4, "gone"}, {4, 2, false}},
        // Vanished beyond the new end: clamped to the last item; the old top is past the
        // end, so the item is only made visible.
        PlacementCase{"VanishedClamped", QStringList{"All", "a", "b"}, {5, 7, "gone"}, {2, -1, true}},
        // The item was scrolled out above the top: it is made visible, not placed.
        PlacementCase{"ScrolledAboveTop", kTen, {6, 2, "b"}, {2, -1, true}},
        // An empty list has no current item.
        PlacementCase{"EmptyList", QStringList{}, {0, 3, "x"}, {-1, -1, false}}),
    [](const auto &info) { return std::string(info.param.Name); });

TSong Song(const char *artist, const char *album, bool deleted = false) {
    TSong s;
    s.Artist = artist;
    s.Album = album;
    s.Deleted = deleted;
    return s;
}

TEST(ListRefresh, NameListsTakeLiveSongsOnceWithoutEmptyNames) {
    const std::vector<TSong> songs = {Song("Queen", "Jazz"), Song("ABBA", ""), Song("queen", "jazz"),
                                      Song("Gone", "Lost", true), Song("", "Gold")};
    const BrowseNameLists names = LibraryNameLists(songs);
    EXPECT_EQ(names.Artists, (QStringList{"ABBA", "Queen"}));
    EXPECT_EQ(names.Albums, (QStringList{"Gold", "Jazz"}));
}

TEST(ListRefresh, EveryRowOfAMarkedSongIsRewrittenDeletedOnesToo) {
    std::vector<TSong> songs(4);
    songs[1].TagsChanged = true;
    songs[2].FileChanged = true;
    songs[3].TagsChanged = songs[3].FileChanged = songs[3].Deleted = true;
    // Song 1 twice, an unmarked song, a row without a number, a number beyond the library.
    const std::vector<std::optional<int>> rows = {1, 0, 2, std::nullopt, 1, 3, 9};
    EXPECT_EQ(RowsToRewrite(rows, songs, true),
              (std::vector<RowRewrite>{{1, 1, true, false}, {3, 2, false, true}, {5, 1, true, false}, {6, 3, true, true}}));
    // The queue has no file columns: a file change alone writes nothing there.
    EXPECT_EQ(RowsToRewrite(rows, songs, false),
              (std::vector<RowRewrite>{{1, 1, true, false}, {5, 1, true, false}, {6, 3, true, false}}));
    EXPECT_EQ(FirstRowOfSong(rows, 1), 1);
    EXPECT_EQ(FirstRowOfSong(rows, 3), 6);
    EXPECT_EQ(FirstRowOfSong(rows, 7), -1);
    EXPECT_EQ(FirstRowOfSong({}, 0), -1);
}

TEST(ListRefresh, ComposerCaptionNamesComposerAndOriginalPerformer) {
    const struct {
        const char *Composer, *OrigArtist, *Want;
    } cases[] = {{"C", "O", "(composed by C - Original performed by O)"},
                 {"C", "", "(composed by C)"},
                 {"", "O", "Original performed by O"},
                 {"", "", ""}};
    for (const auto &c : cases) {
        TSong s;
        s.Composer = c.Composer;
        s.OrigArtist = c.OrigArtist;
        EXPECT_EQ(ComposerCaption(s), QString(c.Want));
    }
}

} // namespace

} // namespace listrefresh_test
