// tagsave.h — writing a song's edited fields into its file with the tag class of its type.
// Each writer reads the file's tag first and changes only the fields the editor edits, so
// frames, items, comments and pictures the editor does not know stay as they were.
#pragma once
#include "library/songrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The writer a file gets, by the upper-case extension of its name.
enum class TagWriter { None, Id3v2, Flac, Ape, OggOpus };
TagWriter TagWriterFor(const QString &fileName);

// What a save does with the file's embedded picture.
struct TagSavePicture {
    enum class Change { Keep, Replace, Remove };
    Change Action = Change::Keep;
    QByteArray Bytes; // the chosen picture's own bytes (Replace): never re-encoded
};

struct TagSaveRequest {
    // The lyrics to write; nothing leaves the file's lyrics as they are, an empty text removes
    // them. Ogg and Opus files get no lyrics.
    std::optional<QString> Lyrics;
    TagSavePicture Picture;
};

enum class TagSaveResult { Written, Unsupported, Failed };
struct TagSaveOutcome {
    TagSaveResult Result = TagSaveResult::Failed;
    QStringList Log; // the lines for the editor's log, in order
};

// Writes the song's fields into the file at `path`. The file is replaced atomically by the
// tag classes, so on Failed it is as it was; Unsupported leaves it untouched.
TagSaveOutcome SaveSongTags(const QString &path, const TSong &song, const TagSaveRequest &request);

// The Vorbis comment TRACKNUMBER: "5", or "5/12" with a total that is neither empty nor "0".
QString VorbisTrackText(const TSong &song);

// The lyrics the file's tag holds (ID3v2 USLT, FLAC, APE and Ogg LYRICS), empty when none.
QString ReadLyricsFromFile(const QString &path);
