// gridselectionview.h — drives a TGridSelection from a TStringGrid: its mouse and key
// events, its row edits, and the painting of the selected cells.
#pragma once
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"

#include <QObject>
#include <QPointer>
#include <memory>

class GridSelectionDelegate;

// Lives as a child of its grid, and so as long as the grid.
class GridSelectionView : public QObject, private GridSelectionHost {
    Q_OBJECT
public:
    GridSelectionView(TStringGrid *grid, unsigned options);
    ~GridSelectionView() override;

    TGridSelection &Selection() { return *State; }
    // For the code that starts a row drag: from then on the drag no longer extends the
    // selection (the view has no event of its own for a drag start).
    void DragStarted() { State->StartDrag(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int RowCount() const override;
    int ColCount() const override;
    int FixedRows() const override { return 1; }
    int FixedCols() const override { return 0; }
    TGridCoord CurrentCell() const override;
    bool RowSelect() const override;
    TGridRect OwnSelection() const override;
    void InvalidateRange(const TGridRect &range) override;
    void InvalidateGrid() override;

    TGridCoord CellAt(const QPoint &viewportPos) const;
    void ConnectModel();

    TStringGrid *Grid;
    std::unique_ptr<TGridSelection> State;
};
