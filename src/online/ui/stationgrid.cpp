/*
 * Rewrites TStringGrid rows cell by cell around a title row at 0: data rows start at 1, and a
 * delete or exchange that names row 0 or a row past the end does nothing.
 */
#include "online/ui/stationgrid.h"

void FillStationGrid(TStringGrid *grid, const QVector<StationGridRow> &rows) {
    grid->SetRowCount(int(rows.size()) + 1);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int row = int(i) + 1;
        grid->SetCells(0, row, QString::number(rows.at(i).Index));
        grid->SetCells(1, row, rows.at(i).Name);
        grid->SetCells(2, row, rows.at(i).Country);
        grid->SetCells(3, row, rows.at(i).Genre);
        grid->SetRowNumber(row, rows.at(i).Index);
    }
    grid->resizeColumnsToContents();
}

void DeleteGridRow(TStringGrid *grid, int row) {
    if (row < 1 || row >= grid->RowCount())
        return;
    // Top to bottom, so each row is read before it is overwritten: with data rows 1 to 3, deleting
    // 1 copies 2 into 1 and 3 into 2, and the spare last row is then cut off.
    for (int r = row; r + 1 < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            grid->SetCells(c, r, grid->Cells(c, r + 1));
    grid->SetRowCount(grid->RowCount() - 1);
}

void ExchangeGridRows(TStringGrid *grid, int a, int b) {
    if (a < 1 || b < 1 || a >= grid->RowCount() || b >= grid->RowCount())
        return;
    for (int c = 0; c < grid->ColCount(); ++c) {
        const QString cell = grid->Cells(c, a);
        grid->SetCells(c, a, grid->Cells(c, b));
        grid->SetCells(c, b, cell);
    }
}

// The slot check happens here, so a caller that gets a number holds one IsStationSlot accepts.
std::optional<int> GridStationNumber(const TStringGrid *grid, int row) {
    std::optional<int> n = grid->RowNumber(row);
    if (n && IsStationSlot(*n))
        return n;
    return std::nullopt;
}
