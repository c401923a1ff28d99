// The cell selection without a window: clicks, drags, keys and row edits on a fake grid
// of whole-row selection with one title row, as the song and queue grids are.
#include "library/gridselection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace gridselection_test {

namespace {
// A host whose answers are plain public fields, so a test changes the grid by assignment. The
// selection hears nothing of such a change until the test calls GridResized, Reset,
// SelectionChanged or one of the row edits.
class FakeGrid : public GridSelectionHost {
public:
    int Rows = 6, Cols = 3; // title row + rows 1..5
    TGridCoord Current{0, 1};
    bool WholeRows = true;
    // Left, top, right, bottom: row 1 across columns 0 to 2.
    TGridRect Own{0, 1, 2, 1};
    int Repaints = 0;

    int RowCount() const override { return Rows; }
    int ColCount() const override { return Cols; }
    int FixedRows() const override { return 1; }
    int FixedCols() const override { return 0; }
    TGridCoord CurrentCell() const override { return Current; }
    bool RowSelect() const override { return WholeRows; }
    TGridRect OwnSelection() const override { return Own; }
    void InvalidateRange(const TGridRect &) override { ++Repaints; }
    void InvalidateGrid() override { ++Repaints; }
};

// Reads a single column, which is enough while whole rows are selected. The set makes comparisons
// independent of the order in which rows were clicked.
std::set<int> SelectedRows(const TGridSelection &selection, const FakeGrid &grid, int col = 1) {
    std::set<int> rows;
    // With 6 rows this asks for rows 0 to 7, so a selected title row or a state left beyond the
    // end shows up as an extra element.
    for (int row = 0; row < grid.Rows + 2; ++row) // past the end on purpose: never selected
        if (selection.IsSelected(col, row))
            rows.insert(row);
    return rows;
}

class GridSelectionTest : public ::testing::Test {
protected:
    // A click as the grid delivers it: press, then the grid moves its cursor, release.
    void Click(int row, TShiftState shift = {}) {
        // The press must come while Grid.Current still holds the old cell, because a Shift range
        // starts there. With the cursor on row 2, a Shift-click on row 4 gives 2 to 4; moving the
        // cursor first would leave only row 4.
        Selection.MouseDown(true, shift, {1, row});
        Grid.Current = {1, row};
        Selection.MouseUp();
    }
    // Ctrl-clicks each row after clearing, and since a Ctrl-click toggles, a row listed twice
    // would end up unselected. Grid.Current is left on the last row listed. An empty list just
    // clears.
    void SelectOnly(std::initializer_list<int> rows) {
        Selection.ClearSelection();
        for (int row : rows)
            Click(row, {false, true});
    }

    // Grid has to be declared before Selection: members are built in this order, and the
    // selection's constructor already asks the grid for its current row.
    FakeGrid Grid;
    TGridSelection Selection{Grid, TGridSelection::kAllHooks};
};
} // namespace

// No Reset is called here, so the constructor alone must have selected row 1, the row of
// Grid.Current.
TEST_F(GridSelectionTest, StartsWithTheCurrentRowSelectedInEveryColumn) {
    EXPECT_EQ(SelectedRows(Selection, Grid), std::set<int>{1});
    for (int col = 0; col < Grid.Cols; ++col)
        EXPECT_TRUE(Selection.IsSelected(col, 1));
    EXPECT_FALSE(Selection.IsSelected(3, 1)); // outside the grid
    EXPECT_FALSE(Selection.IsSelected(-1, -1));
}

TEST_F(GridSelectionTest, AnEmptyGridGetsItsInitialSelectionOnlyAtReset) {
    FakeGrid empty;
    empty.Rows = 1;
    // Only the title row exists, so nothing can be selected although Current names row 1.
    TGridSelection selection(empty, TGridSelection::kAllHooks);
    EXPECT_FALSE(selection.IsSelected(0, 0)); // the title row is never selected
    empty.Rows = 4;
    empty.Current = {0, 2};
    // Reset reads the row count and the current cell afresh: with 4 rows and the cursor on row 2,
    // row 2 is the result.
    selection.Reset();
    EXPECT_EQ(SelectedRows(selection, empty), std::set<int>{2});
}

TEST_F(GridSelectionTest, ClickSelectsTheClickedRowAlone) {
    SelectOnly({2, 3});
    Click(5);
    EXPECT_EQ(SelectedRows(Selection, Grid), std::set<int>{5});
}

TEST_F(GridSelectionTest, CtrlClickTogglesOneRowAndKeepsTheOthers) {
    SelectOnly({2, 4});
    Click(3, {false, true});
    EXPECT_EQ(SelectedRows(Selection, Grid), (std::set<int>{2, 3, 4}));
    Click(4, {false, true});
    EXPECT_EQ(SelectedRows(Selection, Grid), (std::set<int>{2, 3}));
}

