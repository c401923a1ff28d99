/*
 * Sends one GET over FFmpeg's byte I/O and parses the answer here, so that the caller gets the
 * status, the header lines and the body without its chunk framing. Open connects, sends and reads
 * the head in that order, and gives out a connection only when all three worked; ReadBody then
 * delivers the body. Line reads fetch whole blocks and leave what follows the line in pending_,
 * which has to be used up before the socket is read again. One deadline, moved on as steps begin,
 * and the abort flags end blocking calls through Interrupt.
 */
#include "audio/net/httpconnection.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/base64.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

namespace Audio::Net {
namespace {
constexpr size_t kMaxLine = 8192;
constexpr int kMaxHeaderLines = 200;

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string Trim(const std::string &text) {
    size_t a = text.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    size_t b = text.find_last_not_of(" \t");
    return text.substr(a, b - a + 1);
}

// Parses a whole decimal number of at most 18 digits; -1 otherwise.
int64_t ParseCount(const std::string &text, int base = 10) {
    // Fifteen characters keep even a base 16 value below 2^60, so the sum cannot overflow. Signs
    // and blanks are refused like other non-digits.
    if (text.empty() || text.size() > 15)
        return -1;
    int64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
            digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        else
            return -1;
        value = value * base + digit;
    }
    return value;
}

std::string PercentDecoded(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An escape needs both hex digits, otherwise the '%' stays as it is: "p%40" gives "p@",
        // while "p%4" is left unchanged.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
} // namespace

std::string HttpAnswer::Header(const std::string &name) const {
    std::string wanted = Lower(name);
    for (size_t i = 1; i < Lines.size(); ++i) {
        size_t colon = Lines[i].find(':');
        if (colon != std::string::npos && Lower(Trim(Lines[i].substr(0, colon))) == wanted)
            return Trim(Lines[i].substr(colon + 1));
    }
    return {};
}

// FFmpeg polls this while a call blocks, and a non-zero result makes that call fail. `opaque` is
// the connection handed over in Connect, so the object must stay at its address while io_ is open.
int HttpConnection::Interrupt(void *opaque) {
    auto *self = static_cast<HttpConnection *>(opaque);
    if ((self->abort_ && self->abort_->load()) || (self->settings_.Cancel && self->settings_.Cancel->load()))
        return 1;
    return NowNs() > self->deadline_.load() ? 1 : 0;
}

void HttpConnection::ArmDeadline(int milliseconds) {
    // Widened before the multiplication, since 3000 ms is already 3,000,000,000 ns, more than a
    // 32-bit int holds. Zero or less counts as 1 ms.
    deadline_.store(NowNs() + static_cast<int64_t>(std::max(milliseconds, 1)) * 1000000);
}

std::unique_ptr<HttpConnection> HttpConnection::Open(const Url &url, uint64_t offset,
                                                     const NetSettings &settings,
                                                     const std::atomic<bool> *abort, std::string *error) {
    std::unique_ptr<HttpConnection> connection(new HttpConnection());
    connection->settings_ = settings;
    connection->abort_ = abort;
    // On a failed step the destructor closes whatever was opened. A status such as 302 or 404 is
    // not a failure here: the caller gets the connection and has to look at the answer.
    if (!connection->Connect(url, error))
        return nullptr;
    if (!connection->SendRequest(url, offset)) {
        *error = "the request could not be sent";
        return nullptr;
    }
    if (!connection->ReadHead(error))
        return nullptr;
    return connection;
}

HttpConnection::~HttpConnection() {
    avio_closep(&io_);
}

bool HttpConnection::Connect(const Url &url, std::string *error) {
    // An IPv6 address needs brackets, or its colons would run into the port.
    std::string host = url.Host.find(':') != std::string::npos ? "[" + url.Host + "]" : url.Host;
    std::string address =
        std::string(url.Https ? "tls://" : "tcp://") + host + ":" + std::to_string(url.Port);
    AVDictionary *options = nullptr;
    // tls runs on top of tcp, so both have to be on the list.
    av_dict_set(&options, "protocol_whitelist", "http,https,tcp,tls", 0);
    if (url.Https) {
        // FFmpeg does not verify TLS peers unless told to.
        av_dict_set(&options, "tls_verify", "1", 0);
        av_dict_set(&options, "verifyhost", url.Host.c_str(), 0);
        if (!settings_.CaFile.empty())
            av_dict_set(&options, "ca_file", settings_.CaFile.c_str(), 0);
    }
    AVIOInterruptCB interrupt{&HttpConnection::Interrupt, this};
    ArmDeadline(settings_.ConnectTimeoutMs);
    int rc = avio_open2(&io_, address.c_str(), AVIO_FLAG_READ_WRITE, &interrupt, &options);
    av_dict_free(&options);
    if (rc < 0) {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, text, sizeof text);
        *error = "cannot connect to " + url.HostHeader() + ": " + text;
        io_ = nullptr;
        return false;
    }
    return true;
}

