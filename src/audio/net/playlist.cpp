/*
 * Decides from the content type and the request path whether an answer is a playlist, and takes
 * the first stream address out of its body. FirstPlaylistEntry reads the body as PLS when the
 * marker stands in its first 64 bytes, and as M3U otherwise. Comparisons use lower-cased copies,
 * while the returned address keeps its case.
 */
#include "audio/net/playlist.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <string>

namespace Audio::Net {
namespace {
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
} // namespace

bool IsPlaylistAnswer(std::string_view contentType, std::string_view target) {
    // Parameters are cut off first: "audio/x-scpls; charset=utf-8" compares as "audio/x-scpls".
    std::string type = Lower(Trim(contentType.substr(0, contentType.find(';'))));
    if (type == "audio/x-scpls" || type == "audio/scpls" || type == "application/pls+xml" ||
        type == "audio/x-mpegurl" || type == "audio/mpegurl" || type == "application/x-mpegurl")
        return true;
    std::string path = Lower(target.substr(0, target.find('?')));
    bool named = EndsWith(path, ".pls") || EndsWith(path, ".m3u");
    // The name alone is not enough: audio/mpeg served from a path ending in .m3u is still taken as
    // audio.
    return named && (type.empty() || type.rfind("text/", 0) == 0 || type == "application/octet-stream");
}

std::optional<std::string> FirstPlaylistEntry(std::string_view body) {
    bool pls = Lower(body.substr(0, 64)).find("[playlist]") != std::string::npos;
    std::optional<std::string> best;
    long bestNumber = LONG_MAX;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('\n', start);
        std::string_view line =
            Trim(body.substr(start, end == std::string_view::npos ? body.npos : end - start));
        start = end == std::string_view::npos ? body.size() : end + 1;
        if (line.empty())
            continue;
        if (pls) {
            // "FileN=address": the lowest N is the first stream.
            if (line.size() < 6 || Lower(line.substr(0, 4)) != "file")
                continue;
            size_t eq = line.find('=');
            if (eq == std::string_view::npos || eq == 4)
                continue;
            std::string digits(line.substr(4, eq - 4));
            // Six digits at most keep std::stol in range; the check on `eq` above has ruled out an
            // empty number.
            if (digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                }))
                continue;
            long number = std::stol(digits);
            // Entries may come in any order: File2 before File1 still yields File1. Of two equal
            // numbers the earlier line wins.
            if (number < bestNumber) {
                bestNumber = number;
                best = std::string(Trim(line.substr(eq + 1)));
            }
        } else if (line[0] != '#') {
            return std::string(line);
        }
    }
    return best;
}

} // namespace Audio::Net
