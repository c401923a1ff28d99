// queuepaint.h — how the queue grid paints its cells: its current row in the highlight
// colours, every other row in the cell or the alternate colour by its parity, whatever rows
// the cell selection holds. The marker column keeps the standard look.
#pragma once
#include <QStyledItemDelegate>

class QTableView;

class QueuePaintDelegate : public QStyledItemDelegate {
public:
    explicit QueuePaintDelegate(QTableView *view);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    QTableView *View;
};
