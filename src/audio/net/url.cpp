/*
 * Turns address text into a checked Url and back. ParseUrl takes the scheme off, drops the
 * fragment, then separates target, user info, host and port, and returns nothing when a part
 * breaks a rule. ResolveUrl sends absolute and scheme-relative references through ParseUrl and
 * builds the others on a copy of the base.
 */
#include "audio/net/url.h"

#include <algorithm>
#include <cctype>

namespace Audio::Net {
namespace {
// Only `text` is lowered, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char p, char t) { return std::tolower(static_cast<unsigned char>(t)) == p; });
}

bool Clean(std::string_view text) {
    // The cast matters: where char is signed, bytes from 0x80 up would be negative and count as
    // control characters.
    return std::none_of(text.begin(), text.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

std::string Trimmed(std::string_view text) {
    size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1])))
        --b;
    return std::string(text.substr(a, b - a));
}
} // namespace

std::string Url::HostHeader() const {
    // ParseUrl cuts an unbracketed host at its first colon, so a colon left in Host came from
    // brackets. They are put back here: "::1" with port 8000 gives "[::1]:8000".
    std::string host = Host.find(':') != std::string::npos ? "[" + Host + "]" : Host;
    if (Port != (Https ? 443 : 80))
        host += ":" + std::to_string(Port);
    return host;
}

std::string Url::Text() const {
    return std::string(Https ? "https://" : "http://") + (UserInfo.empty() ? "" : UserInfo + "@") +
           HostHeader() + Target;
}

std::optional<Url> ParseUrl(std::string_view input) {
    std::string text = Trimmed(input);
    Url url;
    std::string_view rest(text);
    if (StartsWithNoCase(rest, "http://")) {
        rest.remove_prefix(7);
    } else if (StartsWithNoCase(rest, "https://")) {
        url.Https = true;
        url.Port = 443;
        rest.remove_prefix(8);
    } else {
        return std::nullopt;
    }
    if (!Clean(rest))
        return std::nullopt;
    // The fragment goes before the target is cut, since it is not part of a request.
    if (auto hash = rest.find('#'); hash != std::string_view::npos)
        rest = rest.substr(0, hash);
    size_t end = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, end);
    std::string target(end == std::string_view::npos ? "/" : rest.substr(end));
    if (target[0] == '?')
        target.insert(0, "/");
    url.Target = target;
    // The last '@' separates the user info, so an '@' inside a password does not end up in the
    // host.
    if (auto at = authority.rfind('@'); at != std::string_view::npos) {
        url.UserInfo = std::string(authority.substr(0, at));
        authority.remove_prefix(at + 1);
    }
    std::string_view portText;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        // In "[::1]:8000" `close` is 4, so three characters from index 1 are the host.
        url.Host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after[0] != ':')
                return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        size_t colon = authority.find(':');
        url.Host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            portText = authority.substr(colon + 1);
    }
    if (url.Host.empty())
        return std::nullopt;
    for (char c : url.Host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_' || c == ':' ||
              c == '%'))
            return std::nullopt;
    if (!portText.empty()) {
        // Five digits at most keep std::stoi in range; 99999 still parses and fails the range
        // check below. An empty port, as in "host:", keeps the scheme's default.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), [](char c) {
                return std::isdigit(static_cast<unsigned char>(c));
            }))
            return std::nullopt;
        url.Port = std::stoi(std::string(portText));
        if (url.Port < 1 || url.Port > 65535)
            return std::nullopt;
    }
    return url;
}

std::optional<Url> ResolveUrl(const Url &base, std::string_view input) {
    std::string reference = Trimmed(input);
    if (reference.empty())
        return std::nullopt;
    if (StartsWithNoCase(reference, "http://") || StartsWithNoCase(reference, "https://"))
        return ParseUrl(reference);
    if (reference.find("://") != std::string::npos && reference.find("://") < reference.find('/'))
        return std::nullopt; // another scheme
    if (reference.rfind("//", 0) == 0)
        return ParseUrl(std::string(base.Https ? "https:" : "http:") + reference);
    if (!Clean(reference))
        return std::nullopt;
    Url url = base;
    // A relative reference does not inherit the base's user name and password.
    url.UserInfo.clear();
    if (reference[0] == '/') {
        url.Target = reference;
    } else if (reference[0] == '?') {
        url.Target = base.Target.substr(0, base.Target.find('?')) + reference;
    } else {
        std::string path = base.Target.substr(0, base.Target.find('?'));
        // The last path segment is replaced: "a.mp3" against "/live/list.m3u" gives "/live/a.mp3".
        url.Target = path.substr(0, path.rfind('/') + 1) + reference;
    }
    if (auto hash = url.Target.find('#'); hash != std::string::npos)
        url.Target.erase(hash);
    return url;
}

} // namespace Audio::Net
