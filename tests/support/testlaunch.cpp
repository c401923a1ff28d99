// testlaunch.cpp — vyk-test-launch, the command ctest puts before each test program: it has the
// program's fork server (forkserver.h) run the test, starting that server when none runs, and
// ends as the test ended (its exit code, or the same signal). `vyk-test-launch --reap COMMAND`
// runs a whole test run: it adopts the servers, which outlive the launchers that started
// them, ends them when COMMAND has ended and waits for them, so that they and their tests
// count in the run's processor time and none stays behind.
#include "support/forkserver.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char **environ;

namespace {

[[noreturn]] void RunDirectly(char **command)
{
    execvp(command[0], command);
    std::fprintf(stderr, "vyk-test-launch: cannot run %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
}

// The server's name: one per build of the program (its file, inode and change time), so
// that a rebuilt program never runs its tests in the old one's server.
std::string ServerName(const char *program)
{
    struct stat file {};
    char *real = realpath(program, nullptr);
    if (!real || stat(real, &file) != 0)
        return {};
    std::string key = std::string(real) + "|" + std::to_string(file.st_ino) + "|" + std::to_string(file.st_size) +
                      "|" + std::to_string(file.st_mtim.tv_sec) + "." + std::to_string(file.st_mtim.tv_nsec);
    free(real);
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : key)
        hash = (hash ^ c) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof name, "vyk-test-fork-%u-%016llx", static_cast<unsigned>(getuid()),
                  static_cast<unsigned long long>(hash));
    return name;
}

int Connect(const std::string &name)
{
    const int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = forkserver::AbstractName(name);
    std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path));
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    if (connect(connection, reinterpret_cast<sockaddr *>(&address), length) == 0)
        return connection;
    close(connection);
    return -1;
}

// Starts a server detached from this launcher (a grandchild, its own session, no standard
// streams), so that it outlives this test and ctest waits for nothing of it.
void StartServer(const char *program, const std::string &name)
{
    const pid_t middle = fork();
    if (middle == 0) {
        if (fork() == 0) {
            setsid();
            const int nothing = open("/dev/null", O_RDWR);
            for (int i = 0; i < 3; ++i)
                dup2(nothing, i);
            close_range(3, ~0U, 0);
            setenv(forkserver::kServeVariable, name.c_str(), 1);
            execl(program, program, static_cast<char *>(nullptr));
        }
        _exit(0);
    }
    if (middle > 0)
        waitpid(middle, nullptr, 0);
}

bool SendRequest(int connection, char **command)
{
    std::string payload;
    auto add = [&payload](const char *text) { payload.append(text).push_back('\0'); };
    char *folder = getcwd(nullptr, 0);
    add(folder ? folder : "/");
    free(folder);
    int count = 0;
    while (command[count])
        ++count;
    add(std::to_string(count).c_str());
    for (int i = 0; i < count; ++i)
        add(command[i]);
    for (char **variable = environ; *variable; ++variable)
        add(*variable);

    forkserver::Header header;
    header.PayloadBytes = static_cast<uint32_t>(payload.size());
    iovec part{&header, sizeof header};
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *descriptors = CMSG_FIRSTHDR(&message);
    descriptors->cmsg_level = SOL_SOCKET;
    descriptors->cmsg_type = SCM_RIGHTS;
    descriptors->cmsg_len = CMSG_LEN(3 * sizeof(int));
    // A stream this launcher was started without (CI may close standard input) is none
    // for the test too.
    int streams[3] = {0, 1, 2};
    for (int &stream : streams)
        if (fcntl(stream, F_GETFD) == -1)
            stream = open("/dev/null", O_RDWR | O_CLOEXEC);
    std::memcpy(CMSG_DATA(descriptors), streams, sizeof streams);
    if (sendmsg(connection, &message, MSG_NOSIGNAL) != sizeof header)
        return false;
    for (size_t at = 0; at < payload.size();) {
        const ssize_t put = send(connection, payload.data() + at, payload.size() - at, MSG_NOSIGNAL);
        if (put <= 0)
            return false;
        at += static_cast<size_t>(put);
    }
    return true;
}

