/*
 * Cuts a text into lines in one pass; start marks where the current line begins.
 */
#include "core/textlines.h"

#include <QString>

QStringList SplitTextLines(const QByteArray &bytes) {
    return SplitDecodedLines(QString::fromUtf8(bytes));
}

QStringList SplitDecodedLines(const QString &text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c != '\n' && c != '\r')
            continue;
        lines << text.mid(start, i - start);
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line.
        if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // Keeps a last line that has no line break.
    if (start < text.size())
        lines << text.mid(start);
    return lines;
}
