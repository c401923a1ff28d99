// id3extra.h — the technical details of one audio file (format, size, tag version, bit rate,
// channels, lyrics, related link) beside the tag fields the song details dialog shows.
#pragma once
#include "library/songdetails.h"

#include <QString>
#include <cstdint>

struct TId3Extra {
    QString Codec;     // format text: "MPEG-1 layer 3", "Monkey's Audio", "DSD", the Ogg/Opus or FLAC vendor, the MP4 brand
    QString FilePath;  // folder of the file, with its trailing "/"
    int64_t FileSize = 0; // bytes; 64 bits, since WAV and DSD files pass 2 GiB
    QString Related;   // the related web link of the tag
    uint8_t TagVersion = 0;
    QString Bitrate;   // as the format's reader gives it
    QString Channels;
    QString Lyrics;

    bool operator==(const TId3Extra &) const = default;
};

// Examines the file at `path`: its tag fields go into `song` by the mapping of its format,
// and its technical details are returned. Every call starts from empty details and clears
// the song's tag fields (its file name and folder stay), so nothing of the previously
// examined file remains. A missing file leaves the song untouched and gives empty details.
TId3Extra GetId3Extra(const QString &path, TSong &song, const TagReaders &readers);
