// schedulepath.h — where the plan of scheduled recordings lives: always in the
// configuration folder the run uses, not in the radio folder a settings file may name.
#pragma once
#include <QString>

// Fixed once at start by the main window's create handler.
void SetScheduleFile(const QString &path);
// The plan's file; before it is fixed (a part tested on its own) the one in radioDir.
QString ScheduleFile(const QString &radioDir);
