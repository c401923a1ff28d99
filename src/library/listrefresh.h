// listrefresh.h — bringing the browsing lists and the two grids up to date after tags or
// files of songs changed, in place: which rows to write again, where each list's current
// item goes after its rebuild, and the now-playing caption of the composer. No window is
// involved, so the rules can be checked directly.
#pragma once
#include "library/songrecord.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// A list box as it was before its items were replaced.
struct TListBoxState {
    int TopIndex = 0;   // first visible item
    int ItemIndex = -1; // current item, -1 for none
    QString ItemText;   // text of the current item, empty for none
};

// Where a rebuilt list puts its current item. With `Index` < 0 the list has none. Else
// either `Top` becomes the first visible item, or (`EnsureVisible`) the item is only made
// visible: the view scrolls only when it is not fully shown.
struct ListBoxPlacement {
    int Index = -1;
    int Top = -1;
    bool EnsureVisible = false;
    bool operator==(const ListBoxPlacement &) const = default;
};

// The remembered item is found again by its text (letter case ignored) and keeps its
// distance from the first visible row; a vanished one keeps its old index, clamped to the
// new last item, and the old top.
ListBoxPlacement RestoreListBoxState(const QStringList &items, const TListBoxState &state);

// The artist and album lists of the live songs of the whole array: sorted, each name once
// whatever its case, no empty name.
struct BrowseNameLists {
    QStringList Artists, Albums;
};
BrowseNameLists LibraryNameLists(const std::vector<TSong> &songs);
// The same lists of songs 0..count-1, deleted ones too when `withDeleted`.
BrowseNameLists NameListsOf(const std::vector<TSong> &songs, std::size_t count, bool withDeleted);

// One grid row to write again and which of its cells: the tag columns, the file columns.
struct RowRewrite {
    int Row = 0;  // grid row, 1 for the first song
    int Song = 0; // its song number
    bool Tags = false, Files = false;
    bool operator==(const RowRewrite &) const = default;
};
// The rows of `rowNumbers` (the song numbers of rows 1, 2, ... as the grid carries them)
// whose songs have TagsChanged or FileChanged set, with what changed, in row order. The
// queue shows no file columns, so `withFiles` false leaves file changes out.
std::vector<RowRewrite> RowsToRewrite(const std::vector<std::optional<int>> &rowNumbers,
                                      const std::vector<TSong> &songs, bool withFiles);
// The first row carrying the song; -1 when none does.
int FirstRowOfSong(const std::vector<std::optional<int>> &rowNumbers, int song);

// The line under the playing title: "(composed by C - Original performed by O)", "(composed
// by C)", "Original performed by O", or empty.
QString ComposerCaption(const TSong &song);
