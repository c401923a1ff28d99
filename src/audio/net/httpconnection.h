// httpconnection.h — one HTTP or ICY request over FFmpeg's tcp:// or tls:// protocol,
// read by hand so that the answer's status line and header lines are kept exactly as
// the server sent them. TLS peers are verified; every wait is bounded by the connect
// or read time-out and by an abort flag.
#pragma once
#include "audio/net/url.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVIOContext;

namespace Audio::Net {

struct NetSettings {
    int ConnectTimeoutMs = 5000;
    int ReadTimeoutMs = 5000;
    std::string CaFile; // empty: the system's trusted certificates
    // Raised by the one who asked for the stream to break off its connect from outside;
    // shared, so that it outlives whichever side lets go first.
    std::shared_ptr<const std::atomic<bool>> Cancel;
};

struct HttpAnswer {
    bool Icy = false; // "ICY 200 OK" rather than an HTTP status line
    int Status = 0;
    std::vector<std::string> Lines; // status line first, then each header line as sent
    int64_t ContentLength = -1;
    bool Chunked = false;
    int MetaInt = 0;
    std::string ContentType;
    std::string Location;

    // The value of the first header `name` (case-insensitive), blanks trimmed.
    std::string Header(const std::string &name) const;
};

class HttpConnection {
public:
    // Connects, sends a GET for `url` (asking for ICY metadata, from byte `offset`) and
    // reads the answer's head. nullptr with `error` set on failure.
    static std::unique_ptr<HttpConnection> Open(const Url &url, uint64_t offset, const NetSettings &settings,
                                                const std::atomic<bool> *abort, std::string *error);
    ~HttpConnection();
    HttpConnection(const HttpConnection &) = delete;
    HttpConnection &operator=(const HttpConnection &) = delete;

    const HttpAnswer &Answer() const { return answer_; }
    // Body bytes with any chunk framing removed: > 0 bytes read, 0 at the end of the body,
    // < 0 when the connection failed, timed out or was aborted.
    int ReadBody(char *buffer, int size);

    static int Interrupt(void *opaque);

private:
    HttpConnection() = default;
    bool Connect(const Url &url, std::string *error);
    bool SendRequest(const Url &url, uint64_t offset);
    bool ReadHead(std::string *error);
    bool ReadLine(std::string &line);
    int ReadRaw(char *buffer, int size);
    void ArmDeadline(int milliseconds);

    NetSettings settings_;
    const std::atomic<bool> *abort_ = nullptr;
    std::atomic<int64_t> deadline_{0}; // steady clock, nanoseconds
    AVIOContext *io_ = nullptr;
    HttpAnswer answer_;
    std::string pending_; // bytes read past what was consumed
    int64_t bodyLeft_ = -1;
    int64_t chunkLeft_ = 0;
    bool bodyEnded_ = false;
};

} // namespace Audio::Net
