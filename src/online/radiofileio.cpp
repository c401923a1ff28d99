#include "online/radiofileio.h"

#include "core/debuglog.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::optional<QByteArray> ReadRadioFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > kMaxRadioFileBytes) {
        DebugLogAlways(
            QString("%1: %2 bytes is too large to be read").arg(QFileInfo(path).fileName()).arg(file.size()));
        return std::nullopt;
    }
    QByteArray bytes = file.read(kMaxRadioFileBytes + 1);
    if (bytes.size() > kMaxRadioFileBytes) // grew while we looked
        return std::nullopt;
    return bytes;
}

QStringList SplitTextLines(const QByteArray &bytes) {
    QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast(); // the break that ends the last line, or an empty file
    for (QString &line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    return lines;
}

bool ReplaceRadioFile(const QString &path, const QByteArray &bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        DebugLogAlways(QString("Could not write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

void LogSkippedEntries(const QString &fileName, const QStringList &reasons) {
    if (reasons.isEmpty())
        return;
    constexpr int kShown = 3;
    QString line = QString("%1: %2 entr%3 left out (")
                       .arg(fileName)
                       .arg(reasons.size())
                       .arg(reasons.size() == 1 ? "y" : "ies");
    line += reasons.mid(0, kShown).join("; ");
    if (reasons.size() > kShown)
        line += "; ...";
    DebugLogAlways(line + ")");
}
