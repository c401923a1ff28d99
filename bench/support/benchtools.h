// benchtools.h — what the engine and playback benchmarks share: this process's CPU time,
// running a helper program quietly, and printing a figure as a `name value unit` line.
#pragma once
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ctime>
#include <string>

inline double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

// Runs a program to its end with its output discarded (its errors still show); true when
// it ended normally with exit code 0.
inline bool Run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// One figure a line on stdout, flushed so run-all sees it even if a later step fails.
inline void Figure(const std::string &name, double value, const char *unit) {
    std::printf("%s %.4f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}
