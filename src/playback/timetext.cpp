#include "playback/timetext.h"

#include <QStringList>

// Hours and minutes truncate toward zero; minutes and seconds show as their absolute
// values, so a time left that has run past the end reads "-00:01" after its minus sign.
QString SecToTime(int64_t seconds) {
    const int64_t h = seconds / 3600, m = seconds / 60 - 60 * h, s = seconds - 3600 * h - 60 * m;
    const QString mm = QString("%1").arg(m < 0 ? -m : m, 2, 10, QChar('0'));
    const QString ss = QString("%1").arg(s < 0 ? -s : s, 2, 10, QChar('0'));
    if (h == 0)
        return mm + ":" + ss;
    return QString::number(h) + ":" + mm + ":" + ss;
}

int64_t TimeToSec(const QString &text) {
    const QStringList fields = text.trimmed().split(':');
    if (text.trimmed().isEmpty() || fields.size() > 3)
        return 0;
    int64_t total = 0;
    for (const QString &field : fields) {
        bool ok = false;
        const int64_t value = field.toLongLong(&ok);
        total = total * 60 + (ok && value >= 0 ? value : 0);
    }
    return total;
}
