// gridsearch.h — finding a grid row by a piece of text, as the search bars under the song
// grid and the queue grid do: each searched cell on its own, its letters in any alphabet
// compared without their case (ContainsFolded), as the artist and album lists merge names.
#pragma once
#include <QString>
#include <QStringView>
#include <functional>
#include <vector>

// The grid the search runs over: rows 1..RowCount-1 are data rows, row 0 the title row.
struct SearchGrid {
    int RowCount = 0;
    std::function<QString(int col, int row)> Cell;
    std::vector<int> Columns; // the searched columns
};

bool GridRowMatches(const SearchGrid &grid, int row, QStringView needle);
// The first matching data row from `first` on, stepping by `step` (1 down, -1 up) to the
// end of the data rows; -1 when none. The title row is never tested.
int FindGridRow(const SearchGrid &grid, QStringView needle, int first, int step);

// The three searches of a search bar from the grid's current row; -1 when nothing was found.
// Next and previous call `askWrap` when they reach the end without a match (true: go on from
// the other end, which may find the current row again).
int SearchAsYouType(const SearchGrid &grid, QStringView needle, int currentRow);
int SearchNext(const SearchGrid &grid, QStringView needle, int currentRow, const std::function<bool()> &askWrap);
int SearchPrevious(const SearchGrid &grid, QStringView needle, int currentRow,
                   const std::function<bool()> &askWrap);
