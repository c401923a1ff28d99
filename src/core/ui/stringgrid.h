// stringgrid.h — a grid of text cells that is data as well as view: the song grid and the
// queue grid keep their rows (and each row's song number) in it.
#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

// The cells, with a fixed first row of column titles as the grids have. Row 0 is that
// title row, so data rows are 1..RowCount()-1 like everywhere the grids are used.
class StringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit StringGridModel(int colCount, QObject *parent = nullptr);

    int RowCount() const { return Rows.size(); }
    int ColCount() const { return Columns; }
    void SetRowCount(int count);
    void SetColCount(int count);
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    // Row edits in grid numbering (data rows 1..RowCount()-1); each tells its views, so
    // whatever follows the rows (the cell selection) stays in step. False when out of range.
    bool InsertRow(int row); // an empty row at row (RowCount() appends)
    bool DeleteRow(int row);
    bool MoveRow(int from, int to); // the row ends up at index to
    bool ExchangeRows(int first, int second);

    // The number a row stands for (a song, a station), kept beside its text and carried
    // with the row through every insert, delete, move, exchange and sort. Shown to views
    // as Qt::UserRole of the row's first cell. No number on the title row or out of range.
    std::optional<int> RowNumber(int row) const;
    void SetRowNumber(int row, std::optional<int> number);
    // The column whose text names the row's number: writing that cell also sets the number,
    // read once there by parse (nullopt for text that is no number), so rows filled as text
    // alone (a peer's list, a copied row) carry it too. A negative column turns this off.
    using NumberParser = std::function<std::optional<int>(const QString &)>;
    void SetNumberColumn(int col, NumberParser parse = {});
    int NumberColumn() const { return NumberCol; }
    // A column shown as check boxes instead of its text: "1" checked, "0" or empty
    // unchecked, any other text greyed. The cells keep their text. Negative: none.
    void SetCheckColumn(int col);

    // Rows named by their numbers alone, in place of all data rows; a row's texts are made
    // by `make` from its number when the row is first read (drawn, searched, copied, sorted)
    // and, slice by slice, whenever the event loop is idle, until every row holds its texts
    // as if written cell by cell. A grid of 100,000 songs is thus listed at once and the
    // window keeps answering while the rest is written.
    using RowMaker = std::function<QStringList(int number)>;
    void SetNumberedRows(const std::vector<int> &numbers, RowMaker make);
    // The same for rows that may carry no number (made from -1). When the count of rows
    // stays, the rows are renamed in place: the views keep their current cell, selection
    // and scroll position and hear once that every row changed, where writing the cells
    // one by one would tell them of each.
    void RenumberRows(const std::vector<std::optional<int>> &numbers, RowMaker make);
    // The rows RenumberRows makes for the numbers, made apart from any grid and so on any
    // thread: touching the memory of 100,000 rows for the first time costs a window tens of
    // milliseconds. The grid then takes them in place of its own.
    struct NumberedRows {
        QVector<std::optional<int>> Numbers; // Numbers[0] for the title row
        QVector<QStringList> Rows;
    };
    static NumberedRows MakeNumberedRows(const std::vector<std::optional<int>> &numbers);
    void RenumberRows(NumberedRows rows, RowMaker make);
    // Leaves the title row alone, as SetRowCount(1) does, and hands the data rows' texts to
    // the caller, who may free them away from the window's thread: freeing the texts of
    // 100,000 rows holds a window for tens of milliseconds.
    QVector<QStringList> TakeDataRows();
    // Writes every row still waiting for its texts now.
    void FillPendingRows();
    // While held, rows waiting for their texts are made only when they are read, not while
    // the loop is idle: a library switch leaves the window's thread nothing to do while the
    // workers rebuild the library, so its turns come at once, and the texts of the rows
    // being dropped are not made at all.
    void HoldIdleFill(bool held);
    int PendingRows() const { return Pending; }
    // Whether the row still waits for its texts (they are made when it is first read).
    bool RowWaits(int row) const { return row > 0 && row < Rows.size() && Pending > 0 && Rows.at(row).isEmpty(); }

signals:
    // Two rows swapped their contents (the toolkit has no signal of its own for it).
    void RowsExchanged(int first, int second);

public:
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // The row's cells, made first when the row still waits for them.
    const QStringList &RowCells(int row) const;
    // Every data row waits for its texts from `make` (none without a maker or columns).
    void AwaitRows(RowMaker make);
    void FillSlice();

    int Columns;
    mutable QVector<QStringList> Rows; // Rows[0] holds the column titles; an empty list is a row still to make
    QVector<std::optional<int>> Numbers; // in step with Rows
    int NumberCol = -1;
    int CheckCol = -1;
    NumberParser ParseNumber;
    RowMaker MakeRow;            // kept while rows wait for their texts
    mutable int Pending = 0;     // rows still to make
    int NextPending = 1;         // where the idle fill goes on
    QTimer IdleFill;
    bool IdleFillHeld = false;
};

class TStringGrid : public QTableView {
    Q_OBJECT
public:
    explicit TStringGrid(int colCount, QWidget *parent = nullptr);
    StringGridModel *Grid() const { return Model; }
    QString Cells(int col, int row) const { return Model->Cell(col, row); }
    void SetCells(int col, int row, const QString &text) { Model->SetCell(col, row, text); }
    int RowCount() const { return Model->RowCount(); }
    void SetRowCount(int count) { Model->SetRowCount(count); }
    int ColCount() const { return Model->ColCount(); }
    std::optional<int> RowNumber(int row) const { return Model->RowNumber(row); }
    void SetRowNumber(int row, std::optional<int> number) { Model->SetRowNumber(row, number); }
    // The current row in grid numbering (0 is the title row).
    int Row() const;
    void SetRow(int row);
    void SetColWidth(int col, int width);
    // A panel along the grid's bottom edge, under its rows (a search bar): while it is shown
    // the rows end above it. The grid becomes its parent.
    void SetBottomPanel(QWidget *panel);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    StringGridModel *Model;
    QWidget *BottomPanel = nullptr;
    void PlaceBottomPanel();
};