bool ReadFull(int connection, void *into, size_t bytes)
{
    size_t done = 0;
    while (done < bytes) {
        const ssize_t got = read(connection, static_cast<char *>(into) + done, bytes - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// With VYK_TEST_COST_LOG naming a file, each test adds a line to it: its user and system
// processor seconds, its program and its gtest filter, so that a run's dearest tests can be
// sorted out of it. One write of one line on a file opened for appending: launchers that
// run side by side do not mix their lines.
void LogCost(char **command, const forkserver::Ending &ending)
{
    const char *log = std::getenv("VYK_TEST_COST_LOG");
    if (!log || !*log)
        return;
    const char *test = "";
    for (char **argument = command + 1; *argument; ++argument)
        if (std::strncmp(*argument, "--gtest_filter=", 15) == 0)
            test = *argument + 15;
    const char *program = std::strrchr(command[0], '/');
    char line[1024];
    const int length =
        std::snprintf(line, sizeof line, "%.3f %.3f %s %s\n", ending.UserMicroseconds / 1e6,
                      ending.SystemMicroseconds / 1e6, program ? program + 1 : command[0], test);
    const int file = length > 0 ? open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
    if (file < 0)
        return;
    [[maybe_unused]] ssize_t written = write(file, line, std::min<size_t>(size_t(length), sizeof line - 1));
    close(file);
}

[[noreturn]] void EndAs(int status)
{
    if (WIFEXITED(status))
        _exit(WEXITSTATUS(status));
    const int ending = WIFSIGNALED(status) ? WTERMSIG(status) : SIGABRT;
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore); // the test's own core, if any, was its to write
    ::signal(ending, SIG_DFL);
    raise(ending);
    _exit(128 + ending);
}

[[noreturn]] void Launch(char **command)
{
    for (char **argument = command + 1; *argument; ++argument)
        if (std::strcmp(*argument, "--gtest_list_tests") == 0)
            RunDirectly(command); // the build's listing of the tests needs no server
    if (std::getenv("VYK_TEST_NO_FORK_SERVER"))
        RunDirectly(command);
    const std::string name = ServerName(command[0]);
    if (name.empty())
        RunDirectly(command);
    // A server that closes as this launcher connects (it was idle) gives no child id: start
    // another and ask again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int connection = Connect(name);
        if (connection < 0) {
            StartServer(command[0], name);
            for (int wait = 0; connection < 0 && wait < 3000; ++wait) {
                usleep(wait < 100 ? 2000 : 20000);
                connection = Connect(name);
            }
        }
        int32_t child = 0;
        if (connection < 0 || !SendRequest(connection, command) ||
            !ReadFull(connection, &child, sizeof child)) {
            if (connection >= 0)
                close(connection);
            continue;
        }
        forkserver::Ending ending;
        if (!ReadFull(connection, &ending, sizeof ending)) {
            std::fprintf(stderr, "vyk-test-launch: the fork server of %s ended during the test\n", command[0]);
            _exit(1);
        }
        LogCost(command, ending);
        EndAs(ending.Status);
    }
    std::fprintf(stderr, "vyk-test-launch: no fork server for %s; running it directly\n", command[0]);
    RunDirectly(command);
}

// The processes whose parent is this one: the servers it adopted.
std::vector<pid_t> Adopted()
{
    std::vector<pid_t> children;
    DIR *processes = opendir("/proc");
    if (!processes)
        return children;
    const pid_t self = getpid();
    while (const dirent *entry = readdir(processes)) {
        const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
        FILE *stat = std::fopen(path, "r");
        if (!stat)
            continue;
        int parent = 0;
        // pid (comm) state ppid: comm may hold spaces, so read from the last ')'.
        char line[1024] = {};
        if (std::fgets(line, sizeof line, stat)) {
            const char *close = std::strrchr(line, ')');
            if (close)
                std::sscanf(close + 1, " %*c %d", &parent);
        }
        std::fclose(stat);
        if (parent == self)
            children.push_back(pid);
    }
    closedir(processes);
    return children;
}

[[noreturn]] void Reap(char **command)
{
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t run = fork();
    if (run == 0)
        RunDirectly(command);
    int status = 0;
    if (run < 0 || waitpid(run, &status, 0) != run)
        _exit(127);
    for (pid_t server : Adopted())
        kill(server, SIGTERM);
    while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
    }
    EndAs(status);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--reap") == 0)
        Reap(argv + 2);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vyk-test-launch PROGRAM [ARGUMENTS...] | --reap COMMAND [ARGUMENTS...]\n");
        return 2;
    }
    Launch(argv + 1);
}
