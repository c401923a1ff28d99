// url.h — the http/https addresses a network stream may open: parsed, checked (no other
// scheme, no control characters or blanks that could split a request line) and
// resolved against a base for redirects and playlist entries.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Audio::Net {

struct Url {
    bool Https = false;
    std::string Host; // without brackets for IPv6
    int Port = 80;
    std::string UserInfo; // "user:password" before the host, percent-encoded as given
    std::string Target;   // path and query, at least "/"

    std::string HostHeader() const; // host[:port] as the Host header carries it
    std::string Text() const;       // the full address
};

std::optional<Url> ParseUrl(std::string_view text);
// A Location header or playlist entry: absolute, scheme-relative or relative to `base`.
std::optional<Url> ResolveUrl(const Url &base, std::string_view reference);

} // namespace Audio::Net
