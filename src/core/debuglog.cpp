#include "core/debuglog.h"

#include <QMutex>
#include <cstdio>

namespace {
QMutex sinkMutex;
DebugLogSink currentSink;

void Emit(const QString &line, bool always)
{
    DebugLogSink sink;
    {
        QMutexLocker lock(&sinkMutex);
        sink = currentSink;
    }
    if (sink)
        sink(line, always);
    if (qEnvironmentVariableIsSet("VYK_DEBUG_LOG"))
        std::fprintf(stderr, "vyk: %s\n", line.toUtf8().constData());
}
} // namespace

void SetDebugLogSink(DebugLogSink sink)
{
    QMutexLocker lock(&sinkMutex);
    currentSink = std::move(sink);
}

void DebugLog(const QString &line) { Emit(line, false); }
void DebugLogAlways(const QString &line) { Emit(line, true); }

void NotBuiltYet(const char *what) { DebugLog(QString("Not built yet: %1").arg(what)); }
