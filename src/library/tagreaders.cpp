// The tag readers behind the song details: each call reads with its own tag object, so
// the scan may read on several threads.
#include "library/songdetails.h"
#include "tags/ape/apetag.h"
#include "tags/flac/flacfile.h"
#include "tags/id3v2/id3v2.h"
#include "tags/mp4/mp4file.h"
#include "tags/ogg/opustag.h"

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

TagFields ReadId3v2(const QString &path) {
    TID3v2 tag;
    return tag.ReadFromFile(path) && tag.Exists ? NamedFields(tag) : TagFields();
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
