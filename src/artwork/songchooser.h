// songchooser.h — the paging of the song chooser on the cover wall: how many title rows fit
// on the panel, where each page starts (pages overlap by one title) and which grid row a
// button stands for.
#pragma once
#include <algorithm>

namespace Chooser {
constexpr int kRowHeight = 50;
enum Kind { kQueue = 0, kAlbum = 1, kArtist = 2 };

struct Paging {
    int Rows = 0;  // row buttons on a page
    int Pages = 0; // the last page number
};
// Pages are counted before the rows are capped to the item count; a panel under 110 pixels
// has no rows.
inline Paging PagingFor(int panelHeight, int itemCount) {
    Paging paging;
    paging.Rows = std::max(0, (panelHeight - 60) / kRowHeight);
    paging.Pages = paging.Rows > 0 ? itemCount / paging.Rows : 0;
    paging.Rows = std::min(paging.Rows, itemCount);
    return paging;
}
// With one row per page a step of rows − 1 would stand still: every page showed item 0.
inline int PageStep(int rows) { return std::max(1, rows - 1); }
// The item a row button (0-based) shows on a page; the caller checks it against the count.
inline int ItemOf(int page, int button, int rows) { return page * PageStep(rows) + button; }
// The main window's grid row of that item (row 0 is the header).
inline int GridRowOf(int page, int button, int rows) { return ItemOf(page, button, rows) + 1; }
} // namespace Chooser
