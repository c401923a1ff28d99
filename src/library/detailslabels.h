// detailslabels.h — the texts of the song details window that come from the file's technical
// details rather than straight from the song record.
#pragma once
#include "library/id3extra.h"

struct SongDetailsLabels {
    QString Format, TagVersion, Size, Quality, Bitrate, Software;
    bool TagWritable = false; // "Save info as ID3-tag" can be offered for this format
};

// `playingSeconds` is the length of the playing channel when the song is the playing one,
// else 0: only then is an MP3's bit rate worked out from its size.
SongDetailsLabels DetailsLabelsFor(const TSong &song, const TId3Extra &extra, double playingSeconds);
// Seconds as "mm:ss" for the time boxes.
QString MinutesSeconds(int seconds);
