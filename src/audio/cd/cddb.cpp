/*
 * Asks a CD database server about a disc over HTTP. CddbQuery turns a query into matches, and
 * CddbRead fetches the entry of one match; both send through Command. A reply has two levels of
 * status: the HTTP one, checked in Command, and the three digits opening the body, which decide
 * how the lines are read. ParseCddbServer and IsCddbHello check the server address and the hello
 * text that a request is built from.
 */
#include "audio/cd/cddb.h"

#include "audio/cd/httpget.h"

#include <algorithm>
#include <cstdio>

namespace Audio {
namespace {
// CD database answers are small; anything beyond this is not one.
constexpr size_t kMaxAnswerBytes = 256 * 1024;

std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // A newline at the very end adds no empty line, while empty lines in between are kept. Both
    // "\r\n" and "\n" end a line.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

std::string JoinCrLf(const std::vector<std::string> &lines, size_t from, size_t to) {
    std::string text;
    // Takes from up to, not including, to. The line ends come out as CR LF whichever kind the
    // server sent.
    for (size_t i = from; i < to; ++i)
        text += lines[i] + "\r\n";
    return text;
}

// Everything but letters and digits is escaped: the texts come from the server or the
// disc and end up in a URL.
std::string FormEncode(const std::string &text) {
    std::string out;
    // Unsigned matters: a negative char would print as eight hex digits and not fit in escaped.
    // Byte 0xC3 becomes "%C3", three characters and the closing null.
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

// Gives 0 when the line does not open with three digits, a value no caller takes for success.
int StatusCode(const std::string &line) {
    if (line.size() < 3)
        return 0;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[static_cast<size_t>(i)] < '0' || line[static_cast<size_t>(i)] > '9')
            return 0;
        code = code * 10 + (line[static_cast<size_t>(i)] - '0');
    }
    return code;
}

// "category discid title..." — false when the line has fewer than two words.
bool ParseMatch(const std::string &line, CddbMatch *match) {
    const size_t first = line.find(' ');
    if (first == std::string::npos || first == 0)
        return false;
    const size_t second = line.find(' ', first + 1);
    match->Category = line.substr(0, first);
    // "rock 1234abcd Some Title" gives category "rock", id "1234abcd" and the rest, spaces
    // included, as title. Without a second space the id runs to the end and the title is empty.
    match->DiscId =
        line.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    match->Title = second == std::string::npos ? "" : line.substr(second + 1);
    // Two spaces after the category leave the id empty, and the line is refused.
    return !match->DiscId.empty();
}

std::optional<std::string> Command(const CddbServer &server, const std::string &command, int timeoutMs) {
    // Path goes in unescaped; ParseCddbServer refuses "?", "#" and blanks in it, so the query part
    // starts here.
    const std::string target =
        server.Path + "?cmd=" + FormEncode(command) + "&hello=" + FormEncode(server.Hello) + "&proto=6";
    auto reply = HttpGet(server.Host, server.Port, target, timeoutMs, kMaxAnswerBytes);
    if (!reply || reply->Status != 200 || reply->Body.empty())
        return std::nullopt;
    return reply->Body;
}
} // namespace

bool IsCddbHello(const std::string &hello) {
    if (hello.empty() || hello.size() > 256 || hello.front() == ' ' || hello.back() == ' ')
        return false;
    // Counts the spaces plus one. This equals the number of words because spaces at the ends and
    // doubled spaces are refused; the test on the first character also keeps i - 1 in range.
    int words = 1;
    for (size_t i = 0; i < hello.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(hello[i]);
        if (c < 0x20 || c > 0x7e)
            return false;
        if (c == ' ') {
            if (hello[i - 1] == ' ')
                return false;
            ++words;
        }
    }
    return words == 4;
}

std::optional<CddbServer> ParseCddbServer(const std::string &text) {
    CddbServer server;
    std::string rest = text;
    if (rest.compare(0, 7, "http://") == 0)
        rest = rest.substr(7);
    // The path is cut off before the port is looked for, so a colon in the path is not taken for
    // one. "host:81/db" gives host, 81 and "/db"; a part left out keeps the default in CddbServer.
    const size_t slash = rest.find('/');
    if (slash != std::string::npos) {
        server.Path = rest.substr(slash);
        rest = rest.substr(0, slash);
    }
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
        const std::string port = rest.substr(colon + 1);
        // Digits alone and at most five of them mean stoi cannot throw; the range test below then
        // turns down 0 and 99999.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        server.Port = std::stoi(port);
        rest = rest.substr(0, colon);
    }
    server.Host = rest;
    if (server.Host.empty() || server.Port <= 0 || server.Port > 65535 ||
        server.Host.find_first_of(" \t\r\n") != std::string::npos ||
        server.Path.find_first_of(" \t\r\n?#") != std::string::npos)
        return std::nullopt;
    return server;
}

CddbAnswer ParseCddbQueryAnswer(const std::string &body) {
    const std::vector<std::string> lines = SplitLines(body);
    CddbAnswer answer;
    // The text keeps the whole answer, status line included, whatever the code says.
    answer.Text = JoinCrLf(lines, 0, lines.size());
    if (lines.empty())
        return answer;
    CddbMatch match;
    switch (StatusCode(lines[0])) {
    case 200: // one exact match on the status line itself
        // Skips the code and the space after it. The min is for a bare "200", where substr(4)
        // would throw; it leaves an empty text that ParseMatch refuses.
        if (ParseMatch(lines[0].substr(std::min<size_t>(4, lines[0].size())), &match))
            answer.Matches.push_back(match);
        break;
    case 210: // exact matches, one a line
    case 211: // inexact matches: the same list form
        // A line with a single dot ends the list, as does the end of the body. Lines that do not
        // parse are passed over.
        for (size_t i = 1; i < lines.size() && lines[i] != "."; ++i)
            if (ParseMatch(lines[i], &match))
                answer.Matches.push_back(match);
        break;
    default: // 202 no match, 403/409/5xx errors
        break;
    }
    return answer;
}

std::optional<CddbAnswer> CddbQuery(const CddbServer &server, const std::string &queryText, int timeoutMs) {
    if (queryText.empty())
        return std::nullopt;
    auto body = Command(server, "cddb query " + queryText, timeoutMs);
    if (!body)
        return std::nullopt;
    // An answer without matches is still an answer; nullopt is kept for an empty query or a failed
    // request.
    return ParseCddbQueryAnswer(*body);
}

std::optional<std::string> CddbRead(const CddbServer &server, const CddbMatch &match, int timeoutMs) {
    auto body = Command(server, "cddb read " + match.Category + " " + match.DiscId, timeoutMs);
    if (!body)
        return std::nullopt;
    const std::vector<std::string> lines = SplitLines(*body);
    if (lines.empty() || StatusCode(lines[0]) != 210)
        return std::nullopt;
    // Starts after the status line and stops before the closing dot, so the text returned is the
    // entry alone.
    size_t end = 1;
    while (end < lines.size() && lines[end] != ".")
        ++end;
    return JoinCrLf(lines, 1, end);
}

} // namespace Audio