// The grid's cursor is still on row 3 at the end, so an empty result shows that the selection does
// not fall back to the current row.
TEST_F(GridSelectionTest, CtrlClickOnTheOnlySelectedRowLeavesNothingSelected) {
    Click(3);
    Click(3, {false, true});
    EXPECT_TRUE(SelectedRows(Selection, Grid).empty());
}

TEST_F(GridSelectionTest, ShiftClickSelectsFromTheCurrentRowAndClearsTheRest) {
    SelectOnly({1, 5});
    // Moves the cursor away from row 5, the last one clicked. The range must start at the cursor
    // and give 2 to 4; starting at the last click would give 4 and 5.
    Grid.Current = {1, 2};
    Click(4, {true, false});
    EXPECT_EQ(SelectedRows(Selection, Grid), (std::set<int>{2, 3, 4}));
}

TEST_F(GridSelectionTest, DragShowsWhatTheReleaseWillDoAndCommitsTheLastRange) {
    Grid.Rows = 9;
    // Row 7 lies beyond the original 6 rows, so the selection must learn of the new size before
    // the drag reaches it.
    Selection.GridResized();
    Selection.MouseDown(true, {}, {1, 3});
    Selection.MouseMove({1, 7});
    for (int row : {3, 5, 7})
        EXPECT_TRUE(Selection.ShowsSelected(1, row)) << row;
    EXPECT_FALSE(Selection.IsSelected(1, 7)); // shown, not yet committed
    // Moving back from row 7 to row 5 shrinks the range, so rows 6 and 7 must drop out of what is
    // shown.
    Selection.MouseMove({1, 5});
    EXPECT_FALSE(Selection.ShowsSelected(1, 6));
    EXPECT_FALSE(Selection.ShowsSelected(1, 7));
    // MouseUp takes no position: the cell of the last MouseMove counts, and rows 3 to 5 become the
    // real selection.
    Selection.MouseUp();
    EXPECT_EQ(SelectedRows(Selection, Grid), (std::set<int>{3, 4, 5}));
    EXPECT_FALSE(Selection.IsSelecting());
}

// The state of the pressed row decides for the whole range. Row 2 is selected, so rows 2 to 4 are
// taken out of 1 to 5, leaving 1 and 5.
TEST_F(GridSelectionTest, CtrlDragFromASelectedRowRemovesTheRange) {
    SelectOnly({1, 2, 3, 4, 5});
    Selection.MouseDown(true, {false, true}, {1, 2});
    Selection.MouseMove({1, 4});
    EXPECT_FALSE(Selection.ShowsSelected(1, 3)); // shown as it will be: removed
    Selection.MouseUp();
    EXPECT_EQ(SelectedRows(Selection, Grid), (std::set<int>{1, 5}));
}

// The opposite case: row 3 is unselected when pressed, so 3 to 5 are added and row 1 stays.
TEST_F(GridSelectionTest, CtrlDragFromAnUnselectedRowAddsTheRange) {
    SelectOnly({1});
    Selection.MouseDown(true, {false, true}, {1, 3});
    Selection.MouseMove({1, 5});
    Selection.MouseUp();
    EXPECT_EQ(SelectedRows(Selection, Grid), (std::set<int>{1, 3, 4, 5}));
}

TEST_F(GridSelectionTest, ARowDragInProgressNoLongerExtends) {
    Selection.MouseDown(true, {}, {1, 2});
    // From here the mouse carries the row itself, so the move to row 5 must not widen the range.
    // The pressed row 2 is still selected at the end.
    Selection.StartDrag();
    Selection.MouseMove({1, 5});
    Selection.MouseUp();
    EXPECT_EQ(SelectedRows(Selection, Grid), std::set<int>{2});
}

// Each MouseUp follows a press that was not accepted and must commit nothing; a plain press that
// counted would have replaced rows 2 and 3.
TEST_F(GridSelectionTest, PressesOnTheTitleRowOrWithTheRightButtonStartNothing) {
    SelectOnly({2, 3});
    Selection.MouseDown(true, {}, {1, 0});
    Selection.MouseUp();
    Selection.MouseDown(false, {}, {1, 4});
    Selection.MouseUp();
    Selection.MouseDown(true, {}, {-1, -1});
    Selection.MouseUp();
    EXPECT_EQ(SelectedRows(Selection, Grid), (std::set<int>{2, 3}));
}

