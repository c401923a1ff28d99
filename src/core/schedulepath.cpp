/*
 * Holds one path for the whole process; while it is empty, ScheduleFile appends "schedule"
 * directly to radioDir, which must therefore end in "/".
 */
#include "core/schedulepath.h"

namespace {
QString scheduleFile;
}

void SetScheduleFile(const QString &path) { scheduleFile = path; }

QString ScheduleFile(const QString &radioDir) { return scheduleFile.isEmpty() ? radioDir + "schedule" : scheduleFile; }
