/*
 * Paints the queue's cells by the view's current row instead of the selection state in the option,
 * and repaints the whole viewport whenever that row changes.
 */
#include "library/ui/queuepaint.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QTableView>

// The view must already have its model: the connection is made to the selection model present now,
// and setting another model later would leave it behind.
QueuePaintDelegate::QueuePaintDelegate(QTableView *view) : QStyledItemDelegate(view), View(view) {
    // The whole row changes colour when the current row moves, not only the current cell.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view->viewport(),
            [view] { view->viewport()->update(); });
}

void QueuePaintDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const {
    if (index.column() == 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int row = index.row() + 1; // grid numbering: row 1 is the first song
    const bool current = View->currentIndex().isValid() && View->currentIndex().row() == index.row();
    const QPalette &colours = option.palette;
    // Model row 0 is grid row 1, odd, and gets Base; model row 1 is grid row 2 and gets
    // AlternateBase.
    const QColor brush = current ? colours.color(QPalette::Highlight)
                                 : colours.color(row % 2 == 1 ? QPalette::Base : QPalette::AlternateBase);
    // The painter is shared with the cells drawn next, so the pen set here must be undone.
    painter->save();
    painter->fillRect(option.rect, brush);
    if (current)
        painter->setPen(colours.color(QPalette::HighlightedText));
    else
        painter->setPen(colours.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
