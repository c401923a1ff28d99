// gridselection.h — a selection of any set of grid cells (for the player's grids, any
// set of rows), made with the mouse and the Shift and Ctrl keys, that follows the rows
// when they are inserted, deleted, moved or exchanged. It knows no widget: a view
// adapter feeds it the grid's events and asks it how to paint each cell.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

enum TSelState : int32_t { SEL_UNSELECTED = 0, SEL_SELECTED = 1 };

struct TGridCoord {
    int Col = -1, Row = -1;
    bool operator==(const TGridCoord &) const = default;
};

struct TGridRect {
    int Left = 0, Top = 0, Right = -1, Bottom = -1;
    bool Contains(int col, int row) const {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
};

struct TShiftState {
    bool Shift = false, Ctrl = false;
};

enum class GridAxis { Rows, Columns };

// What the selection reads from, and asks of, the grid it serves. Rows and columns are
// counted as the grid counts them, fixed (title) rows and columns included.
class GridSelectionHost {
public:
    virtual ~GridSelectionHost() = default;
    virtual int RowCount() const = 0;
    virtual int ColCount() const = 0;
    virtual int FixedRows() const = 0;
    virtual int FixedCols() const = 0;
    virtual TGridCoord CurrentCell() const = 0;
    virtual bool RowSelect() const = 0;
    // The grid's own single-range selection.
    virtual TGridRect OwnSelection() const = 0;
    virtual void InvalidateRange(const TGridRect &range) = 0;
    virtual void InvalidateGrid() = 0;
};

class TGridSelection {
public:
    // Option bits: which of the grid's events the selection acts on.
    enum Option : unsigned {
        HookMouseMove = 1u << 0,
        HookMouseDown = 1u << 1,
        HookMouseUp = 1u << 2,
        HookPrepareCanvas = 1u << 3,
        HookExchanged = 1u << 4,
        HookDeleted = 1u << 5,
        HookInserted = 1u << 6,
        HookMoved = 1u << 7,
        HookKeys = 1u << 8,
        StateInGrid = 1u << 9, // not supported: the states always live here
        NoMouseAndKeys = 1u << 10,
    };
    static constexpr unsigned kAllHooks = 0x1FF;

    TGridSelection(GridSelectionHost &grid, unsigned options);
    TGridSelection(const TGridSelection &) = delete;
    TGridSelection &operator=(const TGridSelection &) = delete;

    // While false, no event changes a state and the grid paints its own selection.
    bool Enabled = true;

    void ClearSelection();
    // After a refill: only the grid's current cell (row) stays selected.
    void Reset();
    bool IsSelected(int col, int row) const;
    // Whether a cell is painted in the selection colour now: a range being dragged shows
    // what the release will do.
    bool ShowsSelected(int col, int row) const;
    // Whether the adapter paints the cells (instead of the grid's own selection look).
    bool PaintsCells() const { return Enabled && Has(HookPrepareCanvas); }

    // The grid's events, in grid coordinates; a cell outside the grid is (-1, -1).
    void MouseDown(bool leftButton, TShiftState shift, TGridCoord cell);
    void MouseMove(TGridCoord cell);
    void MouseUp();
    void KeyDown(int keyCode); // the toolkit-neutral codes: 33..40 are the navigation keys
    void KeyUp();
    void SelectionChanged(); // the grid's own selection or current cell moved
    void StartDrag();
    // Called after the grid changed its rows (or columns).
    void Exchanged(GridAxis axis, int first, int second);
    void Deleted(GridAxis axis, int index, int count = 1);
    void Inserted(GridAxis axis, int index, int count = 1);
    void Moved(GridAxis axis, int from, int to);
    // The grid was resized or refilled as a whole: the states take its size.
    void GridResized() { Sync(false); }

    bool IsSelecting() const { return Selecting; }
    static constexpr int kFirstNavigationKey = 33, kLastNavigationKey = 40;

private:
    bool Has(unsigned option) const { return (Options & option) != 0; }
    bool MouseAndKeys() const { return !Has(NoMouseAndKeys); }
    bool IsDataCell(TGridCoord cell) const;
    void SetState(int col, int row, TSelState state);
    void Sync(bool clear);
    void Init();
    TGridRect Range() const;
    void Commit();
    void Begin(TGridCoord cell, TShiftState shift);
    void Extend(TGridCoord cell, bool repaintOld);
    void SetRange(const TGridRect &range, TSelState state);
    int StateRows() const { return StateRowCount; }
    int StateCols() const { return StateColCount; }
    uint8_t *StateRow(int row) { return States.data() + static_cast<std::size_t>(row) * StateColCount; }
    // Gives the states `rows` rows of `cols` cells, each keeping what it had where it stays.
    void Reshape(int rows, int cols);
    // Applies an edit of one row's cells to every row; the edit may change their number.
    void OnEveryRow(const std::function<void(std::vector<uint8_t> &cells)> &edit);

    GridSelectionHost &Grid;
    unsigned Options;
    TGridCoord Anchor, Focus;
    // Row by row, fixed cells included, a TSelState a byte: one small array, so a grid of
    // 100,000 rows costs no allocation per row.
    std::vector<uint8_t> States;
    int StateRowCount = 0, StateColCount = 0;
    struct CommittedRange {
        TGridRect Range;
        TSelState Mode;
    };
    std::vector<CommittedRange> Ranges;
    bool Selecting = false;
    TSelState Mode = SEL_SELECTED;
    std::optional<bool> Initialised; // the grid's row-select option at the initial selection
    bool KeyNavigation = false;
    bool DragStarted = false;
};
