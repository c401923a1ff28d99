/*
 * Keeps a selection mark for each cell of a grid that it reaches through GridSelectionHost. The
 * marks lie row after row in one flat vector, States, whose size Sync fits to the grid. A mouse
 * press sets Anchor, Focus and Mode, moves shift Focus, and only the release writes the rectangle
 * into States; until then ShowsSelected lays it over the stored marks. During key navigation the
 * grid's own selection replaces the marks instead. Exchanged, Deleted, Inserted and Moved carry
 * the marks along when rows or columns change.
 */
#include "library/gridselection.h"

#include <algorithm>
#include <utility>

TGridSelection::TGridSelection(GridSelectionHost &grid, unsigned options) : Grid(grid), Options(options) {
    Sync(true);
    Init();
}

bool TGridSelection::IsDataCell(TGridCoord cell) const {
    return cell.Col >= Grid.FixedCols() && cell.Col < Grid.ColCount() && cell.Row >= Grid.FixedRows() &&
           cell.Row < Grid.RowCount();
}

void TGridSelection::SetState(int col, int row, TSelState state) {
    if (row >= 0 && row < StateRows() && col >= 0 && col < StateCols())
        StateRow(row)[col] = static_cast<uint8_t>(state);
}

bool TGridSelection::IsSelected(int col, int row) const {
    return row >= 0 && row < StateRows() && col >= 0 && col < StateCols() &&
           States[static_cast<std::size_t>(row) * StateColCount + static_cast<std::size_t>(col)] == SEL_SELECTED;
}

// Inside the rectangle being dragged, Mode outranks the stored mark, so a drag that deselects
// already shows its cells as unselected before Commit.
bool TGridSelection::ShowsSelected(int col, int row) const {
    if (Selecting && Range().Contains(col, row))
        return Mode == SEL_SELECTED;
    return IsSelected(col, row);
}

// The states always take the grid's size before they are used, so every access stays
// inside the grid whatever it did since.
void TGridSelection::Sync(bool clear) {
    const int rows = std::max(Grid.RowCount(), 0);
    const int cols = std::max(Grid.ColCount(), 0);
    if (StateRows() != rows || StateCols() != cols)
        Reshape(rows, cols);
    if (clear)
        ClearSelection();
}

// Marks stay with their column and row. With the same column count, rows are simply added or cut
// at the end of the vector. Otherwise each row starts elsewhere, as row 1 moves from index 2 to 3
// when two columns become three, and is copied on its own. The counts change last because StateRow
// still has to find the old rows.
void TGridSelection::Reshape(int rows, int cols) {
    if (cols == StateColCount) {
        States.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), SEL_UNSELECTED);
    } else {
        std::vector<uint8_t> reshaped(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols),
                                      SEL_UNSELECTED);
        const int keptCols = std::min(cols, StateColCount);
        for (int row = 0; row < std::min(rows, StateRowCount); ++row)
            std::copy_n(StateRow(row), keptCols, reshaped.begin() + static_cast<std::ptrdiff_t>(row) * cols);
        States.swap(reshaped);
    }
    StateRowCount = rows;
    StateColCount = cols;
}

// The edit must leave each row equally long, since the length of the last one becomes the column
// count for all. With no rows the count becomes 0, and the caller's Sync sets it again.
void TGridSelection::OnEveryRow(const std::function<void(std::vector<uint8_t> &cells)> &edit) {
    std::vector<uint8_t> edited, cells;
    int cols = StateColCount;
    for (int row = 0; row < StateRowCount; ++row) {
        cells.assign(StateRow(row), StateRow(row) + StateColCount);
        edit(cells);
        cols = static_cast<int>(cells.size());
        edited.insert(edited.end(), cells.begin(), cells.end());
    }
    States.swap(edited);
    StateColCount = StateRowCount > 0 ? cols : 0;
}

void TGridSelection::ClearSelection() {
    std::fill(States.begin(), States.end(), SEL_UNSELECTED);
    Ranges.clear();
}

// Selects the current cell once per row-select mode: Initialised remembers the mode it ran for,
// and a repeated call does nothing until the mode changes or Reset clears it. A grid without data
// cells leaves Initialised as it is, so a later call can still do the work.
void TGridSelection::Init() {
    if (Grid.ColCount() <= Grid.FixedCols() || Grid.RowCount() <= Grid.FixedRows())
        return;
    if (Initialised && *Initialised == Grid.RowSelect())
        return;
    ClearSelection();
    Anchor = Focus = Grid.CurrentCell();
    Mode = SEL_SELECTED;
    Commit();
    Initialised = Grid.RowSelect();
}

