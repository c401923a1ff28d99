/*
 * Keeps a table of text whose row 0 holds the titles and whose data rows can be made late. An
 * empty string list marks a row still to make; reading a cell makes it, and otherwise a timer
 * makes the rest in short slices. Rows and Numbers run in parallel, so inserting, removing or
 * moving a row must change both, while Pending counts the rows still to make. Grid row r is Qt
 * model row r - 1, a shift applied wherever Qt is told of a change. TStringGrid shows this model
 * and keeps an optional panel below the rows.
 */
#include "core/ui/stringgrid.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QHeaderView>

namespace {
// How long one idle slice may write rows before the loop turns again.
constexpr qint64 kFillSliceNs = 4'000'000;
} // namespace

StringGridModel::StringGridModel(int colCount, QObject *parent)
    : QAbstractTableModel(parent), Columns(colCount), Rows(1, QStringList(QVector<QString>(colCount))), Numbers(1)
{
    // An interval of 0 fires each time the event loop has handled its waiting events, so filling
    // yields to input and painting.
    IdleFill.setInterval(0);
    connect(&IdleFill, &QTimer::timeout, this, [this] { FillSlice(); });
}

void StringGridModel::SetNumberedRows(const std::vector<int> &numbers, RowMaker make)
{
    beginResetModel();
    // Cutting back to the titles first makes each data row a fresh empty list. Three numbers then
    // give four rows and a Pending of 3.
    Rows.resize(1);
    Numbers.resize(1);
    Rows.resize(static_cast<qsizetype>(numbers.size()) + 1);
    Numbers.reserve(Rows.size());
    for (int number : numbers)
        Numbers.append(number);
    AwaitRows(std::move(make));
    endResetModel();
    if (Pending > 0 && !IdleFillHeld)
        IdleFill.start();
}

void StringGridModel::RenumberRows(const std::vector<std::optional<int>> &numbers, RowMaker make)
{
    RenumberRows(MakeNumberedRows(numbers), std::move(make));
}

StringGridModel::NumberedRows StringGridModel::MakeNumberedRows(const std::vector<std::optional<int>> &numbers)
{
    NumberedRows made;
    made.Numbers.reserve(static_cast<qsizetype>(numbers.size()) + 1);
    // Slot 0 belongs to the title row, so the numbers start at index 1; RenumberRows later copies
    // the titles into it.
    made.Numbers.append(std::nullopt);
    for (const std::optional<int> &number : numbers)
        made.Numbers.append(number);
    made.Rows.resize(made.Numbers.size());
    return made;
}

void StringGridModel::RenumberRows(NumberedRows rows, RowMaker make)
{
    const int count = static_cast<int>(rows.Numbers.size()) - 1;
    // With an unchanged row count the model only reports changed data, which lets the view keep
    // its selection and scroll position; a reset would lose them.
    const bool sameRows = rows.Numbers.size() == Rows.size();
    if (!sameRows)
        beginResetModel();
    // Must come before the swap, after which Rows holds the new rows.
    rows.Rows[0] = Rows.at(0); // the titles stay
    Numbers.swap(rows.Numbers);
    Rows.swap(rows.Rows);
    AwaitRows(std::move(make));
    if (!sameRows)
        endResetModel();
    else if (count > 0)
        emit dataChanged(index(0, 0), index(count - 1, Columns - 1));
    if (Pending > 0 && !IdleFillHeld)
        IdleFill.start();
}

void StringGridModel::AwaitRows(RowMaker make)
{
    MakeRow = std::move(make);
    // Without columns or a maker nothing can be made later, so the rows are filled with blanks at
    // once and none is left pending.
    Pending = Columns > 0 && MakeRow ? static_cast<int>(Rows.size()) - 1 : 0;
    if (Pending == 0)
        for (qsizetype row = 1; row < Rows.size(); ++row)
            Rows[row] = QStringList(QVector<QString>(Columns));
    NextPending = 1;
}

const QStringList &StringGridModel::RowCells(int row) const
{
    // Writes to Rows although the method is const: making a row on demand doesn't change what a
    // reader sees.
    QStringList &cells = Rows[row];
    if (cells.size() != Columns) { // a row still to make
        if (cells.isEmpty() && MakeRow) {
            // A row without a number asks the maker for -1.
            cells = MakeRow(Numbers.at(row).value_or(-1));
            Pending = std::max(Pending - 1, 0);
        }
        // The row is fitted to the column count, so it no longer looks unmade: two cells for five
        // columns get three blanks.
        while (cells.size() < Columns)
            cells.append(QString());
        while (cells.size() > Columns)
            cells.removeLast();
    }
    return cells;
}

