// currentrowpaint.h — how a grid marks only its current row: that row in the highlight
// colours, every other row in the cell or the alternate colour by its parity, whatever
// rows the cell selection holds. The number column keeps the standard look. The queue
// grid always paints this way; the song grid only while its search bar is shown, so the
// row a search found stands out.
#pragma once
#include <QStyledItemDelegate>
#include <functional>

class QTableView;

class CurrentRowPaintDelegate : public QStyledItemDelegate {
public:
    // `active` tells whether the marking is on now; empty: always.
    explicit CurrentRowPaintDelegate(QTableView *view, std::function<bool()> active = {});
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QTableView *View;
    std::function<bool()> Active;
};
