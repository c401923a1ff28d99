/*
 * Reads a radio folder file whole within a size cap, replaces one through the safe writer, and
 * sums up damaged entries or overlong fields in a single debug-log line. Failures come back as an
 * empty optional or false. Both log functions stay silent for an empty list and quote their
 * reasons through FirstReasons.
 */
#include "online/radiofileio.h"

#include "core/debuglog.h"
#include "core/safefile.h"

#include <QFile>
#include <QFileInfo>

std::optional<QByteArray> ReadRadioFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > kMaxRadioFileBytes) {
        DebugLogAlways(
            QString("%1: %2 bytes is too large to be read").arg(QFileInfo(path).fileName()).arg(file.size()));
        return std::nullopt;
    }
    // Asking for one byte more than the cap bounds the memory used and still tells a file of
    // exactly 16 MiB, which is accepted, from a longer one.
    QByteArray bytes = file.read(kMaxRadioFileBytes + 1);
    if (bytes.size() > kMaxRadioFileBytes) // grew while we looked
        return std::nullopt;
    return bytes;
}

bool ReplaceRadioFile(const QString &path, const QByteArray &bytes) {
    if (WriteFileSafely(path, bytes))
        return true;
    DebugLogAlways(QString("Could not write %1").arg(path));
    return false;
}

namespace {
// At most a few of the reasons, so one damaged file cannot flood the log.
QString FirstReasons(const QStringList &reasons) {
    constexpr int kShown = 3;
    // Five reasons read "a; b; c; ...", while exactly three get no trailing dots.
    return reasons.mid(0, kShown).join("; ") + (reasons.size() > kShown ? "; ..." : "");
}
} // namespace

void LogSkippedEntries(const QString &fileName, const QStringList &reasons) {
    if (reasons.isEmpty())
        return;
    // The count covers all reasons, not just the quoted ones.
    DebugLogAlways(QString("%1: %2 entr%3 left out (%4)")
                       .arg(fileName)
                       .arg(reasons.size())
                       .arg(reasons.size() == 1 ? "y" : "ies")
                       .arg(FirstReasons(reasons)));
}

void LogShortenedFields(const QString &fileName, const QStringList &notes) {
    if (notes.isEmpty())
        return;
    DebugLogAlways(QString("%1: %2 overlong field%3 (%4)")
                       .arg(fileName)
                       .arg(notes.size())
                       .arg(notes.size() == 1 ? "" : "s")
                       .arg(FirstReasons(notes)));
}
