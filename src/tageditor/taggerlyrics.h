// taggerlyrics.h — the tag editor's lyrics: the lyrics store file of a song (the lyrics
// cache, plain UTF-8, one lyrics line per line) and which lyrics a save writes into a row.
#pragma once
#include <QString>
#include <QStringList>
#include <optional>

// The lines a lyrics text holds, as the editor counts them: none for an empty text, and a
// final line end starts no line of its own.
int LyricsLineCount(const QString &text);

// The store file's text; nothing when the file is missing or cannot be read.
std::optional<QString> ReadLyricsStore(const QString &path);
// Writes the text, one line per line, through a temporary file beside it; the store's
// folder is made when missing. False when it could not be written.
bool WriteLyricsStore(const QString &path, const QString &text);
// Removes the store file; true when no file is left.
bool DeleteLyricsStore(const QString &path);

// What a row's lyrics are when the save writes it.
struct RowLyrics {
    bool Loaded = false;          // the row the lyrics editor holds
    QString EditorText;           // the lyrics editor's text (the loaded row)
    bool Include = false;         // the row's "Include Lyric in ID3 Tag"
    bool LeftOut = false;         // the user chose "Don't save lyric" for the row
    std::optional<QString> Store; // the row's lyrics store text, when there is one
};
// The loaded row gets the editor's text when it is included and loses its lyrics when it
// is not. Another row gets its store text when included, loses its lyrics only when the
// user left them out, and otherwise keeps what its tag holds: a row never shown must not
// lose lyrics that are only in its file.
std::optional<QString> LyricsForSave(const RowLyrics &row);
