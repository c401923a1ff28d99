// generatedsong.h — the song the library benchmarks generate as number i: a thousand songs
// an artist, ten an album, in a folder per artist and album. Each benchmark adds the fields
// its own work looks at.
#pragma once
#include "library/songrecord.h"

#include <QChar>
#include <QString>
#include <cstdint>

inline TSong GeneratedSong(int i) {
    TSong song;
    song.SetFullPath(QString("/music/Artist %1/Album %2/%3 - Song number %4.mp3")
                         .arg(i / 1000)
                         .arg(i / 10)
                         .arg(i % 10 + 1, 2, 10, QChar('0'))
                         .arg(i));
    song.Artist = QString("Artist %1").arg(i / 1000);
    song.Title = QString("Song number %1").arg(i);
    song.Album = QString("Album %1").arg(i / 10);
    song.Track = static_cast<uint8_t>(i % 10 + 1);
    return song;
}
