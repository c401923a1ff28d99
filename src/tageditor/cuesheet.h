// cuesheet.h — the CUE sheet beside an audio file as the tag editor shows and writes it:
// genre, year, album and one performer, title and start time per track.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct TCueTrack {
    QString Performer, Title;
    QString Time; // minutes:seconds, the frames dropped
};

struct TCueSheet {
    // Header values; empty when the sheet has no such REM line.
    QString Genre, Year;
    bool HasGenre = false, HasYear = false;
    QString Album;
    std::vector<TCueTrack> Tracks;
    bool HasFileLine = false;
    // The sheet has more tracks than the grid keeps; nothing of it is shown.
    bool TooManyTracks = false;
};

// The most tracks a sheet may have: the record keeps track numbers in a byte.
inline constexpr int kMaxCueTracks = 254;

// The sheet read beside an audio file: its folder + its name without extension + ".cue".
QString CueFileFor(const QString &folder, const QString &fileName);
// The file the editor writes: the read sheet's name + "2", so it never overwrites it.
QString CueWriteFileFor(const QString &folder, const QString &fileName);

// Reads a sheet's lines in three phases: the REM header, the album up to the first FILE
// line, then the tracks.
TCueSheet ParseCueSheet(const QStringList &lines);
// Reads the file; nothing when it cannot be opened.
bool ReadCueFile(const QString &path, TCueSheet &sheet);

struct TCueWriteInput {
    QString Genre, Year, Comment, Performer, Album, AudioFile;
    std::vector<TCueTrack> Tracks;
};
// The sheet's text, LF line ends. A CUE sheet has no escape for '"', so a quoted text gets
// "'" in its place and the quotes always close where they should.
QByteArray FormatCueSheet(const TCueWriteInput &input);
// Writes the text to `path` through a temporary file beside it; false when it failed.
bool WriteCueFile(const QString &path, const QByteArray &text);
