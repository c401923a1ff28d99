// cddb.h — CD database look-ups over HTTP (the cddbp commands "cddb query" and
// "cddb read" sent as cddb.cgi requests): the raw answer of a query, its matches, and the
// xmcd entry of one match.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace Audio {

struct CddbServer {
    std::string Host;
    int Port = 80;
    std::string Path = "/~cddb/cddb.cgi";
    // "user host client version", sent with every command: servers ask for it.
    std::string Hello = "vyk localhost VYK-Music-Player 1.0";
};
constexpr const char *kDefaultCddbServer = "gnudb.gnudb.org";

// Four words of printable ASCII, none empty; false for anything else.
bool IsCddbHello(const std::string &hello);

// "host[:port][/path]"; nullopt for an empty host, a bad port or blanks.
std::optional<CddbServer> ParseCddbServer(const std::string &text);

struct CddbMatch {
    std::string Category; // the genre folder: rock, misc, ...
    std::string DiscId;
    std::string Title;
};

struct CddbAnswer {
    // The answer as the server sent it, with every line ending in CR LF: a status line
    // ("200 ...", "210 ..."/"211 ..." followed by entries and ".", "202 ..."), and so on.
    std::string Text;
    std::vector<CddbMatch> Matches; // 200 gives one, 210 and 211 their entry lines, others none
};

// `queryText` is "id count offsets... seconds". nullopt when no answer came.
std::optional<CddbAnswer> CddbQuery(const CddbServer &server, const std::string &queryText, int timeoutMs);
// The xmcd text of one match (the lines after the status line, without the closing
// "."), or nullopt when the server has no entry.
std::optional<std::string> CddbRead(const CddbServer &server, const CddbMatch &match, int timeoutMs);

// Parses a query answer's text; exposed for the tests of the answer forms.
CddbAnswer ParseCddbQueryAnswer(const std::string &body);

} // namespace Audio