// KeyDown, the grid's own move, SelectionChanged and KeyUp come in this order. Only between the
// two key calls does SelectionChanged copy the grid's own selection, here row 5.
TEST_F(GridSelectionTest, NavigationKeyReplacesTheSelectionWithTheGridsOwn) {
    SelectOnly({2, 3, 4});
    Selection.KeyDown(40); // Down
    Grid.Current = {1, 5};
    Grid.Own = {0, 5, 2, 5};
    Selection.SelectionChanged();
    Selection.KeyUp();
    EXPECT_EQ(SelectedRows(Selection, Grid), std::set<int>{5});
    // Once the key is up, the grid's own moves (a click) no longer replace anything.
    Grid.Own = {0, 1, 2, 1};
    Selection.SelectionChanged();
    EXPECT_EQ(SelectedRows(Selection, Grid), std::set<int>{5});
}

TEST_F(GridSelectionTest, OtherKeysLeaveTheSelectionAlone) {
    SelectOnly({2, 3});
    Selection.KeyDown(13); // Return
    Grid.Own = {0, 4, 2, 4};
    // The grid reports row 4 as its own while Return is still down, yet rows 2 and 3 stay, because
    // this key does not start the copying.
    Selection.SelectionChanged();
    EXPECT_EQ(SelectedRows(Selection, Grid), (std::set<int>{2, 3}));
}

TEST_F(GridSelectionTest, DisabledInstanceChangesNothingUntilEnabledAndReset) {
    SelectOnly({2, 4});
    // Disabling keeps the states instead of clearing them. The two clicks below would otherwise
    // have ended in rows 3 and 4.
    Selection.Enabled = false;
    Click(3);
    Click(4, {false, true});
    EXPECT_EQ(SelectedRows(Selection, Grid), (std::set<int>{2, 4}));
    EXPECT_FALSE(Selection.PaintsCells());
    Selection.Enabled = true;
    // Click moved the cursor even while the selection was disabled, so it is placed anew to give
    // Reset a row that no click touched.
    Grid.Current = {1, 5};
    Selection.Reset();
    EXPECT_EQ(SelectedRows(Selection, Grid), std::set<int>{5});
}

// Row 1 still exists after the refill but may hold a different song, so its old state must go too.
TEST_F(GridSelectionTest, ResetAfterARefillKeepsOnlyTheCurrentRow) {
    SelectOnly({1, 2, 3});
    Grid.Rows = 3;
    Grid.Current = {0, 2};
    Selection.Reset();
    EXPECT_EQ(SelectedRows(Selection, Grid), std::set<int>{2});
}

