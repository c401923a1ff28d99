// onelinenames.h — the artist and album lists show each name on one row: a tag text may
// hold line breaks, which would stretch an item over two rows and read as two names.
#pragma once
#include <QStyledItemDelegate>

// Draws an item's text with every line break shown as a space; the item keeps its text,
// which the lists match against the songs' names.
class OneLineNames : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// The text as one line: CR LF, CR, LF and the Unicode line and paragraph separators each
// become one space.
QString OneLine(const QString &text);
