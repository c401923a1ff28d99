// playlist.h — station addresses that answer with a playlist (PLS or M3U) instead of
// audio: recognised by type or name, and reduced to their first stream entry.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Audio::Net {

// True for the playlist content types, or for a text answer whose path ends in .pls/.m3u.
bool IsPlaylistAnswer(std::string_view contentType, std::string_view target);
// The first entry ("File1=…" of a PLS, the first non-comment line of an M3U), unchecked.
std::optional<std::string> FirstPlaylistEntry(std::string_view body);

} // namespace Audio::Net
