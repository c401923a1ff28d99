#include "rip/childprocess.h"

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

void EndWithThisProcess(QProcess &process) {
    const pid_t player = getpid();
    // Runs in the child between fork and exec: only async-signal-safe calls. The signal
    // follows the death of the thread that started the child, which is the main thread.
    process.setChildProcessModifier([player] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != player) // the player died before the request was in place
            _exit(127);
    });
}
