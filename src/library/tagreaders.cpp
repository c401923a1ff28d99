// The tag readers behind the song details: each call reads with its own tag object, so
// the scan may read on several threads.
#include "library/songdetails.h"
#include "tags/ape/apetag.h"
#include "tags/flac/flacfile.h"
#include "tags/id3v2/id3v2.h"
#include "tags/mp4/mp4file.h"
#include "tags/ogg/opustag.h"

#include <initializer_list>
#include <utility>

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

// Copies the named text members of a tag object into the fields.
template <typename Tag> using TextMember = std::pair<const char *, QString Tag::*>;
template <typename Tag>
void CopyTexts(TagFields &f, const Tag &tag, std::initializer_list<TextMember<Tag>> members) {
    for (const auto &[name, member] : members)
        f.Set(name, tag.*member);
}

TagFields ReadMp4(const QString &path) {
    TMP4file file;
    TagFields f;
    if (!file.ReadFromFile(path))
        return f;
    using T = TMP4file;
    f.Set("TRACK", QString::number(file.Track));
    CopyTexts<T>(f, file,
                 {{"ARTIST", &T::Artist},
                  {"TITLE", &T::Title},
                  {"ALBUM", &T::Album},
                  {"YEAR", &T::Year},
                  {"GENRE", &T::Genre},
                  {"COMPOSER", &T::Composer},
                  {"ENCODER", &T::Encoder},
                  {"COPYRIGHT", &T::Copyright}});
    return f;
}

TagFields ReadId3v2(const QString &path) {
    TID3v2 tag;
    TagFields f;
    if (!tag.ReadFromFile(path) || !tag.Exists)
        return f;
    using T = TID3v2;
    f.Set("TRACK", QString::number(tag.Track));
    CopyTexts<T>(f, tag,
                 {{"ARTIST", &T::Artist},
                  {"TITLE", &T::Title},
                  {"ALBUM", &T::Album},
                  {"YEAR", &T::Year},
                  {"GENRE", &T::Genre},
                  {"COMMENT", &T::Comment},
                  {"COMPOSER", &T::Composer},
                  {"ENCODER", &T::Encoder},
                  {"SOFTWARE", &T::Software},
                  {"COPYRIGHT", &T::Copyright},
                  {"ORIGARTIST", &T::OrigArtist},
                  {"ORIGTITLE", &T::OrigTitle},
                  {"ORIGYEAR", &T::OrigYear},
                  {"GROUPTITLE", &T::GroupTitle},
                  {"SUBTITLE", &T::SubTitle},
                  {"ORCHESTRA", &T::Orchestra},
                  {"CONDUCTOR", &T::Conductor},
                  {"INTERPRETED", &T::Interpreted}});
    return f;
}

TagFields ReadFlac(const QString &path) {
    TFLACfile file;
    TagFields f;
    if (!file.ReadFromFile(path))
        return f;
    using T = TFLACfile;
    CopyTexts<T>(f, file,
                 {{"ARTIST", &T::Artist},
                  {"TITLE", &T::Title},
                  {"ALBUM", &T::Album},
                  {"TRACKSTRING", &T::TrackString},
                  {"YEAR", &T::Year},
                  {"GENRE", &T::Genre},
                  {"COMMENT", &T::Comment},
                  {"COMPOSER", &T::Composer},
                  {"ENCODER", &T::Encoder},
                  {"COPYRIGHT", &T::Copyright},
                  {"ORGANIZATION", &T::Organization},
                  {"PERFORMER", &T::Performer},
                  {"ORIGTITLE", &T::OrigTitle},
                  {"ORIGYEAR", &T::OrigYear},
                  {"GROUPTITLE", &T::GroupTitle},
                  {"SUBTITLE", &T::SubTitle},
                  {"ORCHESTRA", &T::Orchestra},
                  {"CONDUCTOR", &T::Conductor},
                  {"REMIXER", &T::Remixer}});
    return f;
}

TagFields ReadOggOpus(const QString &path) {
    TOpusTag tag;
    TagFields f;
    if (tag.LoadFromFile(path) != TOpusTag::kOk)
        return f;
    for (const char *name :
         {"artist", "title", "album", "tracknumber", "date", "genre", "comment", "composer", "encoder",
          "copyright", "ORIGINAL_ARTIST", "ORIGINAL_TITLE", "ORIGINAL_DATE", "GROUPTITLE", "SUBTITLE",
          "ORCHESTRA", "CONDUCTOR", "INTERPRETED"})
        f.Set(name, tag.GetText(name));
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
