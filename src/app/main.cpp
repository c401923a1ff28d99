// SPDX-License-Identifier: GPL-3.0-or-later
// The program body: creates the application and the forms and runs the event loop.
#include "app/programbody.h"
#include "core/corestate.h"
#include "core/folders.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The close rules decide when the program ends: a hidden window may keep it alive
    // for a planned recording.
    QApplication::setQuitOnLastWindowClosed(false);
    QStringList arguments = QApplication::arguments();
    const QString startedAs = arguments.isEmpty() ? QString::fromLocal8Bit(argv[0]) : arguments.takeFirst();
    // The run's state outlives every window.
    CoreState core(CommandLine(OwnProgramPath(startedAs), arguments));

    // A close that goes ahead during the start-up (a signal to end) comes before the loop
    // runs, when asking the loop to quit does nothing: the loop is then not entered at all.
    bool closed = false;
    ProgramBody body(core, [&closed] {
        closed = true;
        QApplication::quit();
    });
    if (closed)
        return 0;
    return QApplication::exec();
}
