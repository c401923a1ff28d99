// httpget.h — a small blocking HTTP/1.0 GET on plain sockets, bounded by a deadline, for
// the CD database look-ups (the engine carries no network framework of its own).
#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace Audio {

struct HttpReply {
    int Status = 0;
    std::string Body;
};

// nullopt when the host cannot be reached, the answer is not complete within `timeoutMs`
// (connecting included), is larger than `maxBytes`, or is not HTTP.
std::optional<HttpReply> HttpGet(const std::string &host, int port, const std::string &target, int timeoutMs,
                                 size_t maxBytes = 1 << 20);

} // namespace Audio
