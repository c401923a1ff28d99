// taggersongs.h — a song record as the tag editor's tests load it: one folder, one album.
#pragma once
#include "library/songrecord.h"

#include <cstdint>

inline TSong TaggerTestSong(const char *file, const char *artist, const char *title, uint8_t track = 0) {
    TSong s;
    s.FileName = file;
    s.Path = "/music/";
    s.Artist = artist;
    s.Title = title;
    s.Track = track;
    s.Album = "Album";
    return s;
}