void TGridSelection::Reset() {
    // Must be cleared before Init, which would otherwise return early for an unchanged mode.
    Initialised.reset();
    Selecting = false;
    Sync(true);
    Init();
}

// Anchor and Focus may lie either way round: column 5, row 2 and column 3, row 4 give columns 3 to
// 5 and rows 2 to 4. With row select the columns are widened to the full data width.
TGridRect TGridSelection::Range() const {
    TGridRect range{std::min(Anchor.Col, Focus.Col), std::min(Anchor.Row, Focus.Row),
                    std::max(Anchor.Col, Focus.Col), std::max(Anchor.Row, Focus.Row)};
    if (Grid.RowSelect()) {
        range.Left = Grid.FixedCols();
        range.Right = Grid.ColCount() - 1;
    }
    return range;
}

void TGridSelection::SetRange(const TGridRect &range, TSelState state) {
    // Clipped to the stored size, so a range reaching beyond the grid marks only the part inside,
    // and one wholly outside marks nothing.
    const int top = std::max(range.Top, 0), bottom = std::min(range.Bottom, StateRows() - 1);
    const int left = std::max(range.Left, 0), right = std::min(range.Right, StateCols() - 1);
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            StateRow(row)[col] = static_cast<uint8_t>(state);
}

void TGridSelection::Commit() {
    Sync(false);
    const TGridRect range = Range();
    Ranges.push_back({range, Mode});
    SetRange(range, Mode);
}

void TGridSelection::Begin(TGridCoord cell, TShiftState shift) {
    Sync(false);
    Selecting = true;
    // Read before anything is cleared, as the mark of the pressed cell decides the whole drag:
    // Ctrl on a selected cell deselects, any other press selects.
    Mode = shift.Ctrl && IsSelected(cell.Col, cell.Row) ? SEL_UNSELECTED : SEL_SELECTED;
    Anchor = shift.Shift ? Grid.CurrentCell() : cell;
    if (shift.Ctrl) {
        // A position that is no data cell keeps Extend from returning early when Focus already
        // equals the pressed cell. The old range is then meaningless, hence no repaint of it.
        Focus = {-1, -1};
        Extend(cell, false);
    } else {
        Focus = cell;
        // Without Ctrl the earlier selection is dropped, so marks anywhere may vanish and the
        // whole grid is repainted.
        ClearSelection();
        Grid.InvalidateGrid();
    }
}

void TGridSelection::Extend(TGridCoord cell, bool repaintOld) {
    if (Focus == cell)
        return;
    // The old range is repainted before Focus changes, because Range is worked out from it.
    // Without this, cells left behind by a shrinking drag would keep their selected look.
    if (repaintOld)
        Grid.InvalidateRange(Range());
    Focus = cell;
    Grid.InvalidateRange(Range());
}

void TGridSelection::MouseDown(bool leftButton, TShiftState shift, TGridCoord cell) {
    // Reset on each press, even one ignored below, so that an earlier drag does not block the next
    // selection in MouseMove.
    DragStarted = false;
    if (!Enabled || !MouseAndKeys() || !Has(HookMouseDown))
        return;
    if (leftButton && IsDataCell(cell))
        Begin(cell, shift);
}

void TGridSelection::MouseMove(TGridCoord cell) {
    if (!Enabled || !MouseAndKeys() || !Has(HookMouseMove))
        return;
    if (Selecting && !DragStarted && IsDataCell(cell))
        Extend(cell, true);
}

void TGridSelection::MouseUp() {
    if (!Enabled || !MouseAndKeys() || !Has(HookMouseUp))
        return;
    if (Selecting) {
        Commit();
        Selecting = false;
    }
}

void TGridSelection::KeyDown(int keyCode) {
    if (!Enabled || !MouseAndKeys() || !Has(HookKeys))
        return;
    // Only the first navigation key press counts until KeyUp. It abandons a mouse range in
    // progress without committing it.
    if (keyCode >= kFirstNavigationKey && keyCode <= kLastNavigationKey && !KeyNavigation) {
        KeyNavigation = true;
        Selecting = false;
    }
}

