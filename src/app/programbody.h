// programbody.h — the program between the application's creation and its event loop: the
// forms in their order, the main window shown, and the end of the loop once a close really
// goes ahead. main.cpp runs it, and so do the tests that start the program as a user does.
#pragma once
#include <functional>
#include <memory>

class CoreState;
class TForm1;
class SessionEndSignals;

class ProgramBody {
public:
    // core is the run's state and outlives the body; onClosed ends the event loop.
    ProgramBody(CoreState &core, std::function<void()> onClosed);
    ~ProgramBody(); // destroys the forms in the reverse of their creation
    ProgramBody(const ProgramBody &) = delete;
    ProgramBody &operator=(const ProgramBody &) = delete;

    TForm1 &MainWindow() const { return *Main; }

private:
    TForm1 *Main = nullptr;
    // SIGTERM, SIGINT and SIGHUP, and the desktop session's end, run the close without
    // questions; set up before the window shows, so a signal during start-up counts too.
    std::unique_ptr<SessionEndSignals> SessionEnd;
};
