// The number a grid row stands for: it stays with its row through every row edit and the
// title-click sort, so whoever reads it later finds the song of the row it points at, and
// text that is no number gives a row no number.
#include "core/ui/stringgrid.h"
#include "library/gridsort.h"
#include "support/casename.h"
#include "support/qtapp.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace gridrownumbers_test {

namespace {
// Rows "a".."e" stand for 10..50; the texts sort in the reverse order of the numbers.
void FillFive(StringGridModel &grid) {
    const char *const texts[5] = {"e", "d", "c", "b", "a"};
    grid.SetRowCount(6);
    for (int row = 1; row <= 5; ++row) {
        grid.SetCell(1, row, texts[row - 1]);
        grid.SetRowNumber(row, row * 10);
    }
}

// The same five rows named by number alone, their texts made when read.
QString TextOfNumber(int number) {
    return number >= 10 && number <= 50 && number % 10 == 0 ? QString(QChar('e' - number / 10 + 1)) : QString();
}
void FillFiveOnDemand(StringGridModel &grid) {
    grid.SetNumberedRows({10, 20, 30, 40, 50}, [](int number) { return QStringList{"", TextOfNumber(number)}; });
}

// The number each text was given, so a row's number can be checked against its text.
std::optional<int> NumberOfText(const QString &text) {
    const char c = text.size() == 1 ? text.at(0).toLatin1() : 0;
    if (c < 'a' || c > 'e')
        return std::nullopt;
    return ('e' - c + 1) * 10;
}

struct RowEdit {
    const char *Name;
    std::function<void(StringGridModel &)> Edit;
    QStringList Texts; // column 1 after the edit, rows 1..
};
void PrintTo(const RowEdit &e, std::ostream *os) {
    *os << e.Name;
}

class RowNumbers : public ::testing::TestWithParam<RowEdit> {
protected:
    void CheckAfterEdit(StringGridModel &grid) const;
};

TEST_P(RowNumbers, TravelWithTheirRow) {
    StringGridModel grid(2);
    FillFive(grid);
    CheckAfterEdit(grid);
}

// Rows whose texts are made on demand meet every edit before any of them was read.
TEST_P(RowNumbers, TravelWithTheirRowWhenTheirTextsAreMadeLater) {
    StringGridModel grid(2);
    FillFiveOnDemand(grid);
    ASSERT_EQ(grid.PendingRows(), 5);
    CheckAfterEdit(grid);
}

void RowNumbers::CheckAfterEdit(StringGridModel &grid) const {
    GetParam().Edit(grid);
    QStringList texts;
    for (int row = 1; row < grid.RowCount(); ++row) {
        texts << grid.Cell(1, row);
        EXPECT_EQ(grid.RowNumber(row), NumberOfText(grid.Cell(1, row))) << "row " << row;
        const QVariant shown = grid.data(grid.index(row - 1, 0), Qt::UserRole);
        EXPECT_EQ(shown.isValid() ? std::optional<int>(shown.toInt()) : std::nullopt, grid.RowNumber(row));
    }
    EXPECT_EQ(texts, GetParam().Texts);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, RowNumbers,
    ::testing::Values(
        RowEdit{"Insert", [](StringGridModel &g) { g.InsertRow(2); }, {"e", "", "d", "c", "b", "a"}},
        RowEdit{
            "Append", [](StringGridModel &g) { g.InsertRow(g.RowCount()); }, {"e", "d", "c", "b", "a", ""}},
        RowEdit{"Delete", [](StringGridModel &g) { g.DeleteRow(2); }, {"e", "c", "b", "a"}},
        RowEdit{"MoveDown", [](StringGridModel &g) { g.MoveRow(1, 4); }, {"d", "c", "b", "e", "a"}},
        RowEdit{"MoveUp", [](StringGridModel &g) { g.MoveRow(5, 1); }, {"a", "e", "d", "c", "b"}},
        RowEdit{"Exchange", [](StringGridModel &g) { g.ExchangeRows(1, 5); }, {"a", "d", "c", "b", "e"}},
        RowEdit{"Shrink", [](StringGridModel &g) { g.SetRowCount(3); }, {"e", "d"}},
        RowEdit{"ShrinkAndGrow",
                [](StringGridModel &g) {
                    g.SetRowCount(3);
                    g.SetRowCount(5);
                },
                {"e", "d", "", ""}},
        RowEdit{"TitleClickSort",
                [](StringGridModel &g) {
                    QStringList cells;
                    for (int row = 1; row < g.RowCount(); ++row)
                        cells << g.Cell(1, row);
                    ApplyRowOrder(SortedRowOrder(cells, false, false),
                                  [&g](int a, int b) { g.ExchangeRows(a + 1, b + 1); });
                },
                {"a", "b", "c", "d", "e"}}),
    [](const ::testing::TestParamInfo<RowEdit> &info) { return std::string(info.param.Name); });

// The rows left unread are written while the loop is idle, and from then on keep the texts
// they were made with; a cell written into an unread row keeps the row's other texts.
TEST(RowNumbers, RowsMadeOnDemandAreAllWrittenWhileTheLoopIsIdle) {
    StringGridModel grid(3);
    std::vector<int> numbers(20000);
    for (int i = 0; i < static_cast<int>(numbers.size()); ++i)
        numbers[static_cast<std::size_t>(i)] = i;
    QString suffix = "a";
    grid.SetNumberedRows(numbers, [&suffix](int number) {
        return QStringList{QString::number(number), "title " + QString::number(number) + suffix, "album"};
    });
    EXPECT_EQ(grid.rowCount(), 20000);
    grid.SetCell(2, 7, "edited");
    EXPECT_EQ(grid.Cell(1, 7), "title 6a");
    EXPECT_EQ(grid.Cell(2, 7), "edited");
    const QDeadlineTimer deadline(10000);
    while (grid.PendingRows() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents();
    EXPECT_EQ(grid.PendingRows(), 0);
    suffix = "b";
    EXPECT_EQ(grid.Cell(1, 20000), "title 19999a");
    EXPECT_EQ(grid.RowNumber(20000), 19999);
    grid.SetRowCount(1);
    EXPECT_EQ(grid.PendingRows(), 0);
}

// While the idle fill is held, only the rows read get their texts; released, it writes the
// rest, with the texts the rows were named for.
TEST(RowNumbers, AHeldIdleFillMakesOnlyTheRowsReadUntilItIsReleased) {
    StringGridModel grid(2);
    grid.HoldIdleFill(true);
    std::vector<int> numbers(3000);
    for (int i = 0; i < static_cast<int>(numbers.size()); ++i)
        numbers[static_cast<std::size_t>(i)] = i;
    grid.SetNumberedRows(numbers, [](int number) { return QStringList{QString::number(number), "song"}; });
    EXPECT_EQ(grid.Cell(0, 10), "9");
    const QDeadlineTimer idle(300);
    while (!idle.hasExpired())
        QCoreApplication::processEvents();
    EXPECT_EQ(grid.PendingRows(), 2999);
    EXPECT_EQ(grid.Cell(0, 3000), "2999");
    grid.HoldIdleFill(false);
    const QDeadlineTimer deadline(10000);
    while (grid.PendingRows() > 0 && !deadline.hasExpired())
        QCoreApplication::processEvents();
    EXPECT_EQ(grid.PendingRows(), 0);
    EXPECT_EQ(grid.Cell(0, 1500), "1499");
    EXPECT_EQ(grid.Cell(1, 1500), "song");
}

TEST(RowNumbers, NoNumberOutsideTheDataRows) {
    StringGridModel grid(2);
    FillFive(grid);
    grid.SetRowNumber(0, 7);
    grid.SetRowNumber(6, 7);
    EXPECT_EQ(grid.RowNumber(0), std::nullopt);
    EXPECT_EQ(grid.RowNumber(-1), std::nullopt);
    EXPECT_EQ(grid.RowNumber(6), std::nullopt);
    EXPECT_EQ(grid.RowNumber(5), 50);
}

struct NumberText {
    QString Text;
    std::optional<int> Number;
};
void PrintTo(const NumberText &c, std::ostream *os) {
    *os << '"' << c.Text.toStdString() << '"';
}

class NumberColumn : public ::testing::TestWithParam<NumberText> {};

// Writing the number column gives the row the number its text names, or none.
TEST_P(NumberColumn, TextSetsTheNumber) {
    StringGridModel grid(3);
    grid.SetRowCount(3);
    grid.SetNumberColumn(2);
    grid.SetRowNumber(1, 99);
    grid.SetCell(2, 1, GetParam().Text);
    EXPECT_EQ(grid.RowNumber(1), GetParam().Number);
    grid.SetCell(1, 2, GetParam().Text); // another column leaves the number alone
    EXPECT_EQ(grid.RowNumber(2), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberColumn,
    ::testing::Values(NumberText{"12", 12}, NumberText{"0", 0}, NumberText{"-1", -1},
                      NumberText{"", std::nullopt}, NumberText{"12a", std::nullopt},
                      NumberText{"Song", std::nullopt}, NumberText{"99999999999", std::nullopt}),
    CaseNamer([](const auto &c) { return c.Text.isEmpty() ? QString("empty") : c.Text; }));

TEST(NumberColumn, TheTitleRowAndAnOwnParser) {
    StringGridModel grid(2);
    grid.SetRowCount(3);
    grid.SetCell(0, 1, "007");
    grid.SetCell(0, 2, "+5");
    // Rows written before the column is named take their number from the text then.
    grid.SetNumberColumn(0, [](const QString &text) -> std::optional<int> {
        return text.startsWith('+') ? std::nullopt : std::optional<int>(text.toInt());
    });
    EXPECT_EQ(grid.RowNumber(1), 7);
    EXPECT_EQ(grid.RowNumber(2), std::nullopt);
    grid.SetCell(0, 0, "1"); // a column title is no row
    EXPECT_EQ(grid.RowNumber(0), std::nullopt);
}
} // namespace

} // namespace gridrownumbers_test