void TGridSelection::KeyUp() {
    if (!Enabled || !MouseAndKeys() || !Has(HookKeys))
        return;
    KeyNavigation = false;
}

// Acts only between KeyDown and KeyUp of a navigation key, so a selection change during mouse work
// does not wipe the marks.
void TGridSelection::SelectionChanged() {
    if (!Enabled || !KeyNavigation)
        return;
    Sync(false);
    ClearSelection();
    SetRange(Grid.OwnSelection(), SEL_SELECTED);
    Grid.InvalidateGrid();
}

void TGridSelection::StartDrag() {
    if (Enabled)
        DragStarted = true;
}

void TGridSelection::Exchanged(GridAxis axis, int first, int second) {
    if (!Enabled || !Has(HookExchanged))
        return;
    const int size = axis == GridAxis::Rows ? StateRows() : StateCols();
    if (first < 0 || second < 0 || first >= size || second >= size)
        return;
    // Rows lie in one piece and are swapped whole; a column is spread over the rows and needs one
    // swap in each.
    if (axis == GridAxis::Rows)
        std::swap_ranges(StateRow(first), StateRow(first) + StateColCount, StateRow(second));
    else
        for (int row = 0; row < StateRows(); ++row)
            std::swap(StateRow(row)[first], StateRow(row)[second]);
}

void TGridSelection::Deleted(GridAxis axis, int index, int count) {
    if (!Enabled || !Has(HookDeleted))
        return;
    const int size = axis == GridAxis::Rows ? StateRows() : StateCols();
    if (index >= 0 && index < size && count > 0) {
        // Cut at the stored size: deleting 5 from index 3 of 6 rows erases rows 3 to 5 and lowers
        // the count by 3.
        const int end = std::min(index + count, size);
        if (axis == GridAxis::Rows) {
            States.erase(States.begin() + static_cast<std::ptrdiff_t>(index) * StateColCount,
                         States.begin() + static_cast<std::ptrdiff_t>(end) * StateColCount);
            // The count must follow the erased marks at once, as Sync compares it with the grid
            // and reshapes from it.
            StateRowCount -= end - index;
        } else {
            OnEveryRow([index, end](std::vector<uint8_t> &cells) {
                cells.erase(cells.begin() + index, cells.begin() + end);
            });
        }
    }
    Sync(false);
}

// New rows or columns start unselected, and an index beyond the end appends them. The final Sync
// settles any difference from the grid's real size.
void TGridSelection::Inserted(GridAxis axis, int index, int count) {
    if (!Enabled || !Has(HookInserted))
        return;
    if (index >= 0 && count > 0) {
        if (axis == GridAxis::Rows) {
            const int at = std::min(index, StateRows());
            States.insert(States.begin() + static_cast<std::ptrdiff_t>(at) * StateColCount,
                          static_cast<std::size_t>(count) * static_cast<std::size_t>(StateColCount), SEL_UNSELECTED);
            StateRowCount += count;
        } else {
            OnEveryRow([index, count](std::vector<uint8_t> &cells) {
                cells.insert(cells.begin() + std::min<std::ptrdiff_t>(index, static_cast<std::ptrdiff_t>(cells.size())),
                             static_cast<std::size_t>(count), SEL_UNSELECTED);
            });
        }
    }
    Sync(false);
}

void TGridSelection::Moved(GridAxis axis, int from, int to) {
    if (!Enabled || !Has(HookMoved))
        return;
    const int size = axis == GridAxis::Rows ? StateRows() : StateCols();
    if (from < 0 || to < 0 || from >= size || to >= size || from == to)
        return;
    // One item taken out at from and put back at to: a rotation of the items between.
    auto move = [from, to](uint8_t *items, int stride) {
        // Moving 1 to 3 in A B C D rotates B C D into C D B, giving A C D B; moving 3 to 1 gives A
        // D B C. The stride is the length of one item: a full row of marks for rows, a single mark
        // for columns.
        if (from < to)
            std::rotate(items + from * stride, items + (from + 1) * stride, items + (to + 1) * stride);
        else
            std::rotate(items + to * stride, items + from * stride, items + (from + 1) * stride);
    };
    if (axis == GridAxis::Rows)
        move(States.data(), StateColCount);
    else
        for (int row = 0; row < StateRows(); ++row)
            move(StateRow(row), 1);
}
