// cddb_stub.h — a CD database server on 127.0.0.1 for the tests: it answers each HTTP
// request with what the test gives for the decoded cddbp command.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace CddbFixture {

// Answers each HTTP request with what `respond` gives for the decoded cddbp command;
// an empty reply holds the connection open without answering until the stub stops.
class CddbStub {
public:
    using Responder = std::function<std::string(const std::string &command)>;
    // Binding to port 0 lets the kernel pick a free loopback port, which getsockname then reads
    // back. When a step fails the constructor returns early: Port() stays 0 and no thread runs.
    explicit CddbStub(Responder respond) : respond_(std::move(respond)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~CddbStub() {
        // The flag goes first so that Serve leaves its loops, then the join, and the listener is
        // closed last because the thread polls it until it ends.
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (listener_ >= 0)
            ::close(listener_);
    }
    int Port() const { return port_; }
    std::string Server() const { return "127.0.0.1:" + std::to_string(port_) + "/~cddb/cddb.cgi"; }
    std::vector<std::string> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Waits in slices of 20 ms so that a stop is noticed soon. A closed connection also counts as
    // readable; the recv after it then returns 0 or an error.
    bool WaitReadable(int fd) {
        while (!stop_) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, 20) > 0)
                return true;
        }
        return false;
    }
    // Undoes URL encoding: "a+b%20c" becomes "a b c". A "%" without two characters after it is
    // copied as it stands.
    static std::string Decode(const std::string &text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+')
                out += ' ';
            else if (text[i] == '%' && i + 2 < text.size())
                out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)), i += 2;
            else
                out += text[i];
        }
        return out;
    }
    void Serve() {
        while (WaitReadable(listener_)) {
            int client = ::accept(listener_, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char buffer[1024];
            // The headers may arrive in several pieces, so they are gathered up to the blank line
            // that ends them.
            while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(client)) {
                ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(n));
            }
            const std::string line = request.substr(0, request.find("\r\n"));
            {
                // The request is recorded before the reply goes out, so a test that has its answer
                // finds the request in Requests().
                std::lock_guard lock(mutex_);
                requests_.push_back(line);
            }
            // The command ends at the next parameter or at the space before the HTTP version: "GET
            // /x?cmd=a+b&c=1 HTTP/1.0" gives "a b".
            const size_t cmd = line.find("cmd="), end = line.find_first_of("& ", cmd);
            const std::string command =
                cmd == std::string::npos ? "" : Decode(line.substr(cmd + 4, end - cmd - 4));
            // The responder runs on the server thread, so whatever it captures must outlive the
            // stub and be fit for use from there.
            const std::string reply = respond_(command);
            // Clients are served one at a time: while this one is held, later connections wait in
            // the listen queue.
            if (reply.empty())
                while (WaitReadable(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
                }
            else
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    Responder respond_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> requests_;
};

inline std::string Http(const std::string &body, const std::string &status = "200 OK") {
    return "HTTP/1.0 " + status +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
           body;
}

} // namespace CddbFixture
