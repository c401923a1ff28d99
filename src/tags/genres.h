// genres.h — the numbered genre names of ID3v1 and its Winamp extension.
#pragma once
#include <QString>
#include <array>
#include <optional>

constexpr int kID3v1GenreCount = 148;

// Indexes 0 to 79 are the ID3v1 list, 80 to 147 the extension; 12 is "Other". Meant for
// listing all names in order; a single number goes through ID3v1Genre.
extern const std::array<const char *, kID3v1GenreCount> ID3v1Genres;

// The name of genre number `index`, or nothing outside 0 to 147: numbers come from tags,
// so callers decide on a fallback (usually "Other", 12) instead of indexing blindly.
std::optional<QString> ID3v1Genre(int index);
