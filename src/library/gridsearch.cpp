#include "library/gridsearch.h"

#include <algorithm>

namespace {
char16_t AsciiUpper(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}
} // namespace

// Compared in place, without an upper-cased copy of each cell: a search over a large library
// visits every searched cell of every row.
bool CellContainsUpper(QStringView cell, QStringView needle) {
    const qsizetype n = needle.size();
    if (n == 0 || cell.size() < n)
        return false;
    const char16_t *hay = cell.utf16();
    const char16_t *pin = needle.utf16();
    const char16_t firstChar = pin[0];
    const qsizetype lastStart = cell.size() - n;
    for (qsizetype i = 0; i <= lastStart; ++i) {
        if (AsciiUpper(hay[i]) != firstChar)
            continue;
        qsizetype k = 1;
        while (k < n && AsciiUpper(hay[i + k]) == pin[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

bool GridRowMatches(const SearchGrid &grid, int row, QStringView needle) {
    return std::any_of(grid.Columns.begin(), grid.Columns.end(),
                       [&](int col) { return CellContainsUpper(grid.Cell(col, row), needle); });
}

int FindGridRow(const SearchGrid &grid, QStringView needle, int first, int step) {
    if (needle.isEmpty() || !grid.Cell || (step != 1 && step != -1))
        return -1;
    for (int row = first; row >= 1 && row < grid.RowCount; row += step)
        if (GridRowMatches(grid, row, needle))
            return row;
    return -1;
}

int SearchAsYouType(const SearchGrid &grid, QStringView needle, int currentRow) {
    return FindGridRow(grid, needle, std::max(currentRow, 1), 1);
}

int SearchNext(const SearchGrid &grid, QStringView needle, int currentRow, const std::function<bool()> &askWrap) {
    const int found = FindGridRow(grid, needle, std::max(currentRow + 1, 1), 1);
    if (found > 0)
        return found;
    if (!askWrap || !askWrap())
        return -1;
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
