/*
 * Sorting is split into planning and doing: one function sorts a list of row indexes without
 * touching the cells, the other replays that list as swaps through the callback, tracking where
 * each original row stands after every swap.
 */
#include "library/gridsort.h"

#include "library/queueorder.h"

#include <algorithm>
#include <numeric>

std::vector<int> SortedRowOrder(const QStringList &cells, bool numeric, bool descending) {
    std::vector<int> order(static_cast<size_t>(cells.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = CompareGridCells(cells[a], cells[b], numeric);
        return descending ? c > 0 : c < 0;
    });
    return order;
}

void ApplyRowOrder(const std::vector<int> &order, const std::function<void(int, int)> &exchange) {
    const size_t n = order.size();
    std::vector<int> at(n), pos(n); // at[place] = original row there; pos[row] = its place
    std::iota(at.begin(), at.end(), 0);
    std::iota(pos.begin(), pos.end(), 0);
    for (size_t i = 0; i < n; ++i) {
        const int wanted = order[i];
        if (wanted < 0 || static_cast<size_t>(wanted) >= n)
            continue;
        const int j = pos[static_cast<size_t>(wanted)];
        if (static_cast<size_t>(j) == i)
            continue;
        // With order {2, 0, 1}, exchange(0, 2) gives 2, 1, 0 and exchange(1, 2) gives 2, 0, 1;
        // place 2 is then already right and needs no call.
        exchange(static_cast<int>(i), j);
        const int displaced = at[i];
        at[i] = wanted;
        at[static_cast<size_t>(j)] = displaced;
        pos[static_cast<size_t>(wanted)] = static_cast<int>(i);
        pos[static_cast<size_t>(displaced)] = j;
    }
}
