// cuesheet.h — the CUE sheet beside an audio file, as the file browser shows it: the album
// and, per track, its performer, title and start ("mm:ss", as the sheet writes it).
#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

struct TCueTrack {
    QString Performer, Title, Start;
    QString File; // the name of the FILE line the track belongs to, as the sheet writes it
};

struct TCueSheet {
    QString Album;
    std::vector<TCueTrack> Tracks; // in the order of the sheet's TRACK lines, at most kMaxCueTracks
    // Why the sheet is not fit to show (a track before any FILE line, a track without a
    // readable INDEX 01, binary bytes); empty for a sound sheet.
    QString Damage;
};

constexpr int kMaxCueTracks = 99; // the most a CD (and so a sheet) can hold

// The sheet's file: the audio file's name with its extension replaced by ".cue" (appended
// to a name without one). The letter case is the file's own.
QString CuePathFor(const QString &audioFile);

// Reads the lines of a sheet by their first word. Values may be quoted or not; blanks around
// them are dropped. Before the first FILE line TITLE gives the album and PERFORMER the
// performer of every track that names none. Each TRACK line starts a track of the FILE line
// above it; its TITLE, PERFORMER and INDEX 01 fill it ("mm:ss" of "mm:ss:ff", relative to its
// own file). A sheet without a FILE line has no tracks.
TCueSheet ParseCue(const QStringList &lines);

// The bytes of a sheet file: UTF-8 or, when that is not valid, Latin-1.
TCueSheet ParseCueBytes(const QByteArray &bytes);

// The tracks of the sheet that play in the audio file: those of the FILE line naming it (the
// name alone, then without extension, then in any letter case); when no FILE line names
// it, those of the first FILE line, as a sheet written for another rip of the same disc.
std::vector<TCueTrack> CueTracksOfFile(const TCueSheet &sheet, const QString &audioFile);

// The sheet beside the audio file, or nothing when there is none. A sheet that cannot be
// opened comes back with its Damage said.
std::optional<TCueSheet> ReadCueSheet(const QString &audioFile);

// Seconds of a time caption: "h:mm:ss" when longer than five characters, else "mm:ss".
int CaptionSeconds(const QString &text);

// Seconds of a track start "mm:ss" (minutes may run past 59).
int CueStartSeconds(const QString &start);

// Where in a file of lengthSeconds a track starting at startSeconds is jumped to, as a
// fraction of the file: (start + 0.5) / length. Nothing for a file without length.
std::optional<double> CueJumpFraction(int startSeconds, int lengthSeconds);