bool HttpConnection::SendRequest(const Url &url, uint64_t offset) {
    std::string request = "GET " + url.Target + " HTTP/1.1\r\n";
    request += "Host: " + url.HostHeader() + "\r\n";
    request += "User-Agent: VYK Music Player\r\n";
    request += "Accept: */*\r\n";
    request += "Icy-MetaData: 1\r\n";
    // At offset 0 no range is asked for; at 5000 the header says "bytes=5000-", from there to the
    // end.
    if (offset > 0)
        request += "Range: bytes=" + std::to_string(offset) + "-\r\n";
    if (!url.UserInfo.empty()) {
        std::string credentials = PercentDecoded(url.UserInfo);
        // The size macro counts the closing NUL: 9 bytes of credentials give 13, cut below to the
        // 12 characters of text.
        std::string encoded(AV_BASE64_SIZE(credentials.size()), '\0');
        av_base64_encode(encoded.data(), static_cast<int>(encoded.size()),
                         reinterpret_cast<const uint8_t *>(credentials.data()),
                         static_cast<int>(credentials.size()));
        encoded.resize(std::strlen(encoded.c_str()));
        request += "Authorization: Basic " + encoded + "\r\n";
    }
    request += "Connection: close\r\n\r\n";
    ArmDeadline(settings_.ReadTimeoutMs);
    // avio_write returns nothing; a failure shows in io_->error once the flush has pushed the
    // request out.
    avio_write(io_, reinterpret_cast<const unsigned char *>(request.data()),
               static_cast<int>(request.size()));
    avio_flush(io_);
    return io_->error == 0;
}

int HttpConnection::ReadRaw(char *buffer, int size) {
    // Bytes that came in along with a line are older than those on the socket and must go first,
    // even if they are fewer than asked for.
    if (!pending_.empty()) {
        int take = std::min(size, static_cast<int>(pending_.size()));
        std::memcpy(buffer, pending_.data(), static_cast<size_t>(take));
        pending_.erase(0, static_cast<size_t>(take));
        return take;
    }
    // Each read from the socket gets its own time-out, so a long stream may run on as long as
    // bytes keep coming.
    ArmDeadline(settings_.ReadTimeoutMs);
    int rc = avio_read_partial(io_, reinterpret_cast<unsigned char *>(buffer), size);
    if (rc == 0 || rc == AVERROR_EOF)
        return 0;
    return rc;
}

bool HttpConnection::ReadLine(std::string &line) {
    line.clear();
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            if (end > kMaxLine)
                return false;
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        // Bounds what is stored for a peer that never ends its line.
        if (pending_.size() > kMaxLine)
            return false;
        // No new deadline here: the head must be complete within the time-out counted from
        // the request (and a chunk line within the one armed for it), so a
        // server that drips its answer a byte at a time cannot hold the reader for ever.
        char buffer[4096];
        int rc = avio_read_partial(io_, reinterpret_cast<unsigned char *>(buffer), sizeof buffer);
        if (rc <= 0)
            return false;
        pending_.append(buffer, static_cast<size_t>(rc));
    }
}

