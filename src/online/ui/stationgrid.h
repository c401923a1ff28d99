// stationgrid.h — filling and editing the rows of the station, preset and plan grids.
#pragma once
#include "core/ui/stringgrid.h"
#include "online/stationfiles.h"

// The Air grid's rows from the station table's load, below the title row.
void FillStationGrid(TStringGrid *grid, const QVector<StationGridRow> &rows);
// Removes a data row (1..) and closes the gap; other rows keep their order.
void DeleteGridRow(TStringGrid *grid, int row);
void ExchangeGridRows(TStringGrid *grid, int a, int b);
// Column 0 of a data row as a slot number; nothing for a title row or a non-number.
std::optional<int> GridStationNumber(const TStringGrid *grid, int row);
