#include "playback/timetext.h"

#include <QStringList>

QString SecToTime(int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    const int64_t h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
    if (h == 0)
        return QString("%1:%2").arg(m, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
    return QString("%1:%2:%3").arg(h).arg(m, 2, 10, QChar('0')).arg(s, 2, 10, QChar('0'));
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
