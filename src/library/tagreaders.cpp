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

TagFields ReadMp4(const QString &path) {
    TMP4file file;
    TagFields f;
    if (!file.ReadFromFile(path))
        return f;
    f.Set("ARTIST", file.Artist);
    f.Set("TITLE", file.Title);
    f.Set("ALBUM", file.Album);
    f.Set("TRACK", QString::number(file.Track));
    f.Set("YEAR", file.Year);
    f.Set("GENRE", file.Genre);
    f.Set("COMPOSER", file.Composer);
    f.Set("ENCODER", file.Encoder);
    f.Set("COPYRIGHT", file.Copyright);
    return f;
}

TagFields ReadId3v2(const QString &path) {
    TID3v2 tag;
    TagFields f;
    if (!tag.ReadFromFile(path) || !tag.Exists)
        return f;
    f.Set("ARTIST", tag.Artist);
    f.Set("TITLE", tag.Title);
    f.Set("ALBUM", tag.Album);
    f.Set("TRACK", QString::number(tag.Track));
    f.Set("YEAR", tag.Year);
    f.Set("GENRE", tag.Genre);
    f.Set("COMMENT", tag.Comment);
    f.Set("COMPOSER", tag.Composer);
    f.Set("ENCODER", tag.Encoder);
    f.Set("SOFTWARE", tag.Software);
    f.Set("COPYRIGHT", tag.Copyright);
    f.Set("ORIGARTIST", tag.OrigArtist);
    f.Set("ORIGTITLE", tag.OrigTitle);
    f.Set("ORIGYEAR", tag.OrigYear);
    f.Set("GROUPTITLE", tag.GroupTitle);
    f.Set("SUBTITLE", tag.SubTitle);
    f.Set("ORCHESTRA", tag.Orchestra);
    f.Set("CONDUCTOR", tag.Conductor);
    f.Set("INTERPRETED", tag.Interpreted);
    return f;
}

TagFields ReadFlac(const QString &path) {
    TFLACfile file;
    TagFields f;
    if (!file.ReadFromFile(path))
        return f;
    f.Set("ARTIST", file.Artist);
    f.Set("TITLE", file.Title);
    f.Set("ALBUM", file.Album);
    f.Set("TRACKSTRING", file.TrackString);
    f.Set("YEAR", file.Year);
    f.Set("GENRE", file.Genre);
    f.Set("COMMENT", file.Comment);
    f.Set("COMPOSER", file.Composer);
    f.Set("ENCODER", file.Encoder);
    f.Set("COPYRIGHT", file.Copyright);
    f.Set("ORGANIZATION", file.Organization);
    f.Set("PERFORMER", file.Performer);
    f.Set("ORIGTITLE", file.OrigTitle);
    f.Set("ORIGYEAR", file.OrigYear);
    f.Set("GROUPTITLE", file.GroupTitle);
    f.Set("SUBTITLE", file.SubTitle);
    f.Set("ORCHESTRA", file.Orchestra);
    f.Set("CONDUCTOR", file.Conductor);
    f.Set("REMIXER", file.Remixer);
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
