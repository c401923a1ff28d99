// tagsave.h — writing a song's edited fields into its file with the tag class of its type.
// Each writer reads the file's tag first and changes only the fields the user edited, so
// every other frame, item, comment and picture stays as the file has it, byte for byte.
#pragma once
#include "library/songrecord.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <bitset>
#include <optional>

// The song fields a writer can put into a tag.
enum class SongTag {
    Artist, Title, SubTitle, GroupTitle, Album, Year, Comment, Composer, OrigArtist, OrigTitle, OrigYear,
    Copyright, Genre, Track, TotalTracks, Encoder, Software, Orchestra, Conductor, Interpreted, Count
};
using SongTags = std::bitset<std::size_t(SongTag::Count)>;
inline bool Has(const SongTags &tags, SongTag tag) { return tags.test(std::size_t(tag)); }

// The fields in which `edited` differs from `before`. The song record holds each text cut
// to its field, so a field equal to the record's (cut) value is one the user left alone.
SongTags ChangedTags(const TSong &before, const TSong &edited);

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
    // The fields the user edited: only these reach the file. Without it the writer takes
    // the fields that differ from the file's own values as the library reads them.
    std::optional<SongTags> Edited;
};

enum class TagSaveResult { Written, Unsupported, Failed };
struct TagSaveOutcome {
    TagSaveResult Result = TagSaveResult::Failed;
    QStringList Log; // the lines for the editor's log, in order
    QString Error;   // on Failed: why, in words (the system's error text where it has one)
};

// Writes the song's edited fields into the file at `path`; an edited field replaces every
// value the file held for it. The file is replaced atomically by the
// tag classes, so on Failed it is as it was; Unsupported leaves it untouched.
TagSaveOutcome SaveSongTags(const QString &path, const TSong &song, const TagSaveRequest &request);

// The Vorbis comment TRACKNUMBER: "5", or "5/12" with a total that is neither empty nor "0".
QString VorbisTrackText(const TSong &song);

// The lyrics the file's tag holds (ID3v2 USLT, FLAC, APE and Ogg LYRICS), empty when none.
QString ReadLyricsFromFile(const QString &path);