// Row edits, each applied to the fake grid and then told to the selection.
struct RowEditCase {
    const char *name;
    std::vector<int> before; // selected rows of a grid with rows 1..5
    // A plain function pointer, so the lambdas below cannot capture anything; the grid and the
    // selection of the running test are handed to them.
    void (*edit)(FakeGrid &, TGridSelection &);
    std::vector<int> after;
};
class RowEdits : public ::testing::TestWithParam<RowEditCase> {};
TEST_P(RowEdits, SelectionFollowsTheRows) {
    FakeGrid grid;
    TGridSelection selection(grid, TGridSelection::kAllHooks);
    // The constructor has already selected row 1. Without clearing, a Ctrl-click on row 1 would
    // switch it off, and the other cases would carry an extra row.
    selection.ClearSelection();
    for (int row : GetParam().before) {
        selection.MouseDown(true, {false, true}, {1, row});
        selection.MouseUp();
    }
    GetParam().edit(grid, selection);
    const std::set<int> rows = SelectedRows(selection, grid);
    // The set yields its rows in ascending order, so each case has to list its expected rows that
    // way.
    EXPECT_EQ(std::vector<int>(rows.begin(), rows.end()), GetParam().after);
    for (int col = 0; col < grid.Cols; ++col) // whole rows stay whole
        for (int row : GetParam().after)
            EXPECT_TRUE(selection.IsSelected(col, row));
}
// For the moves, the rows in between close up by one: moving row 1 to 4 sends the selected rows 1
// and 3 to 4 and 2.
INSTANTIATE_TEST_SUITE_P(
    GridSelection, RowEdits,
    ::testing::Values(
        RowEditCase{"DeleteRow2Of5",
                    {4, 5},
                    [](FakeGrid &g, TGridSelection &s) {
                        // The count drops before the selection is told, so it sees the new size.
                        // Rows 4 and 5 lie behind the deleted row 2 and become 3 and 4.
                        --g.Rows;
                        s.Deleted(GridAxis::Rows, 2);
                    },
                    {3, 4}},
        RowEditCase{"DeleteTheLastSelectedRow",
                    {5},
                    [](FakeGrid &g, TGridSelection &s) {
                        --g.Rows;
                        s.Deleted(GridAxis::Rows, 5);
                    },
                    {}},
        RowEditCase{"InsertAt1",
                    {1, 3},
                    [](FakeGrid &g, TGridSelection &s) {
                        ++g.Rows;
                        // Rows 1 and 3 shift down to 2 and 4, and the new row 1 arrives
                        // unselected.
                        s.Inserted(GridAxis::Rows, 1);
                    },
                    {2, 4}},
        RowEditCase{"InsertTwoAtTheEnd",
                    {5},
                    [](FakeGrid &g, TGridSelection &s) {
                        g.Rows += 2;
                        // Index 6 is just past the old last row, and two rows are added there.
                        // Neither takes over the state of row 5.
                        s.Inserted(GridAxis::Rows, 6, 2);
                    },
                    {5}},
        RowEditCase{
            "Exchange", {2}, [](FakeGrid &, TGridSelection &s) { s.Exchanged(GridAxis::Rows, 2, 5); }, {5}},
        RowEditCase{"ExchangeOutOfRangeIsIgnored",
                    {2},
                    [](FakeGrid &, TGridSelection &s) { s.Exchanged(GridAxis::Rows, 2, 9); },
                    {2}},
        RowEditCase{
            "MoveDown", {1, 3}, [](FakeGrid &, TGridSelection &s) { s.Moved(GridAxis::Rows, 1, 4); }, {2, 4}},
        RowEditCase{"MoveUp", {5}, [](FakeGrid &, TGridSelection &s) { s.Moved(GridAxis::Rows, 5, 2); }, {2}},
        RowEditCase{"GridShrankWithoutTellingIsNeverReadPastItsEnd",
                    {4, 5},
                    [](FakeGrid &g, TGridSelection &s) {
                        // Only rows 1 to 3 remain, so the states of rows 4 and 5 must no longer be
                        // found.
                        g.Rows = 4;
                        s.GridResized();
                    },
                    {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GridSelectionTest, WithoutTheRowHooksTheStatesStayWhereTheyAre) {
    // A second selection on the same grid, with one hook masked out. With that hook, the exchange
    // would have carried row 1's state to row 4.
    TGridSelection plain(Grid, TGridSelection::kAllHooks & ~TGridSelection::HookExchanged);
    plain.Exchanged(GridAxis::Rows, 1, 4);
    EXPECT_EQ(SelectedRows(plain, Grid), std::set<int>{1});
}

TEST_F(GridSelectionTest, ShufflingByExchangesCarriesEverySelection) {
    Grid.Rows = 41;
    Selection.GridResized();
    // Mirrors the grid: songs[row] names the row where that song began, so its selection can be
    // worked out after any number of exchanges.
    std::vector<int> songs(41);
    for (int row = 0; row < 41; ++row)
        songs[row] = row;
    SelectOnly({});
    for (int row = 3; row < 41; row += 4)
        Click(row, {false, true});
    unsigned seed = 7;
    for (int i = 1; i < 40; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The remainder runs from 0 to 40 - i, so j lies between i and 40 and the title row is
        // never touched. It may equal i, in which case a row is exchanged with itself.
        const int j = i + static_cast<int>(seed % static_cast<unsigned>(41 - i));
        std::swap(songs[i], songs[j]);
        Selection.Exchanged(GridAxis::Rows, i, j);
    }
    // Rows 3, 7 and so on up to 39 were selected, so a row must be selected exactly when its
    // song's first row leaves 3 on division by 4.
    for (int row = 1; row < 41; ++row)
        EXPECT_EQ(Selection.IsSelected(1, row), songs[row] % 4 == 3) << row;
}

TEST(GridSelectionCells, WithoutRowSelectARangeIsARectangleOfCells) {
    FakeGrid grid;
    grid.WholeRows = false;
    grid.Current = {0, 1};
    TGridSelection selection(grid, TGridSelection::kAllHooks);
    // Pressing on column 1, row 2 and releasing on column 2, row 3 covers four cells, not two
    // whole rows.
    selection.MouseDown(true, {}, {1, 2});
    selection.MouseMove({2, 3});
    selection.MouseUp();
    EXPECT_TRUE(selection.IsSelected(1, 2));
    EXPECT_TRUE(selection.IsSelected(2, 3));
    EXPECT_FALSE(selection.IsSelected(0, 2));
    EXPECT_FALSE(selection.IsSelected(0, 1)); // the old selection was replaced
    // Columns 1 and 2 were selected. The old 2 lands on 0 and the old 1 on 2, while column 1 now
    // holds the old, unselected column 0.
    selection.Moved(GridAxis::Columns, 2, 0); // columns 0, 1, 2 become the old 2, 0, 1
    EXPECT_TRUE(selection.IsSelected(0, 3));
    EXPECT_FALSE(selection.IsSelected(1, 3));
    EXPECT_TRUE(selection.IsSelected(2, 3));
}

} // namespace gridselection_test
