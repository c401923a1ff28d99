// rawhttp.h — plain-socket helpers for tests that talk to local servers: a free port, a
// raw GET, and a wait for a condition. Plain sockets keep them independent of the HTTP
// client under test.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace RawHttp {

// A port on 127.0.0.1 that nothing listens on (bound, noted, closed). It comes from below
// the kernel's range for outgoing connections, so a server a test stops and starts again
// on it does not find it taken by some other test's client meanwhile.
inline int ClosedPort() {
    static std::atomic<int> next{20000 + static_cast<int>(::getpid() % 1000) * 12};
    for (int tries = 0; tries < 12000; ++tries) {
        const int port = 20000 + (next++ - 20000) % 12000;
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool free = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        ::close(fd);
        if (free)
            return port;
    }
    return 0;
}

// A whole answer (head and body) to a GET on 127.0.0.1:port, "" when nothing answers.
inline std::string RawGet(int port, const std::string &target, const std::string &extraHeaders = "",
                          int timeoutMs = 2000) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n" + extraHeaders + "\r\n";
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            answer.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    return answer;
}

// Polls the condition until it holds or the time is up; its last answer.
template <typename F> bool WaitFor(F condition, int milliseconds, int stepMs = 20) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
    }
    return condition();
}

} // namespace RawHttp
