// debuglog.h — the debug log: technical traces the user can switch on in the log window.
// It lives in memory only and is never written to a file.
#pragma once
#include <QString>
#include <functional>

// The log window installs a sink that shows a line when its check box is on; without a
// sink (tests, early start-up) lines go nowhere unless VYK_DEBUG_LOG is set, which copies
// them to stderr for developers.
using DebugLogSink = std::function<void(const QString &line, bool always)>;
void SetDebugLogSink(DebugLogSink sink);

// A trace shown only while the log is switched on.
void DebugLog(const QString &line);
// A line shown whatever the switch says (the listener's start and stop lines).
void DebugLogAlways(const QString &line);

// Says that a call reached a part of the program that is not built yet, so that it never
// looks as if the work had been done.
void NotBuiltYet(const char *what);
