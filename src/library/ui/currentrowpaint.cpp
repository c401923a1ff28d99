#include "library/ui/currentrowpaint.h"

#include <QItemSelectionModel>
#include <QPainter>
#include <QTableView>
#include <utility>

CurrentRowPaintDelegate::CurrentRowPaintDelegate(QTableView *view, Selection selection,
                                                 std::function<bool()> active)
    : QStyledItemDelegate(view), View(view), SelectedRows(selection), Active(std::move(active)) {
    // The whole row changes colour when the current row moves, not only the current cell.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, view->viewport(),
            [view] { view->viewport()->update(); });
}

void CurrentRowPaintDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const {
    if (index.column() == 0 || (Active && !Active())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const int row = index.row() + 1; // grid numbering: row 1 is the first song
    // A selected queue row shows across the row, as the current one does: the user sees what
    // a command on the selection acts on.
    const bool current = (View->currentIndex().isValid() && View->currentIndex().row() == index.row()) ||
                         (SelectedRows == Selection::Shown && option.state.testFlag(QStyle::State_Selected));
    const QPalette &colours = option.palette;
    const QColor brush = current ? colours.color(QPalette::Highlight)
                                 : colours.color(row % 2 == 1 ? QPalette::Base : QPalette::AlternateBase);
    painter->save();
    painter->fillRect(option.rect, brush);
    if (current)
        painter->setPen(colours.color(QPalette::HighlightedText));
    else
        painter->setPen(colours.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
