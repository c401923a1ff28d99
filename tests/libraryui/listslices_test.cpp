// A shown list emptied a slice at a time, as a library switch empties the artist list: it
// ends empty whatever its length, the event loop turns between slices of a long list, and
// no selection change is told meanwhile, as none of them is the user's.
#include "library/ui/libraryprogress.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>
#include <ostream>

namespace listslices_test {

namespace {
struct ListLength {
    const char *Name;
    int Items;
    bool LoopTurns; // a list longer than one slice lets the loop turn
};
void PrintTo(const ListLength &c, std::ostream *os) {
    *os << c.Name;
}

class ClearedInSlices : public ::testing::TestWithParam<ListLength> {};
} // namespace

TEST_P(ClearedInSlices, EndsEmptyAndTellsNoSelectionChange) {
    const ListLength &c = GetParam();
    QListWidget list;
    QStringList names;
    for (int i = 0; i < c.Items; ++i)
        names << QString("Artist %1").arg(i);
    list.addItems(names);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (c.Items > 0) {
        list.setCurrentRow(0);
        list.item(c.Items - 1)->setSelected(true);
    }
    list.show();
    QSignalSpy selection(&list, &QListWidget::itemSelectionChanged);
    QSignalSpy current(&list, &QListWidget::currentRowChanged);
    bool turned = false;
    QTimer::singleShot(0, &list, [&turned] { turned = true; });

    ClearWhileRepainting(&list);

    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentRow(), -1);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_EQ(selection.count(), 0);
    EXPECT_EQ(current.count(), 0);
    EXPECT_EQ(turned, c.LoopTurns);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ClearedInSlices,
                         ::testing::Values(ListLength{"Empty", 0, false}, ListLength{"One", 1, false},
                                           ListLength{"OneFullSlice", 10000, false},
                                           ListLength{"ThreeSlices", 25001, true}),
                         [](const ::testing::TestParamInfo<ListLength> &info) { return std::string(info.param.Name); });

} // namespace listslices_test
