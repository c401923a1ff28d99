/*
 * Connects a TGridSelection, which holds the cell selection, to a Qt table view. Mouse and key
 * events reach it through an event filter, changes of rows, columns and cursor through the model's
 * signals, and a delegate paints the cells from its answers. In return it asks this class for the
 * grid's size, current cell and own selection, and for repaints. Two row numberings meet here:
 * Qt's model counts data rows from 0, while the grid counts them from 1 with its header as row 0.
 * Each crossing adds or subtracts 1 for rows, while columns are the same in both.
 */
#include "library/ui/gridselectionview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

// Paints a cell as selected exactly when the cell selection says so, whatever the
// view's own selection is; a delegate installed before keeps doing the drawing.
class GridSelectionDelegate : public QStyledItemDelegate {
public:
    // Keeps a reference to the selection and not a copy, so each paint sees its present state.
    GridSelectionDelegate(const TGridSelection &selection, QAbstractItemDelegate *previous, QObject *parent)
        : QStyledItemDelegate(parent), Selection(selection), Previous(previous) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        // The option is const, so the state flags are changed in a copy. When PaintsCells() is
        // false the copy goes on unchanged and the view's own selection shows.
        QStyleOptionViewItem cell = option;
        if (Selection.PaintsCells()) {
            const bool selected = Selection.ShowsSelected(index.column(), index.row() + 1);
            cell.state.setFlag(QStyle::State_Selected, selected);
            // Without this the current cell would get a focus frame beside the painted selection.
            cell.state.setFlag(QStyle::State_HasFocus, false);
            // The view has already painted its own selection under the cell; an unselected
            // cell gets its normal colour back.
            if (!selected) {
                const bool alternate = cell.features.testFlag(QStyleOptionViewItem::Alternate);
                painter->fillRect(cell.rect,
                                  cell.palette.brush(alternate ? QPalette::AlternateBase : QPalette::Base));
            }
        }
        // Painting alone is passed on; size hints and editors come from QStyledItemDelegate.
        if (Previous)
            Previous->paint(painter, cell, index);
        else
            QStyledItemDelegate::paint(painter, cell, index);
    }

private:
    const TGridSelection &Selection;
    // Becomes null by itself when the earlier delegate is deleted; paint() then draws with
    // QStyledItemDelegate.
    QPointer<QAbstractItemDelegate> Previous;
};

namespace {
// Turns the eight navigation keys into the codes KeyDown expects. Every other key gives 0.
int NavigationCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        return 0;
    }
}
} // namespace

GridSelectionView::GridSelectionView(TStringGrid *grid, unsigned options) : QObject(grid), Grid(grid) {
    // The grid's own selection is one range, as the keyboard extends it.
    Grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    GridSelectionHost &host = *this;
    // The order counts from here on. State must exist before the delegate takes a reference to it
    // and before the signal handlers use it, and the earlier delegate must be read before it is
    // replaced.
    State = std::make_unique<TGridSelection>(host, options);
    // Two filters are needed: the viewport receives the mouse events, the grid itself the key
    // events.
    Grid->viewport()->installEventFilter(this);
    Grid->installEventFilter(this);
    QAbstractItemDelegate *previous = Grid->itemDelegate();
    Grid->setItemDelegate(new GridSelectionDelegate(*State, previous, this));
    ConnectModel();
}

// Qt drops the event filters of a destroyed filter object by itself.
GridSelectionView::~GridSelectionView() = default;

// Ties the selection to the model and selection model the grid has at this moment, so a
// replacement of either would not be followed. Qt reports a first and a last index, the selection
// wants a start and a count: model rows 2 to 4 inserted become Inserted(Rows, 3, 3).
void GridSelectionView::ConnectModel() {
    StringGridModel *model = Grid->Grid();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        State->Inserted(GridAxis::Rows, first + 1, last - first + 1);
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        State->Deleted(GridAxis::Rows, first + 1, last - first + 1);
    });
    connect(model, &QAbstractItemModel::columnsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                State->Inserted(GridAxis::Columns, first, last - first + 1);
            });
    connect(model, &QAbstractItemModel::columnsRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                State->Deleted(GridAxis::Columns, first, last - first + 1);
            });
    connect(model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int start, int end, const QModelIndex &, int destination) {
                // One row at a time, in grid numbering, each ending where Qt puts it.
                const int count = end - start + 1;
                // Moving down, each row leaves from the same place, because the rows below close
                // up: model rows 2 and 3 put before row 6 give Moved(3, 6) twice. Moving up,
                // source and target both advance: rows 5 and 6 put before row 2 give Moved(6, 3)
                // and then Moved(7, 4).
                for (int i = 0; i < count; ++i) {
                    if (destination > end)
                        State->Moved(GridAxis::Rows, start + 1, destination);
                    else
                        State->Moved(GridAxis::Rows, start + i + 1, destination + i + 1);
                }
            });
    // The two numbers are passed on as they come, without the 1 that the Qt row signals need.
    connect(model, &StringGridModel::RowsExchanged, this,
            [this](int first, int second) { State->Exchanged(GridAxis::Rows, first, second); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { State->GridResized(); });
    // Serves both signals, since the current cell can move while the selected range stays the
    // same.
    auto follow = [this] { State->SelectionChanged(); };
    connect(Grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, follow);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
}

