/*
 * Looks for text in a grid row by row and returns the row, or -1. The three searches differ in the
 * start row and direction they hand to FindGridRow, and in whether they may wrap.
 */
#include "library/gridsearch.h"

#include "library/namelist.h"

#include <algorithm>

bool GridRowMatches(const SearchGrid &grid, int row, QStringView needle) {
    return std::any_of(grid.Columns.begin(), grid.Columns.end(),
                       [&](int col) { return ContainsFolded(grid.Cell(col, row), needle); });
}

int FindGridRow(const SearchGrid &grid, QStringView needle, int first, int step) {
    // A step of 0 would never leave the loop below.
    if (needle.isEmpty() || !grid.Cell || (step != 1 && step != -1))
        return -1;
    for (int row = first; row >= 1 && row < grid.RowCount; row += step)
        if (GridRowMatches(grid, row, needle))
            return row;
    return -1;
}

int SearchAsYouType(const SearchGrid &grid, QStringView needle, int currentRow) {
    // Starts on the current row itself, so a match stays put while more letters are typed.
    return FindGridRow(grid, needle, std::max(currentRow, 1), 1);
}

int SearchNext(const SearchGrid &grid, QStringView needle, int currentRow, const std::function<bool()> &askWrap) {
    const int found = FindGridRow(grid, needle, std::max(currentRow + 1, 1), 1);
    if (found > 0)
        return found;
    if (!askWrap || !askWrap())
        return -1;
    // Searches all data rows again, so the current row can be the answer.
    return FindGridRow(grid, needle, 1, 1);
}

int SearchPrevious(const SearchGrid &grid, QStringView needle, int currentRow,
                   const std::function<bool()> &askWrap) {
    const int found = FindGridRow(grid, needle, currentRow - 1, -1);
    if (found > 0)
        return found;
    if (!askWrap || !askWrap())
        return -1;
    return FindGridRow(grid, needle, grid.RowCount - 1, -1);
}
