/*
 * Turns a song record and its file's technical details into display texts. The labels are first
 * filled as for an MP3; any other extension then replaces the bit rate, quality and tag version.
 */
#include "library/detailslabels.h"

#include <cmath>

SongDetailsLabels DetailsLabelsFor(const TSong &song, const TId3Extra &extra, double playingSeconds) {
    SongDetailsLabels labels;
    labels.Format = extra.Codec;
    labels.TagVersion = "id3v2." + QString::number(extra.TagVersion);
    labels.Size = QString::number(extra.FileSize);
    labels.Quality = "-";
    labels.Software = song.Software.IsEmpty() ? QString("Unknown Software") : song.Software.Text();
    // Bytes times 8 over seconds, then over 1000: 4800000 bytes in 240 seconds give "160 kbps".
    // The test also keeps a length of 0 out of the division.
    labels.Bitrate = playingSeconds > 0
                         ? QString::number(std::llround(double(extra.FileSize) * 8 / playingSeconds / 1000)) + " kbps"
                         : QString("***");
    const QString name = song.FileName.Text();
    const qsizetype dot = name.lastIndexOf('.');
    const QString ext = dot < 0 ? QString() : name.mid(dot).toUpper();
    if (ext != ".MP3") {
        labels.Bitrate = extra.Bitrate;
        labels.Quality = extra.Channels;
        labels.TagVersion = " ";
    }
    labels.TagWritable = ext == ".MP3" || ext == ".OGG" || ext == ".FLAC" || ext == ".APE" || ext == ".OPUS";
    return labels;
}

QString MinutesSeconds(int seconds) {
    if (seconds < 0)
        seconds = 0;
    // Two digits are a minimum, and minutes do not roll over into hours: 3725 gives "62:05".
    return QString("%1:%2").arg(seconds / 60, 2, 10, QChar('0')).arg(seconds % 60, 2, 10, QChar('0'));
}
