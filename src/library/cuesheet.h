// cuesheet.h — the CUE sheet beside an audio file, as the file browser shows it: the album
// and, per track, its performer, title and start ("mm:ss", as the sheet writes it).
#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct TCueTrack {
    QString Performer, Title, Start;
};

struct TCueSheet {
    QString Album;
    std::vector<TCueTrack> Tracks; // in the order of the sheet's TRACK lines, at most kMaxCueTracks
};

constexpr int kMaxCueTracks = 99; // the most a CD (and so a sheet) can hold

// The sheet's file: the audio file's name with its extension replaced by ".cue" (appended
// to a name without one). The letter case is the file's own.
QString CuePathFor(const QString &audioFile);

// Reads the lines of a sheet. Leading REM lines are skipped; up to the first FILE line a
// TITLE line gives the album; after it every TRACK line starts a track, and its TITLE,
// PERFORMER and INDEX lines fill it (of several INDEX lines the last one stays). A line too
// short for its field leaves the field empty; a sheet without a FILE line has no tracks.
TCueSheet ParseCue(const QStringList &lines);

// The sheet beside the audio file, or nothing when there is none or it cannot be read.
std::optional<TCueSheet> ReadCueSheet(const QString &audioFile);

// Seconds of a time caption: "h:mm:ss" when longer than five characters, else "mm:ss".
int CaptionSeconds(const QString &text);

// Seconds of a track start "mm:ss" (minutes may run past 59).
int CueStartSeconds(const QString &start);

// Where in a file of lengthSeconds a track starting at startSeconds is jumped to, as a
// fraction of the file: (start + 0.5) / length. Nothing for a file without length.
std::optional<double> CueJumpFraction(int startSeconds, int lengthSeconds);
