// currentrowpaint.h — how a grid marks its current row: that row in the highlight colours,
// every other row in the cell or the alternate colour by its parity. The number column keeps
// the standard look. The queue grid always paints this way and shows its selected rows across
// the row too, so the user sees what "Remove Selected" acts on; the song grid paints this way
// only while its search bar is shown, and then marks only the row a search found.
#pragma once
#include <QStyledItemDelegate>
#include <functional>

class QTableView;

class CurrentRowPaintDelegate : public QStyledItemDelegate {
public:
    enum class Selection { Shown, Hidden };
    // `active` tells whether the marking is on now; empty: always.
    CurrentRowPaintDelegate(QTableView *view, Selection selection, std::function<bool()> active = {});
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QTableView *View;
    Selection SelectedRows;
    std::function<bool()> Active;
};
