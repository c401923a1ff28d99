/*
 * Builds the forms, shows the main window and leads every outside request to end into its
 * EndSession. A signal takes a detour: the handler writes one byte to a socket pair, a notifier
 * wakes in the event loop, and only there does the callback run. The callbacks hold a plain
 * pointer to the main form, so the signal object has to go before the forms do.
 */
#include "app/programbody.h"

#include "app/createforms.h"
#include "app/form1.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};
// At file scope because a signal handler gets no context argument. -1 means there is nowhere to
// write, and the handler then does nothing.
int signalWriteEnd = -1;

// The only work done inside the handler: one byte into the pipe, which is async-signal-safe.
// The main thread reads it in the event loop and ends the session there.
extern "C" void OnEndSignal(int signal) {
    // write() may change errno, and the code that was interrupted may be about to read it.
    const int savedErrno = errno;
    const char byte = static_cast<char>(signal);
    if (signalWriteEnd >= 0)
        [[maybe_unused]] ssize_t written = ::write(signalWriteEnd, &byte, 1);
    errno = savedErrno;
}
} // namespace

class SessionEndSignals {
public:
    explicit SessionEndSignals(std::function<void()> endSession) : EndSession(std::move(endSession)) {
        // Non-blocking at both ends: the handler cannot hang on a full buffer, and the draining
        // loop stops once the buffer is empty. If no pair can be made, no handler is installed and
        // the signals keep their earlier effect.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, Pipe.data()) != 0)
            return;
        signalWriteEnd = Pipe[1];
        Notifier = std::make_unique<QSocketNotifier>(Pipe[0], QSocketNotifier::Read);
        QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] {
            char bytes[16];
            // Signals that arrived together are drained in one go and lead to one EndSession call.
            while (::read(Pipe[0], bytes, sizeof bytes) > 0) {
            }
            if (EndSession)
                EndSession();
        });
        struct sigaction action {};
        action.sa_handler = OnEndSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < kEndSignals.size(); ++i)
            Installed[i] = ::sigaction(kEndSignals[i], &action, &Previous[i]) == 0;
    }
    // The old handlers come back first, so that none of ours writes to a closed descriptor. The
    // notifier goes before the descriptor it watches.
    ~SessionEndSignals() {
        for (std::size_t i = 0; i < kEndSignals.size(); ++i)
            if (Installed[i])
                ::sigaction(kEndSignals[i], &Previous[i], nullptr);
        signalWriteEnd = -1;
        Notifier.reset();
        for (int fd : Pipe)
            if (fd >= 0)
                ::close(fd);
    }
    SessionEndSignals(const SessionEndSignals &) = delete;
    SessionEndSignals &operator=(const SessionEndSignals &) = delete;

private:
    std::function<void()> EndSession;
    std::array<int, 2> Pipe{-1, -1};
    std::unique_ptr<QSocketNotifier> Notifier;
    std::array<struct sigaction, 3> Previous{};
    // Marks the signals whose handler was really replaced; for the others Previous holds nothing
    // to restore.
    std::array<bool, 3> Installed{};
};

ProgramBody::ProgramBody(CoreState &core, std::function<void()> onClosed) : Main(CreateForms(core)) {
    // Set before the signal handlers exist and before the window shows, so a close during start-up
    // already finds it.
    Main->OnClosed = std::move(onClosed);
    TForm1 *main = Main;
    SessionEnd = std::make_unique<SessionEndSignals>([main] { main->EndSession(); });
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The session manager asks for the data first and ends the program afterwards
        // (usually with a signal); a quit from elsewhere still writes the files.
        QObject::connect(gui, &QGuiApplication::commitDataRequest, Main,
                         [main](QSessionManager &) { main->SaveSession(); });
        // Main is the context object, so Qt drops the connection with the form and the lambda
        // cannot run on a destroyed one.
        QObject::connect(gui, &QCoreApplication::aboutToQuit, Main, [main] { main->EndSession(); });
    }
    Main->show();
}

ProgramBody::~ProgramBody() {
    SessionEnd.reset();
    DestroyForms();
}