int GridSelectionView::RowCount() const {
    return Grid->RowCount();
}
int GridSelectionView::ColCount() const {
    return Grid->ColCount();
}

TGridCoord GridSelectionView::CurrentCell() const {
    const QModelIndex current = Grid->currentIndex();
    if (!current.isValid())
        return {FixedCols(), FixedRows()}; // a grid's cursor starts on its first data cell
    return {current.column(), current.row() + 1};
}

bool GridSelectionView::RowSelect() const {
    return Grid->selectionBehavior() == QAbstractItemView::SelectRows;
}

// Gives the smallest box around all selected ranges, in grid numbering; cells between separate
// ranges count as inside. With nothing selected it is the current cell alone.
TGridRect GridSelectionView::OwnSelection() const {
    const QItemSelection selection = Grid->selectionModel()->selection();
    if (selection.isEmpty()) {
        const TGridCoord cell = CurrentCell();
        return {cell.Col, cell.Row, cell.Col, cell.Row};
    }
    // Starts inside out, so the first range replaces all four sides. Model rows 1 to 3 in columns
    // 0 to 2 give Left 0, Top 2, Right 2, Bottom 4.
    TGridRect box{ColCount(), RowCount(), -1, -1};
    for (const QItemSelectionRange &range : selection) {
        box.Left = std::min(box.Left, range.left());
        box.Right = std::max(box.Right, range.right());
        box.Top = std::min(box.Top, range.top() + 1);
        box.Bottom = std::max(box.Bottom, range.bottom() + 1);
    }
    return box;
}

void GridSelectionView::InvalidateRange(const TGridRect &range) {
    StringGridModel *model = Grid->Grid();
    // Grid row 0 is the header and has no model row, so a top of 0 is raised to 1 before the 1 is
    // taken off.
    const QRect first = Grid->visualRect(model->index(std::max(range.Top, 1) - 1, std::max(range.Left, 0)));
    const QRect last = Grid->visualRect(model->index(range.Bottom - 1, range.Right));
    if (first.isEmpty() || last.isEmpty())
        Grid->viewport()->update(); // partly scrolled away: the whole view is cheap enough
    else
        Grid->viewport()->update(first.united(last));
}

void GridSelectionView::InvalidateGrid() {
    Grid->viewport()->update();
}

TGridCoord GridSelectionView::CellAt(const QPoint &viewportPos) const {
    const QModelIndex index = Grid->indexAt(viewportPos);
    // A point outside the cells gives a default TGridCoord, not the first data cell that
    // CurrentCell() falls back on.
    if (!index.isValid())
        return {};
    return {index.column(), index.row() + 1};
}

// Runs before the view handles the event, as the grid's own handlers ran before it moved
// its cursor: a Shift+click still finds the old current cell.
bool GridSelectionView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Grid->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // Qt sends a double click in place of the second press, so it is handled as a press;
        // otherwise a quick second click would be lost.
        case QEvent::MouseButtonDblClick: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // In a window that is not active the press is still reported, but not as a left click.
            const bool left = mouse->button() == Qt::LeftButton && Grid->window()->isActiveWindow();
            if (left && State->Enabled && !Grid->hasFocus())
                Grid->setFocus(Qt::MouseFocusReason);
            const Qt::KeyboardModifiers keys = mouse->modifiers();
            State->MouseDown(left, {keys.testFlag(Qt::ShiftModifier), keys.testFlag(Qt::ControlModifier)},
                             CellAt(mouse->position().toPoint()));
            break;
        }
        case QEvent::MouseMove:
            State->MouseMove(CellAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
            break;
        case QEvent::MouseButtonRelease:
            State->MouseUp();
            break;
        default:
            break;
        }
    } else if (watched == Grid) {
        // Every key press is reported, with code 0 for keys outside the navigation set.
        if (event->type() == QEvent::KeyPress)
            State->KeyDown(NavigationCode(static_cast<QKeyEvent *>(event)->key()));
        else if (event->type() == QEvent::KeyRelease)
            State->KeyUp();
    }
    // False lets the event go on to the view, which then moves its cursor and selection as usual;
    // the signals tied in ConnectModel() report that back to State.
    return false;
}

#include "moc_gridselectionview.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
