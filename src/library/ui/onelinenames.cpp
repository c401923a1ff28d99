/*
 * Turns names with line breaks into one-line text at drawing time, changing only the style option
 * and not the model's data.
 */
#include "library/ui/onelinenames.h"

QString OneLine(const QString &text) {
    QString line = text;
    // The pair goes first; otherwise "a\r\nb" would get two spaces.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (const QChar breakChar : {QChar('\r'), QChar('\n'), QChar(0x2028), QChar(0x2029)})
        line.replace(breakChar, QChar(' '));
    return line;
}

void OneLineNames::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->text = OneLine(option->text);
}
