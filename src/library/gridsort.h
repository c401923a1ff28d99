// gridsort.h — the title-click sort of a grid's rows as plain data: the new row order and
// its application through row exchanges, so whatever follows exchanges (the cell
// selection) keeps each row's state.
#pragma once
#include <QStringList>
#include <functional>
#include <vector>

// The order after sorting the cells of one column: element i is the index (into cells) of
// the row that goes to place i. Stable; numeric compares whole numbers (anything else 0),
// otherwise text ignoring case; descending reverses the compare.
std::vector<int> SortedRowOrder(const QStringList &cells, bool numeric, bool descending);

// Brings rows 0..n-1 into the order by at most n-1 exchanges of two indexes.
void ApplyRowOrder(const std::vector<int> &order, const std::function<void(int, int)> &exchange);