bool HttpConnection::ReadHead(std::string *error) {
    std::string line;
    if (!ReadLine(line)) {
        *error = "no answer";
        return false;
    }
    std::string status;
    // Some stream servers answer "ICY 200 OK" with no HTTP version: the code then starts at 4, and
    // at 9 after "HTTP/1.1 ".
    if (line.rfind("ICY ", 0) == 0) {
        answer_.Icy = true;
        status = line.substr(4, 3);
    } else if (line.rfind("HTTP/1.", 0) == 0 && line.size() >= 12 && line[8] == ' ') {
        status = line.substr(9, 3);
    } else {
        *error = "not an HTTP answer";
        return false;
    }
    answer_.Status = static_cast<int>(ParseCount(status));
    if (answer_.Status < 100) {
        *error = "a malformed status line";
        return false;
    }
    answer_.Lines.push_back(line);
    for (;;) {
        if (!ReadLine(line)) {
            *error = "the answer's head was cut off";
            return false;
        }
        if (line.empty())
            break;
        // The status line is in the count, so 200 header lines pass and the next one fails.
        if (static_cast<int>(answer_.Lines.size()) > kMaxHeaderLines) {
            *error = "too many header lines";
            return false;
        }
        answer_.Lines.push_back(line);
    }
    answer_.ContentLength = ParseCount(answer_.Header("Content-Length"));
    answer_.Chunked = Lower(answer_.Header("Transfer-Encoding")).find("chunked") != std::string::npos;
    int64_t metaInt = ParseCount(answer_.Header("icy-metaint"));
    // 0 stands for no interleaved metadata; an interval above 1048576 is treated the same way.
    answer_.MetaInt = metaInt > 0 && metaInt <= (1 << 20) ? static_cast<int>(metaInt) : 0;
    answer_.ContentType = answer_.Header("Content-Type");
    if (answer_.ContentType.empty())
        answer_.ContentType = answer_.Header("content-type");
    answer_.Location = answer_.Header("Location");
    // Chunk sizes measure the body even where a Content-Length was sent too.
    if (answer_.Chunked)
        answer_.ContentLength = -1;
    // -1, from a missing or unreadable length, means unknown: the body then runs until the server
    // closes.
    bodyLeft_ = answer_.ContentLength;
    return true;
}

int HttpConnection::ReadBody(char *buffer, int size) {
    if (bodyEnded_ || size <= 0)
        return 0;
    if (answer_.Chunked) {
        if (chunkLeft_ == 0) {
            ArmDeadline(settings_.ReadTimeoutMs); // one time-out for the whole chunk line
            std::string line;
            if (!ReadLine(line))
                return -1;
            if (line.empty() && !ReadLine(line)) // the CR LF after the previous chunk
                return -1;
            // Extensions after ';' are dropped and the rest is hexadecimal: "1a;x=y" gives 26.
            int64_t length = ParseCount(Trim(line.substr(0, line.find(';'))), 16);
            if (length < 0)
                return -1;
            // The zero-length chunk is the end of the body; the flag keeps later calls from
            // reading on.
            if (length == 0) {
                bodyEnded_ = true;
                return 0;
            }
            chunkLeft_ = length;
        }
        int got = ReadRaw(buffer, static_cast<int>(std::min<int64_t>(size, chunkLeft_)));
        // A connection that closes inside a chunk has cut the body short, so 0 is turned into a
        // failure.
        if (got <= 0)
            return got < 0 ? got : -1;
        chunkLeft_ -= got;
        return got;
    }
    // Kept within the declared length. Once that is used up, size becomes 0 and the body ends
    // without waiting on the socket; with an unknown length the size stays as asked.
    if (bodyLeft_ >= 0)
        size = static_cast<int>(std::min<int64_t>(size, bodyLeft_));
    if (size == 0) {
        bodyEnded_ = true;
        return 0;
    }
    int got = ReadRaw(buffer, size);
    if (got > 0 && bodyLeft_ > 0)
        bodyLeft_ -= got;
    if (got == 0)
        bodyEnded_ = true;
    return got;
}

} // namespace Audio::Net
