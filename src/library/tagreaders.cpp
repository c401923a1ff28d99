// The tag readers behind the song details: each call reads with its own tag object, so
// the scan may read on several threads.
#include "library/songdetails.h"
#include "tags/ape/apetag.h"
#include "tags/flac/flacfile.h"
#include "tags/id3v1/id3v1.h"
#include "tags/id3v2/id3v2.h"
#include "tags/mp4/mp4file.h"
#include "tags/ogg/opustag.h"

#include <initializer_list>

namespace {

// Every text item by its name; the first item of a name counts, as the tag's own lookup has it.
TagFields ReadApe(const QString &path) {
    TAPETag tag;
    TagFields f;
    if (!tag.ReadFromFile(path) || !tag.Exists)
        return f;
    for (const RField &field : tag.Fields)
        if (!field.IsBinary() && f.Get(field.Name).isEmpty())
            f.Set(field.Name, field.Value);
    return f;
}

// Every named field of the tag's field table, by its property name.
template <typename Tag> TagFields NamedFields(const Tag &tag) {
    TagFields f;
    for (const QString &name : Tag::FieldNames())
        f.Set(name, tag.FieldText(name));
    return f;
}

TagFields ReadMp4(const QString &path) {
    TMP4file file;
    return file.ReadFromFile(path) ? NamedFields(file) : TagFields();
}

// The first non-empty value among the item names.
QString FirstOf(const TagFields &f, std::initializer_list<const char *> names) {
    for (const char *name : names)
        if (const QString value = f.Get(name); !value.isEmpty())
            return value;
    return {};
}

// An MP3 file without an ID3v2 tag, as other players read it: its APE tag, and where that
// has no value, its ID3v1 block. The values come under the ID3v2 field names, by the
// mapping the APE items have in the library (ApplyTagFields), so every reader of MP3 files
// (the scan, the editor's save, the details window) sees the same song.
TagFields Mp3WithoutId3v2(const QString &path) {
    const TagFields ape = ReadApe(path);
    TID3v1 v1;
    v1.ReadFromFile(path);
    TagFields f;
    auto put = [&f](const char *name, const QString &value, const QString &fallback) {
        if (!value.isEmpty() || !fallback.isEmpty())
            f.Set(name, value.isEmpty() ? fallback : value);
    };
    const QString composer = ape.Get("COMPOSER");
    // As for an APE file: without an artist item the composer stands in.
    put("Artist", ape.Get("ARTIST").isEmpty() ? composer : ape.Get("ARTIST"), v1.Artist);
    put("Title", ape.Get("TITLE"), v1.Title);
    put("Album", ape.Get("ALBUM"), v1.Album);
    const int apeTrack = NumberOf(ape.Get("TRACK").section('/', 0, 0));
    const int track = apeTrack ? apeTrack : NumberOf(ape.Get("TRACKNUMBER").section('/', 0, 0));
    put("Track", track ? QString::number(track) : QString(), v1.Track ? QString::number(v1.Track) : QString());
    put("Year", FirstOf(ape, {"DATE", "YEAR"}), v1.Year);
    put("Genre", ape.Get("GENRE"), v1.Exists ? Id3v1GenreName(v1.Genre) : QString());
    put("Comment", ape.Get("COMMENT"), v1.Comment);
    put("Composer", composer, {});
    put("Encoder", ape.Get("ENCODEDBY"), {});
    put("Copyright", ape.Get("COPYRIGHT"), {});
    put("OrigArtist", FirstOf(ape, {"ORIGINAL_ARTIST", "ORIGINALARTIST"}), {});
    put("OrigTitle", FirstOf(ape, {"ORIGINAL_TITLE", "ORIGINALTITLE"}), {});
    put("OrigYear", FirstOf(ape, {"ORIGINAL_DATE", "ORIGINALDATE"}), {});
    put("GroupTitle", ape.Get("GROUPING"), {});
    put("SubTitle", ape.Get("SUBTITLE"), {});
    put("Orchestra", FirstOf(ape, {"ENSEMBLE", "ORCHESTRA"}), {});
    put("Conductor", ape.Get("CONDUCTOR"), {});
    put("Interpreted", ape.Get("REMIXER"), {});
    put("Lyrics", ape.Get("LYRICS"), {});
    return f;
}

TagFields ReadId3v2(const QString &path) {
    TID3v2 tag;
    if (!tag.ReadFromFile(path))
        return {};
    return tag.Exists ? NamedFields(tag) : Mp3WithoutId3v2(path);
}

TagFields ReadFlac(const QString &path) {
    TFLACfile file;
    file.ReadPictures = false;
    return file.ReadFromFile(path) ? NamedFields(file) : TagFields();
}

// Every text comment by its name; the first comment of a name counts, as the tag's own
// lookup has it.
TagFields ReadOggOpus(const QString &path) {
    TOpusTag tag;
    tag.ReadPictures = false; // the scan keeps text only
    TagFields f;
    if (tag.LoadFromFile(path) != TOpusTag::kOk)
        return f;
    for (const TOpusTagFrame &frame : tag.Frames)
        if (frame.Format == TOpusTagFrame::kText && !f.Has(frame.Name))
            f.Set(frame.Name, frame.GetAsText());
    return f;
}

} // namespace

TagReaders BuiltInTagReaders() {
    TagReaders readers;
    readers.OggOpus = ReadOggOpus;
    readers.Ape = ReadApe;
    readers.Mp4 = ReadMp4;
    readers.Id3v2 = ReadId3v2;
    readers.Flac = ReadFlac;
    return readers;
}
