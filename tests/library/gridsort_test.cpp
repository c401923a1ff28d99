// The title-click sort as plain data: text and track orders, the reversed order, and the
// exchanges that bring the rows into it (each row's state must travel with it).
#include "library/gridsort.h"
#include "support/casename.h"

#include <gtest/gtest.h>
#include <random>

namespace gridsort_test {

namespace {
struct SortCase {
    QStringList Cells;
    bool Numeric, Descending;
    std::vector<int> Order;
};

class SortedOrder : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortedOrder, Sorts) {
    const SortCase &c = GetParam();
    EXPECT_EQ(SortedRowOrder(c.Cells, c.Numeric, c.Descending), c.Order);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortedOrder,
                         ::testing::Values(
                             // Song numbers compare as text: 10 before 9.
                             SortCase{{"9", "10", "2"}, false, false, {1, 2, 0}},
                             SortCase{{"9", "10", "2"}, false, true, {0, 2, 1}},
                             // Tracks compare as numbers; an empty track counts 0.
                             SortCase{{"12", "", "07"}, true, false, {1, 2, 0}},
                             // Case is ignored and equal cells keep their order.
                             SortCase{{"b", "A", "a", "B"}, false, false, {1, 2, 0, 3}}),
                         CaseNamer([](const auto &c) {
                             return c.Cells.join(" ") + (c.Numeric ? " numeric" : "") +
                                    (c.Descending ? " descending" : "");
                         }));

TEST(ApplyRowOrder, ExchangesBringEveryRowToItsPlace) {
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<int> order(12);
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = static_cast<int>(i);
        std::shuffle(order.begin(), order.end(), random);
        std::vector<int> rows(order.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = static_cast<int>(i);
        int exchanges = 0;
        ApplyRowOrder(order, [&](int a, int b) {
            std::swap(rows[static_cast<size_t>(a)], rows[static_cast<size_t>(b)]);
            ++exchanges;
        });
        EXPECT_EQ(rows, order);
        EXPECT_LT(exchanges, static_cast<int>(order.size()));
    }
}
} // namespace

} // namespace gridsort_test
