#include "core/debuglog.h"

#include <QReadWriteLock>
#include <cstdio>

namespace {
// Held for reading while a line is handed to the sink, so that replacing the sink waits
// for every call in flight: the window that installed it may be freed right after. Recursive,
// since a sink may log in turn.
QReadWriteLock sinkLock(QReadWriteLock::Recursive);
DebugLogSink currentSink;

void Emit(const QString &line, bool always)
{
    {
        QReadLocker lock(&sinkLock);
        if (currentSink)
            currentSink(line, always);
    }
    if (qEnvironmentVariableIsSet("VYK_DEBUG_LOG"))
        std::fprintf(stderr, "vyk: %s\n", line.toUtf8().constData());
}
} // namespace

void SetDebugLogSink(DebugLogSink sink)
{
    QWriteLocker lock(&sinkLock);
    currentSink = std::move(sink);
}

void DebugLog(const QString &line) { Emit(line, false); }
void DebugLogAlways(const QString &line) { Emit(line, true); }

void NotBuiltYet(const char *what) { DebugLog(QString("Not built yet: %1").arg(what)); }
