// playlistfile.h — the player's own playlists: "<name>.vyk" files in the playlist folder,
// one song path per line. Opening matches the lines against the library; rewrites keep
// the lines of songs the library does not hold (playlists are shared by all libraries).
#pragma once
#include "library/songrecord.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The path text a playlist line holds for a song: its folder and file name, uncut, so
// what the grid writes and what the queue writes match the same song again.
QString PlaylistLineFor(const TSong &song);

// The file of a playlist name typed by the user, or nothing when the name is not a single
// plain file name inside the folder (empty, blank, ".", "..", "/", NUL or a line break).
std::optional<QString> PlaylistFilePath(const QString &folder, const QString &name);

// The playlist names in the folder (the files "*.vyk" in it, without ".vyk"), sorted.
// Sub-folders are not searched: every operation addresses a file directly in the folder.
QStringList ListPlaylists(const QString &folder);

// The lines of a playlist file (ends LF, CR or CR LF; empty lines skipped); nothing when
// the file cannot be read.
std::optional<QStringList> ReadPlaylistLines(const QString &path);

// A playlist as opened: its lines and, for each grid row, the song and the line it came from.
struct TOpenedPlaylist {
    QStringList Lines;
    std::vector<int> Songs;     // song number of each row
    std::vector<int> LineOfRow; // index into Lines of each row
};

// Matches every line against the songs 0..songCount-1 (first song with that path text;
// deleted songs never match). Lines without a song give no row but stay in Lines.
TOpenedPlaylist MatchPlaylist(const QStringList &lines, const std::vector<TSong> &songs, int songCount);

// The lines after the grid's rows were reordered or some removed: keptRows lists the
// surviving rows (indexes into LineOfRow) in their new order. The matched lines' places
// are refilled in that order; unmatched lines stay where they were.
QStringList RewritePlaylistLines(const TOpenedPlaylist &playlist, const std::vector<int> &keptRows);

// Writes the lines (LF after each) through the safe writer: the old file stays intact when
// anything fails. Lines holding a line break are left out (they would break the format).
bool WritePlaylistLines(const QString &path, const QStringList &lines);
// Appends lines to an existing playlist file, safely; false when it does not exist.
bool AppendPlaylistLines(const QString &path, const QStringList &lines);

// File operations of the name dialog and the delete command; each says whether it worked.
bool CreatePlaylistFile(const QString &path);
bool CopyPlaylistFile(const QString &from, const QString &to);
bool RenamePlaylistFile(const QString &from, const QString &to);
bool DeletePlaylistFile(const QString &path);
