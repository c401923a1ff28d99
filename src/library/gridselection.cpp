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
    if (row >= 0 && row < static_cast<int>(States.size()) && col >= 0 && col < StateCols())
        States[row][col] = state;
}

bool TGridSelection::IsSelected(int col, int row) const {
    return row >= 0 && row < static_cast<int>(States.size()) && col >= 0 && col < StateCols() &&
           States[row][col] == SEL_SELECTED;
}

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
    if (static_cast<int>(States.size()) != rows || StateCols() != cols) {
        States.resize(rows);
        for (auto &row : States)
            row.resize(cols, SEL_UNSELECTED);
    }
    if (clear)
        ClearSelection();
}

void TGridSelection::ClearSelection() {
    for (auto &row : States)
        std::fill(row.begin(), row.end(), SEL_UNSELECTED);
    Ranges.clear();
}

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
    Initialised.reset();
    Selecting = false;
    Sync(true);
    Init();
}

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
    const int top = std::max(range.Top, 0),
              bottom = std::min(range.Bottom, static_cast<int>(States.size()) - 1);
    const int left = std::max(range.Left, 0), right = std::min(range.Right, StateCols() - 1);
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            States[row][col] = state;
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
    Mode = shift.Ctrl && IsSelected(cell.Col, cell.Row) ? SEL_UNSELECTED : SEL_SELECTED;
    Anchor = shift.Shift ? Grid.CurrentCell() : cell;
    if (shift.Ctrl) {
        Focus = {-1, -1};
        Extend(cell, false);
    } else {
        Focus = cell;
        ClearSelection();
        Grid.InvalidateGrid();
    }
}

void TGridSelection::Extend(TGridCoord cell, bool repaintOld) {
    if (Focus == cell)
        return;
    if (repaintOld)
        Grid.InvalidateRange(Range());
    Focus = cell;
    Grid.InvalidateRange(Range());
}

void TGridSelection::MouseDown(bool leftButton, TShiftState shift, TGridCoord cell) {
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

namespace {
// Applies one row operation to the rows of the states, or the same to every row's cells.
template <typename Operation>
void OnAxis(std::vector<std::vector<TSelState>> &states, GridAxis axis, Operation operation) {
    if (axis == GridAxis::Rows) {
        operation(states, std::vector<TSelState>(states.empty() ? 0 : states.front().size(), SEL_UNSELECTED));
    } else {
        for (auto &row : states)
            operation(row, SEL_UNSELECTED);
    }
}
} // namespace

void TGridSelection::Exchanged(GridAxis axis, int first, int second) {
    if (!Enabled || !Has(HookExchanged))
        return;
    OnAxis(States, axis, [first, second](auto &items, const auto &) {
        const int size = static_cast<int>(items.size());
        if (first >= 0 && second >= 0 && first < size && second < size)
            std::swap(items[first], items[second]);
    });
}

void TGridSelection::Deleted(GridAxis axis, int index, int count) {
    if (!Enabled || !Has(HookDeleted))
        return;
    OnAxis(States, axis, [index, count](auto &items, const auto &) {
        const int size = static_cast<int>(items.size());
        if (index < 0 || index >= size || count <= 0)
            return;
        items.erase(items.begin() + index, items.begin() + std::min(index + count, size));
    });
    Sync(false);
}

void TGridSelection::Inserted(GridAxis axis, int index, int count) {
    if (!Enabled || !Has(HookInserted))
        return;
    OnAxis(States, axis, [index, count](auto &items, const auto &blank) {
        const int size = static_cast<int>(items.size());
        if (index < 0 || count <= 0)
            return;
        items.insert(items.begin() + std::min(index, size), count, blank);
    });
    Sync(false);
}

void TGridSelection::Moved(GridAxis axis, int from, int to) {
    if (!Enabled || !Has(HookMoved))
        return;
    OnAxis(States, axis, [from, to](auto &items, const auto &) {
        const int size = static_cast<int>(items.size());
        if (from < 0 || to < 0 || from >= size || to >= size || from == to)
            return;
        if (from < to)
            std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
        else
            std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    });
}
