// Cell-selection upkeep on large grids: rows inserted at the top of a 100k-row queue,
// and the paint question asked for every cell.
#include "library/gridselection.h"

#include <chrono>
#include <cstdio>

namespace {
// Answers the selection's questions from two plain fields and ignores its repaint requests, so no
// drawing enters the figures.
class BigGrid : public GridSelectionHost {
public:
    // Row 0 is the fixed header, so 100001 rows leave 100000 data rows, numbered 1 to 100000.
    int Rows = 100001, Cols = 7;
    int RowCount() const override { return Rows; }
    int ColCount() const override { return Cols; }
    int FixedRows() const override { return 1; }
    int FixedCols() const override { return 0; }
    TGridCoord CurrentCell() const override { return {0, 1}; }
    bool RowSelect() const override { return true; }
    TGridRect OwnSelection() const override { return {0, 1, Cols - 1, 1}; }
    void InvalidateRange(const TGridRect &) override {}
    void InvalidateGrid() override {}
};

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

int main() {
    BigGrid grid;
    TGridSelection selection(grid, TGridSelection::kAllHooks);
    // Clicks rows 1, 4, 7 and so on up to 100000, which makes 33334 clicks before any timing
    // starts.
    for (int row = 1; row < grid.Rows; row += 3) {
        selection.MouseDown(true, {false, true}, {1, row});
        selection.MouseUp();
    }

    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 1000; ++i) {
        // The count grows first, so RowCount() already includes the new row when Inserted runs;
        // after 1000 rounds it is 101001.
        ++grid.Rows;
        selection.Inserted(GridAxis::Rows, 1);
    }
    std::printf("gridselection_insert_1k_rows_at_top_of_100k %.1f ms\n", MillisecondsSince(start));

    start = std::chrono::steady_clock::now();
    long shown = 0;
    for (int row = 0; row < grid.Rows; ++row)
        for (int col = 0; col < grid.Cols; ++col)
            shown += selection.ShowsSelected(col, row);
    std::printf("gridselection_paint_query_all_cells_101k_rows %.1f ms\n", MillisecondsSince(start));
    // Using the sum in the exit code keeps the query loop from being optimised away, and fails a
    // run where nothing shows as selected.
    return shown > 0 ? 0 : 1;
}