void StringGridModel::FillSlice()
{
    QElapsedTimer slice;
    slice.start();
    int wraps = 0;
    while (Pending > 0 && slice.nsecsElapsed() < kFillSliceNs) {
        // Rows moved behind the fill while it went on are found on a further pass; a pass
        // that finds none means the count was off, and nothing waits any more.
        if (NextPending >= Rows.size()) {
            NextPending = 1;
            if (++wraps > 1) {
                Pending = 0;
                break;
            }
        }
        // The clock is checked only between batches of up to 256 rows, so a slow maker can overrun
        // the slice.
        for (const int end = std::min<int>(NextPending + 256, static_cast<int>(Rows.size())); NextPending < end;
             ++NextPending)
            RowCells(NextPending);
    }
    if (Pending == 0) {
        IdleFill.stop();
        // Dropping the maker also releases what it captured.
        MakeRow = {};
    }
}

void StringGridModel::FillPendingRows()
{
    for (int row = 1; Pending > 0 && row < Rows.size(); ++row)
        RowCells(row);
    IdleFill.stop();
    MakeRow = {};
    Pending = 0;
}

void StringGridModel::HoldIdleFill(bool held)
{
    // Holding stops only the timer; a row that is read is still made on demand.
    IdleFillHeld = held;
    if (held)
        IdleFill.stop();
    else if (Pending > 0)
        IdleFill.start();
}

void StringGridModel::SetRowCount(int count)
{
    count = std::max(count, 1); // the title row stays
    beginResetModel();
    while (Rows.size() > count) {
        // A removed row that was never made must leave the count too, or the fill would look for
        // it in vain.
        if (Pending > 0 && Rows.last().isEmpty() && Columns > 0)
            --Pending;
        Rows.removeLast();
    }
    while (Rows.size() < count)
        Rows.append(QStringList(QVector<QString>(Columns)));
    Numbers.resize(Rows.size());
    endResetModel();
}

QVector<QStringList> StringGridModel::TakeDataRows()
{
    beginResetModel();
    QVector<QStringList> taken{Rows.at(0)};
    // The swap leaves the model with the titles alone. The caller gets the titles at index 0 and
    // the data rows after them; rows not yet made come back as empty lists.
    taken.swap(Rows);
    Numbers.resize(1);
    IdleFill.stop();
    MakeRow = {};
    Pending = 0;
    endResetModel();
    return taken;
}

void StringGridModel::SetColCount(int count)
{
    FillPendingRows(); // rows are made for the columns they were asked with
    beginResetModel();
    Columns = std::max(count, 0);
    for (QStringList &row : Rows) {
        while (row.size() > Columns)
            row.removeLast();
        while (row.size() < Columns)
            row.append(QString());
    }
    endResetModel();
}

QString StringGridModel::Cell(int col, int row) const
{
    if (row < 0 || row >= Rows.size() || col < 0 || col >= Columns)
        return QString();
    return RowCells(row).at(col);
}

void StringGridModel::SetCell(int col, int row, const QString &text)
{
    if (row < 0 || row >= Rows.size() || col < 0 || col >= Columns)
        return;
    // Makes the row first: an unmade one has no cell to write to.
    RowCells(row);
    Rows[row][col] = text;
    if (row > 0 && col == NumberCol)
        Numbers[row] = ParseNumber(text);
    if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col, col);
    else
        emit dataChanged(index(row - 1, col), index(row - 1, col));
}

bool StringGridModel::InsertRow(int row)
{
    // A row equal to the row count is allowed and appends; row 0 is refused, so the titles stay
    // first.
    if (row < 1 || row > Rows.size())
        return false;
    beginInsertRows({}, row - 1, row - 1);
    Rows.insert(row, QStringList(QVector<QString>(Columns)));
    Numbers.insert(row, std::nullopt);
    endInsertRows();
    return true;
}

bool StringGridModel::DeleteRow(int row)
{
    if (row < 1 || row >= Rows.size())
        return false;
    beginRemoveRows({}, row - 1, row - 1);
    if (Pending > 0 && Rows.at(row).isEmpty() && Columns > 0)
        --Pending;
    Rows.remove(row);
    Numbers.remove(row);
    endRemoveRows();
    return true;
}

bool StringGridModel::MoveRow(int from, int to)
{
    if (from < 1 || to < 1 || from >= Rows.size() || to >= Rows.size())
        return false;
    if (from == to)
        return true;
    // Qt names the position before which the row goes, counted before the move.
    const int destination = to > from ? to : to - 1;
    // Moving grid row 2 to 4 names source 1 and destination 4; moving 4 to 2 names source 3 and
    // destination 1. Equal rows returned earlier, since Qt refuses a move onto itself.
    beginMoveRows({}, from - 1, from - 1, {}, destination);
    Rows.move(from, to);
    Numbers.move(from, to);
    endMoveRows();
    return true;
}

