/*
 * Works out from plain data what the lists, grids and caption should show after songs change, and
 * returns the result without applying it. Both name-list functions share one collecting loop. No
 * state is kept between calls, and the TagsChanged and FileChanged flags are read here but not
 * cleared.
 */
#include "library/listrefresh.h"

#include "library/namelist.h"

#include <algorithm>

ListBoxPlacement RestoreListBoxState(const QStringList &items, const TListBoxState &state) {
    ListBoxPlacement place;
    if (state.ItemIndex < 0)
        return place;
    const int count = static_cast<int>(items.size());
    int k = -1;
    for (int i = 0; i < count && k < 0; ++i)
        if (items[i].compare(state.ItemText, Qt::CaseInsensitive) == 0)
            k = i;
    int top = state.TopIndex;
    // An item that was 7 with top 5 and is now 10 gets top 10 - (7 - 5) = 8.
    if (k >= 0)
        top = k - (state.ItemIndex - state.TopIndex);
    else
        k = std::min(state.ItemIndex, count - 1);
    // With an empty list this gives -1, so the placement has no current item.
    place.Index = k;
    if (k < 0)
        return place;
    // A top past the item would hide it: old index 5 and top 3 in a list cut to 2 items give index
    // 1 but top 3.
    if (top < 0 || top > count - 1 || top > k)
        place.EnsureVisible = true;
    else
        place.Top = top;
    return place;
}

BrowseNameLists LibraryNameLists(const std::vector<TSong> &songs) {
    return NameListsOf(songs, songs.size(), false);
}

BrowseNameLists NameListsOf(const std::vector<TSong> &songs, std::size_t count, bool withDeleted) {
    NameList artists, albums;
    count = std::min(count, songs.size());
    for (std::size_t i = 0; i < count; ++i) {
        const TSong &song = songs[i];
        if (withDeleted || !song.Deleted) {
            artists.AddUtf8(song.Artist.View());
            albums.AddUtf8(song.Album.View());
        }
    }
    return {artists.Sorted(), albums.Sorted()};
}

std::vector<RowRewrite> RowsToRewrite(const std::vector<std::optional<int>> &rowNumbers,
                                      const std::vector<TSong> &songs, bool withFiles) {
    std::vector<RowRewrite> rows;
    for (std::size_t r = 0; r < rowNumbers.size(); ++r) {
        const std::optional<int> n = rowNumbers[r];
        // Rows without a number, or with one outside the array, are skipped before the number is
        // used as an index.
        if (!n || *n < 0 || *n >= static_cast<int>(songs.size()))
            continue;
        const TSong &song = songs[static_cast<std::size_t>(*n)];
        const bool files = withFiles && song.FileChanged;
        if (song.TagsChanged || files)
            rows.push_back({static_cast<int>(r) + 1, *n, song.TagsChanged, files});
    }
    return rows;
}

int FirstRowOfSong(const std::vector<std::optional<int>> &rowNumbers, int song) {
    // An empty optional never equals a filled one, so rows without a number cannot match, even for
    // song -1.
    const auto at = std::find(rowNumbers.begin(), rowNumbers.end(), std::optional<int>(song));
    return at == rowNumbers.end() ? -1 : static_cast<int>(at - rowNumbers.begin()) + 1;
}

QString ComposerCaption(const TSong &song) {
    if (!song.Composer.IsEmpty())
        return "(composed by " + song.Composer.Text() +
               (song.OrigArtist.IsEmpty() ? QString() : " - Original performed by " + song.OrigArtist.Text()) + ")";
    return song.OrigArtist.IsEmpty() ? QString() : "Original performed by " + song.OrigArtist.Text();
}
