// songdetails.h — a song's details from its file: the tag fields by the mapping of its
// format, and, without an artist tag, artist, title, album and track from the file name.
#pragma once
#include "library/songrecord.h"

#include <QHash>
#include <QString>
#include <functional>

// The tag format a file is read with, chosen by the suffix after the last "." of its name.
enum class TagFormat { None, OggOpus, Ape, Mp4, Id3v2, Dff, Flac };
TagFormat TagFormatOf(const QString &fileName);

// The fields one tag reader found, by name without regard to case. Vorbis comments and
// APE items come by their item names; the tag classes of the other formats by the property
// names of their field tables (TID3v2::FieldNames, TFLACfile::FieldNames,
// TMP4file::FieldNames), such as TITLE, ORIGARTIST, TRACK (ID3v2, MP4: the number) and
// TRACKSTRING, PERFORMER (FLAC).
class TagFields {
public:
    void Set(const QString &name, const QString &value) { Fields.insert(name.toUpper(), value); }
    QString Get(const QString &name) const { return Fields.value(name.toUpper()); }
    bool Has(const QString &name) const { return Fields.contains(name.toUpper()); }
    bool IsEmpty() const { return Fields.isEmpty(); }
    // Every field, by its name in upper case.
    const QHash<QString, QString> &All() const { return Fields; }

private:
    QHash<QString, QString> Fields;
};

// One reader per format: the fields of the file's tag, empty when it has none or cannot be
// read. Each call uses its own reader objects, so calls may run on several threads.
using TagReadFunction = std::function<TagFields(const QString &path)>;
struct TagReaders {
    TagReadFunction OggOpus, Ape, Mp4, Id3v2, Flac;
};
// The readers of the program's own tag classes (tagreaders.cpp).
TagReaders BuiltInTagReaders();

// Copies the fields into the song by the mapping of the format; a field the format does
// not carry keeps its value, texts are cut to their field.
void ApplyTagFields(TagFormat format, const TagFields &fields, TSong &song);
// Reads the song's file with the reader of its format. A missing file leaves the song as it is.
void GetId3FromFilename(TSong &song, const TagReaders &readers);
// Artist, title, album and track from the file name and its folder by the naming patterns
// "01 - Title", "01 Title", "1-01 Title", "Artist - Title", "07) Artist - Title",
// "07. Artist - Title" and the rip pattern "Artist - (Album) - 07) Title". Positions count
// characters, not bytes.
void GetDetailsFromFilename(TSong &song);

// True when every character is a digit 0-9; also for the empty text.
bool IsNumber(const QString &text);
// The decimal value of a text, 0 when it is not a number.
int NumberOf(const QString &text);
// A track number for the one-byte field: 1..255, any other value meaning none (0).
uint8_t TrackByte(int number);
// The name of an ID3v1 genre number, empty beyond the table (0..147).
QString Id3v1GenreName(int number);