bool StringGridModel::ExchangeRows(int first, int second)
{
    if (first < 1 || second < 1 || first >= Rows.size() || second >= Rows.size())
        return false;
    if (first == second)
        return true;
    Rows.swapItemsAt(first, second);
    Numbers.swapItemsAt(first, second);
    emit dataChanged(index(first - 1, 0), index(first - 1, Columns - 1));
    emit dataChanged(index(second - 1, 0), index(second - 1, Columns - 1));
    // Qt hears only of changed data, so a selection stays at its position; this signal tells
    // listeners which rows traded places.
    emit RowsExchanged(first, second);
    return true;
}

std::optional<int> StringGridModel::RowNumber(int row) const
{
    if (row < 1 || row >= Numbers.size())
        return std::nullopt;
    return Numbers.at(row);
}

void StringGridModel::SetRowNumber(int row, std::optional<int> number)
{
    if (row < 1 || row >= Numbers.size())
        return;
    Numbers[row] = number;
    emit dataChanged(index(row - 1, 0), index(row - 1, 0), {Qt::UserRole});
}

void StringGridModel::SetNumberColumn(int col, NumberParser parse)
{
    NumberCol = col;
    // The default parser wants the whole text to be an integer: "12" gives 12, "12a" gives no
    // number.
    ParseNumber = parse ? std::move(parse) : [](const QString &text) -> std::optional<int> {
        bool ok = false;
        const int number = text.toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    };
    if (col < 0 || col >= Columns)
        return;
    // Reading each row makes those still pending, using the old number before it is replaced by
    // the parsed one.
    for (int row = 1; row < Rows.size(); ++row)
        Numbers[row] = ParseNumber(RowCells(row).at(col));
}

int StringGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Rows.size() - 1;
}

int StringGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : Columns; }

QVariant StringGridModel::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && role == Qt::UserRole && index.column() == 0) {
        const std::optional<int> number = RowNumber(index.row() + 1);
        return number ? QVariant(*number) : QVariant();
    }
    if (index.isValid() && index.column() == CheckCol) {
        const QString text = Cell(index.column(), index.row() + 1);
        if (role == Qt::CheckStateRole)
            return text == "1" ? Qt::Checked : text.isEmpty() || text == "0" ? Qt::Unchecked : Qt::PartiallyChecked;
        // Hides the raw "1" or "0" beside the check box; the edit role still returns it.
        if (role == Qt::DisplayRole)
            return {};
    }
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return Cell(index.column(), index.row() + 1);
}

void StringGridModel::SetCheckColumn(int col)
{
    beginResetModel();
    CheckCol = col;
    endResetModel();
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return Cell(section, 0);
    // The row header shows the grid row: section 0 is row 1.
    return section + 1;
}

TStringGrid::TStringGrid(int colCount, QWidget *parent) : QTableView(parent), Model(new StringGridModel(colCount, this))
{
    setModel(Model);
    verticalHeader()->hide();
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int TStringGrid::Row() const
{
    QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : 0;
}

void TStringGrid::SetRow(int row)
{
    // The title row and rows past the end are ignored. The current column is kept, or column 0 is
    // used when nothing is current.
    if (row >= 1 && row < Model->RowCount())
        setCurrentIndex(Model->index(row - 1, std::max(currentIndex().column(), 0)));
}

void TStringGrid::SetColWidth(int col, int width)
{
    if (width <= 0)
        setColumnHidden(col, true);
    else {
        setColumnHidden(col, false);
        setColumnWidth(col, width);
    }
}

void TStringGrid::SetBottomPanel(QWidget *panel)
{
    BottomPanel = panel;
    // Reparenting hides the panel in Qt, so it takes no space until it is shown and the event
    // filter places it again.
    panel->setParent(this);
    panel->installEventFilter(this);
    PlaceBottomPanel();
}

void TStringGrid::PlaceBottomPanel()
{
    if (!BottomPanel)
        return;
    // isHidden looks at the panel's own state, so the space is reserved even while the grid itself
    // isn't on screen yet.
    const int height = BottomPanel->isHidden() ? 0 : BottomPanel->sizeHint().height();
    // Only the bottom margin is the panel's: the top and left ones are the title row's and
    // the row header's, which the table view keeps.
    QMargins margins = viewportMargins();
    // Setting margins lays out the viewport again and can lead back here, so an unchanged height
    // must set nothing.
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    const QRect rows = viewport()->geometry(); // the scroll bars stay beside the rows
    // QRect's bottom is the last row of pixels inside: a viewport at 20 with height 100 ends at
    // 119, and the panel starts at 120.
    BottomPanel->setGeometry(rows.left(), rows.bottom() + 1, rows.width(), height);
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    PlaceBottomPanel();
}

// The table view sets all four viewport margins whenever it lays out its headers, the
// bottom one to 0: the panel's is put back after it.
void TStringGrid::updateGeometries()
{
    QTableView::updateGeometries();
    PlaceBottomPanel();
}

bool TStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    // These events report the panel's own showing and hiding, even under a hidden grid. The event
    // is then passed on, not consumed.
    if (watched == BottomPanel && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        PlaceBottomPanel();
    return QTableView::eventFilter(watched, event);
}
