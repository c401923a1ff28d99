// The cell selection on a real grid, offscreen: mouse and key events reach it before the
// grid moves its cursor, the grid's row edits carry the states, and painting follows it.
#include "core/ui/stringgrid.h"
#include "library/ui/gridselectionview.h"
#include "support/qtapp.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <set>

namespace gridselectionview_test {

namespace {
// Events are sent through QApplication to the real widgets, so the view and the grid handle them
// in their true order, and all handling is finished when the call returns.
class GridView : public ::testing::Test {
protected:
    void SetUp() override {
        Grid.SetRowCount(9); // title row + 8
        // Each row's text is its first number, so a row can still be recognised after edits have
        // moved it.
        for (int row = 1; row < 9; ++row)
            Grid.SetCells(1, row, QString::number(row));
        Grid.resize(400, 400);
        Grid.show();
        Grid.activateWindow();
        // The grid must be the active window because the painting test compares pixels with the
        // active palette's highlight. The events are processed so that activation and layout are
        // done before any position is asked for.
        QApplication::setActiveWindow(&Grid);
        QApplication::processEvents();
        ASSERT_TRUE(Grid.isActiveWindow());
        Grid.SetRow(1);
        View = new GridSelectionView(&Grid, TGridSelection::kAllHooks);
    }

    // The title row is a header and not part of the model, so grid row 5 is model row 4.
    QPoint CenterOf(int row) const { return Grid.visualRect(Grid.Grid()->index(row - 1, 1)).center(); }

    void Mouse(QEvent::Type type, int row, Qt::KeyboardModifiers keys = {}) {
        const QPoint at = CenterOf(row);
        // On a release the button is no longer among those held; on a press or a move it is.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, Grid.viewport()->mapToGlobal(at), Qt::LeftButton, held, keys);
        QApplication::sendEvent(Grid.viewport(), &event);
    }
    void Click(int row, Qt::KeyboardModifiers keys = {}) {
        Mouse(QEvent::MouseButtonPress, row, keys);
        Mouse(QEvent::MouseButtonRelease, row, keys);
    }
    // Keys go to the grid itself, while mouse events go to its viewport, as Qt delivers them.
    void Key(int key, Qt::KeyboardModifiers keys = {}) {
        QKeyEvent press(QEvent::KeyPress, key, keys);
        QApplication::sendEvent(&Grid, &press);
        QKeyEvent release(QEvent::KeyRelease, key, keys);
        QApplication::sendEvent(&Grid, &release);
    }
    // Column 1 stands for the whole row. The scan starts at the title row, so a selected title row
    // would show up as 0.
    std::set<int> Selected() const {
        std::set<int> rows;
        for (int row = 0; row < Grid.RowCount(); ++row)
            if (View->Selection().IsSelected(1, row))
                rows.insert(row);
        return rows;
    }

    TStringGrid Grid{3};
    GridSelectionView *View = nullptr; // owned by the grid
};
} // namespace

TEST_F(GridView, ShiftClickStartsFromTheCursorBeforeTheClickMovesIt) {
    Click(2);
    EXPECT_EQ(Selected(), std::set<int>{2});
    EXPECT_EQ(Grid.Row(), 2);
    // The range needs the old cursor row 2 as its start. If the grid moved its cursor first, the
    // range would start and end at 5.
    Click(5, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::set<int>{2, 3, 4, 5}));
}

TEST_F(GridView, CtrlClicksAddAndRemoveRows) {
    Click(2);
    Click(4, Qt::ControlModifier);
    Click(6, Qt::ControlModifier);
    Click(4, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (std::set<int>{2, 6}));
}

TEST_F(GridView, DragThenReleaseCommitsTheRange) {
    Mouse(QEvent::MouseButtonPress, 3);
    Mouse(QEvent::MouseMove, 7);
    // The drag goes out to row 7 and back to 5, so rows 6 and 7 must drop out again: the range
    // runs from the press to the last position.
    Mouse(QEvent::MouseMove, 5);
    Mouse(QEvent::MouseButtonRelease, 5);
    EXPECT_EQ(Selected(), (std::set<int>{3, 4, 5}));
}

TEST_F(GridView, DownKeyLeavesOnlyTheNewCurrentRow) {
    Click(2);
    Click(4, Qt::ShiftModifier);
    ASSERT_EQ(Selected(), (std::set<int>{2, 3, 4}));
    Key(Qt::Key_Down);
    EXPECT_EQ(Grid.Row(), 5);
    EXPECT_EQ(Selected(), std::set<int>{5});
    // The plain key press made row 5 the new start, so the range grows from there and not from the
    // earlier click on row 2.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::set<int>{5, 6}));
}

TEST_F(GridView, RowEditsOfTheGridCarryTheStates) {
    Click(2);
    Click(4, Qt::ControlModifier);
    StringGridModel &model = *Grid.Grid();
    // Rows 2 and 4 are selected. The insert moves them to 3 and 5, and deleting the unselected row
    // 4 pulls 5 back to 4. The exchange takes 3 to 8, the move from 8 to 1 pushes 4 to 5, and the
    // last move takes 1 to 6 and lets 5 fall back to 4.
    ASSERT_TRUE(model.InsertRow(1));
    EXPECT_EQ(Selected(), (std::set<int>{3, 5}));
    ASSERT_TRUE(model.DeleteRow(4));
    EXPECT_EQ(Selected(), (std::set<int>{3, 4}));
    ASSERT_TRUE(model.ExchangeRows(3, 8));
    EXPECT_EQ(Selected(), (std::set<int>{4, 8}));
    ASSERT_TRUE(model.MoveRow(8, 1));
    EXPECT_EQ(Selected(), (std::set<int>{1, 5}));
    ASSERT_TRUE(model.MoveRow(1, 6));
    EXPECT_EQ(Selected(), (std::set<int>{4, 6}));
    EXPECT_EQ(model.Cell(1, 6), "2"); // the row moved with its state
    EXPECT_FALSE(model.DeleteRow(0)); // the title row stays
    EXPECT_FALSE(model.ExchangeRows(1, 99));
}

TEST_F(GridView, SelectedRowsArePaintedAndOthersAreNot) {
    Click(2);
    Click(5, Qt::ControlModifier);
    QApplication::processEvents();
    QImage shot = Grid.viewport()->grab().toImage();
    const QColor highlight = Grid.palette().color(QPalette::Active, QPalette::Highlight);
    auto paintedSelected = [&](int row) {
        const QRect cell = Grid.visualRect(Grid.Grid()->index(row - 1, 2));
        // Column 2 was never given text, so a point near its left edge shows pure background.
        return shot.pixelColor(cell.left() + 3, cell.center().y()) == highlight;
    };
    EXPECT_TRUE(paintedSelected(2));
    EXPECT_TRUE(paintedSelected(5));
    EXPECT_FALSE(paintedSelected(3)); // the grid's own selection is row 5 alone
    EXPECT_FALSE(paintedSelected(4));
}

TEST_F(GridView, DisabledSelectionIgnoresClicks) {
    Click(2);
    View->Selection().Enabled = false;
    Click(6);
    Click(7, Qt::ControlModifier);
    EXPECT_EQ(Selected(), std::set<int>{2});
    // Reset leaves only the cursor row selected. The expectation asks the grid for that row, so it
    // does not depend on where the ignored clicks left the cursor.
    View->Selection().Enabled = true;
    View->Selection().Reset();
    EXPECT_EQ(Selected(), std::set<int>{Grid.Row()});
}

} // namespace gridselectionview_test
