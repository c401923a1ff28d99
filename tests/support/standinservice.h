// standinservice.h — a stand-in web service on 127.0.0.1 for tests of the running program:
// it answers every GET with one fixed body on its own thread (so a request made from the
// main thread's nested event loop is answered too) and logs each request line. It stops
// with the object.
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class StandInService {
public:
    explicit StandInService(std::string body) : Body(std::move(body)) {
        Listener = ::socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        ::setsockopt(Listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(Listener, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            ::listen(Listener, 16) != 0 ||
            ::getsockname(Listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            return;
        Port = ntohs(address.sin_port);
        Worker = std::thread([this] { Serve(); });
    }
    ~StandInService() {
        Quit = true;
        if (Worker.joinable())
            Worker.join();
        ::close(Listener);
    }
    StandInService(const StandInService &) = delete;
    StandInService &operator=(const StandInService &) = delete;

    int Port = 0; // 0 when it could not listen
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port); }
    // The request lines so far ("GET /path HTTP/1.1").
    std::vector<std::string> Requests() const {
        std::lock_guard lock(Mutex);
        return Log;
    }

private:
    void Serve() {
        while (!Quit) {
            pollfd wait{Listener, POLLIN, 0};
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int client = ::accept(Listener, nullptr, nullptr);
            if (client < 0)
                continue;
            std::string request;
            char buffer[4096];
            for (int tries = 0; tries < 40 && request.find("\r\n\r\n") == std::string::npos; ++tries) {
                pollfd in{client, POLLIN, 0};
                if (::poll(&in, 1, 50) <= 0)
                    continue;
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                request.append(buffer, static_cast<size_t>(got));
            }
            {
                std::lock_guard lock(Mutex);
                Log.push_back(request.substr(0, request.find("\r\n")));
            }
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                       std::to_string(Body.size()) + "\r\nConnection: close\r\n\r\n" + Body;
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    std::string Body;
    int Listener = -1;
    std::atomic<bool> Quit{false};
    std::thread Worker;
    mutable std::mutex Mutex;
    std::vector<std::string> Log;
};
