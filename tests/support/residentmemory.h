// residentmemory.h — the resident memory of this test process (VmRSS of /proc/self/status),
// for tests that a download keeps its body on disk rather than in memory.
#pragma once
#include <QByteArray>
#include <QFile>
#include <cstdint>

inline int64_t ResidentKiB() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
