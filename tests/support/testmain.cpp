// testmain.cpp — main() of every test program: gtest's, except that a program started with
// VYK_TEST_FORK_SERVER set becomes the fork server of forkserver.h, and main() goes on in
// each child it forks with the arguments of the test the launcher asked for.
#include "support/forkserver.h"
#include "support/forkwarmup.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The server ends this long after its last child ended, so that it outlives one ctest run
// and no more.
constexpr auto kIdleEnd = std::chrono::seconds(20);

int childEnded[2] = {-1, -1};

void NoteChildEnded(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t written = write(childEnded[1], &byte, 1);
    errno = saved;
}

bool ReadFull(int fd, void *into, size_t bytes)
{
    auto *at = static_cast<char *>(into);
    while (bytes > 0) {
        const ssize_t got = read(fd, at, bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        bytes -= static_cast<size_t>(got);
    }
    return true;
}

void WriteFull(int fd, const void *from, size_t bytes)
{
    const auto *at = static_cast<const char *>(from);
    while (bytes > 0) {
        const ssize_t put = send(fd, at, bytes, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return; // the launcher is gone; nobody waits for the answer
        at += put;
        bytes -= static_cast<size_t>(put);
    }
}

struct Request {
    int Streams[3] = {-1, -1, -1};
    std::string Folder;
    std::vector<std::string> Arguments, Environment;
};

bool Receive(int connection, Request &request)
{
    forkserver::Header header;
    iovec part{&header, sizeof header};
    alignas(cmsghdr) char control[CMSG_SPACE(3 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (recvmsg(connection, &message, MSG_CMSG_CLOEXEC | MSG_WAITALL) != sizeof header)
        return false;
    const cmsghdr *descriptors = CMSG_FIRSTHDR(&message);
    if (!descriptors || descriptors->cmsg_type != SCM_RIGHTS || descriptors->cmsg_len != CMSG_LEN(3 * sizeof(int)))
        return false;
    std::memcpy(request.Streams, CMSG_DATA(descriptors), 3 * sizeof(int));
    if (header.PayloadBytes > (64u << 20))
        return false;
    std::string payload(header.PayloadBytes, '\0');
    if (!ReadFull(connection, payload.data(), payload.size()))
        return false;
    std::vector<std::string> strings;
    for (size_t at = 0; at < payload.size();) {
        const size_t end = payload.find('\0', at);
        if (end == std::string::npos)
            return false;
        strings.push_back(payload.substr(at, end - at));
        at = end + 1;
    }
    if (strings.size() < 2)
        return false;
    request.Folder = strings[0];
    const size_t count = std::strtoul(strings[1].c_str(), nullptr, 10);
    if (count < 1 || 2 + count > strings.size())
        return false;
    request.Arguments.assign(strings.begin() + 2, strings.begin() + 2 + static_cast<long>(count));
    request.Environment.assign(strings.begin() + 2 + static_cast<long>(count), strings.end());
    return true;
}

void CloseStreams(const Request &request)
{
    for (int fd : request.Streams)
        if (fd >= 0)
            close(fd);
}

// In the child: becomes the process the launcher would have started. Leaks the strings on
// purpose: argv and the environment must live as long as the process.
void BecomeTest(const Request &request, int &argc, char **&argv)
{
    signal(SIGCHLD, SIG_DFL);
    for (int i = 0; i < 3; ++i)
        dup2(request.Streams[i], i);
    close_range(3, ~0U, 0);
    if (chdir(request.Folder.c_str()) != 0)
        _exit(127);
    clearenv();
    for (const std::string &variable : request.Environment)
        putenv(strdup(variable.c_str()));
    forkwarmup::InChild(request.Environment);
    argc = static_cast<int>(request.Arguments.size());
    argv = new char *[request.Arguments.size() + 1];
    for (size_t i = 0; i < request.Arguments.size(); ++i)
        argv[i] = strdup(request.Arguments[i].c_str());
    argv[request.Arguments.size()] = nullptr;
}

// Serves until idle; returns only in a forked child, with that test's arguments in place.
void ServeForks(const char *name, int &argc, char **&argv)
{
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = forkserver::AbstractName(name);
    if (listener < 0 || path.size() > sizeof address.sun_path)
        _exit(1);
    std::memcpy(address.sun_path, path.data(), path.size());
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), length) != 0 || listen(listener, 128) != 0)
        _exit(0); // another launcher's server took the name first: it serves
    if (pipe2(childEnded, O_CLOEXEC | O_NONBLOCK) != 0)
        _exit(1);
    struct sigaction onChild {};
    onChild.sa_handler = NoteChildEnded;
    onChild.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigaction(SIGCHLD, &onChild, nullptr);
    forkwarmup::BeforeForks();

    std::map<pid_t, int> running; // child → its launcher's connection (-1 once that is gone)
    auto lastEnd = std::chrono::steady_clock::now();
    while (true) {
        std::vector<pollfd> watched{{listener, POLLIN, 0}, {childEnded[0], POLLIN, 0}};
        std::vector<pid_t> watchedChild{0, 0};
        for (const auto &[child, connection] : running)
            if (connection >= 0) {
                watched.push_back({connection, POLLIN | POLLRDHUP, 0});
                watchedChild.push_back(child);
            }
        if (poll(watched.data(), watched.size(), 1000) < 0 && errno != EINTR)
            _exit(1);

        if (watched[1].revents) {
            char drained[64];
            while (read(childEnded[0], drained, sizeof drained) > 0) {
            }
            int status = 0;
            rusage used{};
            pid_t child;
            while ((child = wait4(-1, &status, WNOHANG, &used)) > 0) {
                auto it = running.find(child);
                if (it == running.end())
                    continue;
                if (it->second >= 0) {
                    const auto microseconds = [](const timeval &t) {
                        return int64_t(t.tv_sec) * 1000000 + t.tv_usec;
                    };
                    const forkserver::Ending answer{status, microseconds(used.ru_utime),
                                                    microseconds(used.ru_stime)};
                    WriteFull(it->second, &answer, sizeof answer);
                    close(it->second);
                }
                running.erase(it);
                lastEnd = std::chrono::steady_clock::now();
            }
        }
        // A launcher says nothing after its request: a readable connection is one whose
        // launcher ended (ctest's time-out, a Ctrl-C), and its test ends with it.
        for (size_t i = 2; i < watched.size(); ++i)
            if (watched[i].revents) {
                auto it = running.find(watchedChild[i]);
                if (it == running.end() || it->second < 0)
                    continue; // ended and answered above
                kill(-it->first, SIGKILL);
                close(it->second);
                it->second = -1;
            }
        if (watched[0].revents & POLLIN) {
            const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            timeval patience{10, 0};
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            Request request;
            if (!Receive(connection, request)) {
                CloseStreams(request);
                close(connection);
                continue;
            }
            const pid_t child = fork();
            if (child == 0) {
                setpgid(0, 0);
                BecomeTest(request, argc, argv);
                return;
            }
            CloseStreams(request);
            if (child < 0) {
                close(connection);
                continue;
            }
            setpgid(child, child); // also here, so that a kill of its group cannot come first
            const int32_t started = child;
            WriteFull(connection, &started, sizeof started);
            running[child] = connection;
        }
        if (running.empty() && std::chrono::steady_clock::now() - lastEnd > kIdleEnd) {
            close(listener); // launchers still in the backlog see no answer and start a new server
            _exit(0);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    const char *name = std::getenv(forkserver::kServeVariable);
    if (name)
        ServeForks(name, argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    if (!name)
        return result;
    // A forked test ends without running the destructors of the program's statics and its
    // 180 libraries: the test and its environment's teardown are over, and each page those
    // destructors write is first copied from the server's, which made the ending cost
    // about as much processor time as a short test.
    std::fflush(nullptr);
    _exit(result);
}
