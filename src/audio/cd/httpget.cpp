/*
 * Fetches one resource over a fresh TCP connection. HttpGet checks its arguments, resolves the
 * host and tries the addresses in turn; on the first that connects it sends the request, collects
 * bytes until the server closes, and has ParseReply split them into status and body. Connecting,
 * sending and receiving wait through WaitFor against one shared deadline, so time spent on one
 * step is gone for the next. Failures come back as nullopt, without a reason.
 */
#include "audio/cd/httpget.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Audio {
namespace {
using Clock = std::chrono::steady_clock;

// Owns the descriptor and closes it on every way out of HttpGet's loop. Copying is barred because
// two owners would close it twice; a negative descriptor is allowed and left alone.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket &) = delete;
    Socket &operator=(const Socket &) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

struct AddrInfoFree {
    void operator()(addrinfo *info) const { freeaddrinfo(info); }
};

// Stops at 0, since poll takes a negative timeout as waiting without limit.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool WaitFor(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        int ready = ::poll(&entry, 1, MsLeft(deadline));
        // Also true for an error or a hang-up; the socket call that follows finds out which.
        if (ready > 0)
            return true;
        // After a signal the time left is worked out again, so interruptions don't lengthen the
        // wait.
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool Connect(const Socket &socket, const addrinfo *address, Clock::time_point deadline) {
    // Non-blocking, so that connect returns at once and the waiting is done in WaitFor; the later
    // sends and receives rely on the same mode.
    int flags = ::fcntl(socket.Fd(), F_GETFL, 0);
    if (flags < 0 || ::fcntl(socket.Fd(), F_SETFL, flags | O_NONBLOCK) < 0)
        return false;
    if (::connect(socket.Fd(), address->ai_addr, address->ai_addrlen) == 0)
        return true;
    if (errno != EINPROGRESS || !WaitFor(socket.Fd(), POLLOUT, deadline))
        return false;
    // A failed connect makes the socket writable too, so only SO_ERROR tells whether it succeeded.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(socket.Fd(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

bool SendAll(const Socket &socket, const std::string &data, Clock::time_point deadline) {
    for (size_t sent = 0; sent < data.size();) {
        if (!WaitFor(socket.Fd(), POLLOUT, deadline))
            return false;
        // Without MSG_NOSIGNAL, a connection closed by the peer would raise SIGPIPE, which by
        // default ends the process.
        ssize_t n = ::send(socket.Fd(), data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            sent += static_cast<size_t>(n);
    }
    return true;
}

// Reads until the server closes the connection (HTTP/1.0 without keep-alive).
bool ReceiveAll(const Socket &socket, std::string *data, size_t maxBytes, Clock::time_point deadline) {
    char buffer[4096];
    for (;;) {
        if (!WaitFor(socket.Fd(), POLLIN, deadline))
            return false;
        ssize_t n = ::recv(socket.Fd(), buffer, sizeof buffer, 0);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR)
                continue;
            return false;
        }
        data->append(buffer, static_cast<size_t>(n));
        // Headers count towards the limit too, and it is tested after the append, so up to one
        // buffer more may be held before giving up.
        if (data->size() > maxBytes)
            return false;
    }
}

std::string Lower(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::optional<HttpReply> ParseReply(const std::string &raw) {
    const size_t headerEnd = raw.find("\r\n\r\n");
    if (raw.compare(0, 5, "HTTP/") != 0 || headerEnd == std::string::npos)
        return std::nullopt;
    const size_t space = raw.find(' ');
    // The three status digits must lie within the header: in "HTTP/1.0 200" the space is at 8, the
    // digits at 9 to 11, and the header may end at 12 at the earliest.
    if (space == std::string::npos || space + 4 > headerEnd)
        return std::nullopt;
    HttpReply reply;
    for (size_t i = space + 1; i < space + 4; ++i) {
        if (raw[i] < '0' || raw[i] > '9')
            return std::nullopt;
        reply.Status = reply.Status * 10 + (raw[i] - '0');
    }
    reply.Body = raw.substr(headerEnd + 4);
    // A Content-Length shorter than what came is a server that sent more than it meant;
    // a longer one is a connection cut short.
    const std::string headers = Lower(raw.substr(0, headerEnd + 2));
    // The leading line break ties the match to the start of a header line, and its 17 characters
    // are what the next step skips.
    const size_t field = headers.find("\r\ncontent-length:");
    if (field != std::string::npos) {
        const size_t start = headers.find_first_not_of(' ', field + 17);
        const size_t end = headers.find("\r\n", field + 2);
        const std::string digits = start < end ? headers.substr(start, end - start) : "";
        // Twelve digits at most keep stoull from overflowing, which would throw.
        if (digits.empty() || digits.size() > 12 ||
            digits.find_first_not_of("0123456789 ") != std::string::npos)
            return std::nullopt;
        const size_t length = std::stoull(digits);
        if (length > reply.Body.size())
            return std::nullopt;
        reply.Body.resize(length);
    }
    return reply;
}

// The cast keeps bytes from 0x80 up from counting as negative, and so as control characters, where
// char is signed.
bool SafeHeaderText(const std::string &text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            return false;
    return !text.empty();
}
} // namespace

std::optional<HttpReply> HttpGet(const std::string &host, int port, const std::string &target, int timeoutMs,
                                 size_t maxBytes) {
    // The host and target go into the request line: nothing that could end it early.
    if (!SafeHeaderText(host) || !SafeHeaderText(target) || target[0] != '/' || port <= 0 || port > 65535 ||
        timeoutMs <= 0)
        return std::nullopt;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return std::nullopt;
    std::unique_ptr<addrinfo, AddrInfoFree> addresses(found);

    std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + host;
    if (port != 80)
        request += ":" + std::to_string(port);
    request += "\r\nUser-Agent: VYK-Music-Player\r\nAccept: */*\r\nConnection: close\r\n\r\n";

    for (const addrinfo *address = addresses.get(); address; address = address->ai_next) {
        Socket socket(::socket(address->ai_family, address->ai_socktype, address->ai_protocol));
        // Only a failed connect moves on to the next address; once connected, a failure ends the
        // whole call.
        if (socket.Fd() < 0 || !Connect(socket, address, deadline))
            continue;
        std::string raw;
        if (!SendAll(socket, request, deadline) || !ReceiveAll(socket, &raw, maxBytes, deadline))
            return std::nullopt;
        return ParseReply(raw);
    }
    return std::nullopt;
}

} // namespace Audio
