// netserver.h — a scripted HTTP/ICY server on 127.0.0.1 for the network stream tests:
// each connection runs the test's handler on its own thread, which writes exact bytes,
// stalls or closes where the case needs it. Plain sockets keep it independent of the
// client under test.
#pragma once
#include "support/rawhttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace NetFixture {

// Listens on a loopback port and serves each accepted client on a worker thread, which reads the
// request head, records it and passes a Connection to the handler for writing the answer. The
// accept loop, the workers and the Connections share one atomic stop flag, which they look at
// between short waits, so a stalled handler that waits through Connection ends soon after Stop. A
// mutex guards the worker list and the recorded heads, which tests read while workers may still
// add to them.
class Connection {
public:
    // Borrows both: Serve closes the descriptor after the handler returns, and the flag belongs to
    // the server, so a handler must not keep the Connection.
    Connection(int fd, const std::atomic<bool> &stopping) : fd_(fd), stopping_(stopping) {}
    bool Send(const std::string &bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a client
            // that has gone into an error return; SIGPIPE would end the test program.
            ssize_t put = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            done += static_cast<size_t>(put);
        }
        return true;
    }
    // Sleeps, but wakes when the server stops; false then.
    bool Wait(int milliseconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            if (stopping_)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return !stopping_;
    }
    // Sends `bytes` in blocks of `block` bytes, `pauseMs` apart (a paced stream).
    bool SendPaced(const std::string &bytes, size_t block, int pauseMs) {
        // `block` must be above zero or `at` stands still. Ten bytes in blocks of 4 go out as 4, 4
        // and 2, with a pause after the last block as well.
        for (size_t at = 0; at < bytes.size(); at += block) {
            if (!Send(bytes.substr(at, block)))
                return false;
            if (pauseMs > 0 && !Wait(pauseMs))
                return false;
        }
        return true;
    }

private:
    int fd_;
    const std::atomic<bool> &stopping_;
};

class ScriptServer {
public:
    // The handler gets the request's target (path and query) and its whole head.
    using Handler = std::function<void(const std::string &target, const std::string &head, Connection &)>;

    explicit ScriptServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, so the system picks a free one, and getsockname reads it back below.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(listener_, 16);
        // Started last, when the socket listens and the members declared after acceptor_ are
        // constructed too.
        acceptor_ = std::thread([this] { Accept(); });
    }
    ~ScriptServer() { Stop(); }

    int Port() const { return port_; }
    std::string Url(const std::string &target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Ends every connection (a closed server) and waits for the handlers.
    void Stop() {
        // The exchange lets one call do the work; a later one, such as the destructor's after an
        // explicit Stop, returns at once.
        if (stopping_.exchange(true))
            return;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // The acceptor goes first: once it has ended, no new worker can join the list.
        acceptor_.join();
        std::list<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            // The list is taken out under the lock but joined without it, since Serve needs the
            // same mutex to record its request and would otherwise deadlock with the join.
            workers.swap(workers_);
        }
        for (auto &worker : workers)
            worker.join();
    }

private:
    void Accept() {
        while (!stopping_) {
            pollfd wait{listener_, POLLIN, 0};
            // The 50 ms limit brings the loop back to the stop flag when no client comes.
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::lock_guard lock(mutex_);
            workers_.emplace_back([this, fd] { Serve(fd); });
        }
    }
    void Serve(int fd) {
        std::string head;
        char buffer[1024];
        // The head can arrive in pieces, so it is gathered up to the blank line, or until it
        // reaches 64 KiB.
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
            pollfd wait{fd, POLLIN, 0};
            if (stopping_ || ::poll(&wait, 1, 50) < 0)
                break;
            if (!(wait.revents & POLLIN))
                continue;
            ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            head.append(buffer, static_cast<size_t>(got));
        }
        size_t space = head.find(' ');
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so 2 characters from 4 give "/a". With
        // no space at all, space + 1 wraps to 0 and the target is the whole head, empty if nothing
        // came.
        std::string target = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(head);
        }
        Connection connection(fd, stopping_);
        // The handler also runs when the head was cut short, and its return closes the connection.
        handler_(target, head, connection);
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::list<std::thread> workers_;
    std::vector<std::string> requests_;
};

using RawHttp::ClosedPort;
using RawHttp::RawGet;

} // namespace NetFixture
