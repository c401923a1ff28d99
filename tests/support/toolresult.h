// toolresult.h — what an outside program that a test ran left: its exit code and output.
#pragma once
#include <QByteArray>

struct ToolResult {
    int ExitCode = -1; // -1 when it did not start, crashed or ran out of time
    QByteArray Out, Err;
    bool Ok() const { return ExitCode == 0; }
};
