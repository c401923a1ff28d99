/*
 * Fills a song record from the tag of its file, or from its file name and folder.
 * GetId3FromFilename checks the file, lets TagFormatOf choose the format, calls the matching
 * reader and passes the fields to ApplyTagFields, which hands them to the mapping of that format.
 * GetDetailsFromFilename works on the path text alone and opens no file. Both write into the same
 * record, so for a member that both set, the later call wins.
 */
#include "library/songdetails.h"

#include "library/namelist.h"
#include "tags/genres.h"

#include <QFile>
#include <QFileInfo>
#include <initializer_list>

namespace {

// The first non-empty value among the names.
QString First(const TagFields &fields, std::initializer_list<const char *> names) {
    // The order of the names is their rank. Get returns an empty text for an absent field, so a
    // field that is there but empty also gives way to the next name.
    for (const char *name : names) {
        QString value = fields.Get(name);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// One tag field name and the song member it fills.
template <typename Member> struct FieldTo {
    const char *Name;
    Member TSong::*Target;
};
template <typename Member> FieldTo<Member> Field(const char *name, Member TSong::*target) {
    return {name, target};
}
// Fills each member from its tag field (an absent field empties the member).
template <typename... Members> void Assign(const TagFields &f, TSong &s, FieldTo<Members>... fields) {
    ((s.*fields.Target = f.Get(fields.Name)), ...);
}

// Rule T of the Vorbis comment: "3/12" is track 3 of 12; a "/" in first place is no total.
void TrackAndTotal(const QString &text, TSong &song) {
    // "3/12" has its slash at 1 and gives track 3 and total "12". For "/12" the whole text goes to
    // NumberOf, which gives 0, no track; in that branch TotalTracks keeps the value it had.
    const qsizetype slash = text.indexOf('/');
    if (slash >= 1) {
        song.Track = TrackByte(NumberOf(text.left(slash)));
        song.TotalTracks = text.mid(slash + 1);
    } else {
        song.Track = TrackByte(NumberOf(text));
    }
}

void ApplyOggOpus(const TagFields &f, TSong &s) {
    Assign(f, s, Field("artist", &TSong::Artist), Field("title", &TSong::Title),
           Field("album", &TSong::Album));
    TrackAndTotal(f.Get("tracknumber"), s);
    Assign(f, s, Field("date", &TSong::Year), Field("genre", &TSong::Genre),
           Field("comment", &TSong::Comment), Field("composer", &TSong::Composer),
           Field("encoder", &TSong::Encoder), Field("encoder", &TSong::Software),
           Field("copyright", &TSong::Copyright), Field("ORIGINAL_ARTIST", &TSong::OrigArtist),
           Field("ORIGINAL_TITLE", &TSong::OrigTitle), Field("ORIGINAL_DATE", &TSong::OrigYear),
           Field("GROUPTITLE", &TSong::GroupTitle), Field("SUBTITLE", &TSong::SubTitle),
           Field("ORCHESTRA", &TSong::Orchestra), Field("CONDUCTOR", &TSong::Conductor),
           Field("INTERPRETED", &TSong::Interpreted));
}

void ApplyApe(const TagFields &f, TSong &s) {
    s.Title = f.Get("TITLE");
    s.Album = f.Get("Album");
    // Other writers give the track as "3/12" and the year as YEAR: the record shows what
    // the file holds, so a save that leaves them alone has nothing to "correct".
    const QString trackText = NumberOf(f.Get("TRACK").section('/', 0, 0)) != 0 ? f.Get("TRACK") : f.Get("TRACKNUMBER");
    // Only the part before the slash decides which field wins, but the whole text is passed on so
    // that the total is kept: "0/12" gives way to TRACKNUMBER, "3/12" does not.
    TrackAndTotal(trackText, s);
    s.Year = First(f, {"DATE", "YEAR"});
    Assign(f, s, Field("GENRE", &TSong::Genre),
           Field("COMMENT", &TSong::Comment), Field("COMPOSER", &TSong::Composer),
           Field("ENCODEDBY", &TSong::Encoder), Field("COPYRIGHT", &TSong::Copyright));
    s.OrigArtist = First(f, {"ORIGINAL_ARTIST", "ORIGINALARTIST"});
    s.OrigTitle = First(f, {"ORIGINAL_TITLE", "ORIGINALTITLE"});
    s.OrigYear = First(f, {"ORIGINAL_DATE", "ORIGINALDATE"});
    s.GroupTitle = f.Get("GROUPING");
    s.SubTitle = f.Get("SUBTITLE");
    s.Orchestra = First(f, {"ENSEMBLE", "ORCHESTRA"});
    s.Conductor = f.Get("CONDUCTOR");
    s.Interpreted = f.Get("REMIXER");
    const QString artist = f.Get("ARTIST");
    // Composer has to be assigned by now, since it stands in for a missing artist.
    s.Artist = artist.isEmpty() ? s.Composer.Text() : artist;
}

void ApplyMp4(const TagFields &f, TSong &s) {
    Assign(f, s, Field("ARTIST", &TSong::Artist), Field("TITLE", &TSong::Title),
           Field("ALBUM", &TSong::Album));
    s.Track = TrackByte(NumberOf(f.Get("TRACK")));
    s.Year = f.Get("YEAR");
    // Rule M: a genre number names an ID3v1 genre (none beyond the list); a text genre
    // (©gen) is kept as it stands, as for ID3v2.
    const QString genre = f.Get("GENRE");
    // IsNumber also accepts the empty text, so the test for empty comes first; otherwise a missing
    // genre would be looked up as number 0.
    s.Genre = !genre.isEmpty() && IsNumber(genre) ? Id3v1GenreName(NumberOf(genre)) : genre;
    Assign(f, s, Field("COMPOSER", &TSong::Composer), Field("ENCODER", &TSong::Encoder),
           Field("COPYRIGHT", &TSong::Copyright));
}

void ApplyId3v2(const TagFields &f, TSong &s) {
    Assign(f, s, Field("ARTIST", &TSong::Artist), Field("TITLE", &TSong::Title),
           Field("ALBUM", &TSong::Album));
    s.Track = TrackByte(NumberOf(f.Get("TRACK")));
    s.Year = f.Get("YEAR");
    // Rule G: a genre of digits is an ID3v1 number, "Other" (12) when beyond the table.
    const QString genre = f.Get("GENRE");
    if (!genre.isEmpty() && IsNumber(genre)) {
        bool ok = false;
        // toInt fails on digits too long for an int, and that case also ends at 12: "17" stays 17,
        // "200" and "99999999999" become 12.
        int number = genre.toInt(&ok);
        if (!ok || number > 147)
            number = 12;
        s.Genre = Id3v1GenreName(number);
    } else {
        s.Genre = genre;
    }
    Assign(f, s, Field("COMMENT", &TSong::Comment), Field("COMPOSER", &TSong::Composer),
           Field("ENCODER", &TSong::Encoder), Field("SOFTWARE", &TSong::Software),
           Field("COPYRIGHT", &TSong::Copyright), Field("ORIGARTIST", &TSong::OrigArtist),
           Field("ORIGTITLE", &TSong::OrigTitle), Field("ORIGYEAR", &TSong::OrigYear),
           Field("GROUPTITLE", &TSong::GroupTitle), Field("SUBTITLE", &TSong::SubTitle),
           Field("ORCHESTRA", &TSong::Orchestra), Field("CONDUCTOR", &TSong::Conductor),
           Field("INTERPRETED", &TSong::Interpreted));
}

void ApplyFlac(const TagFields &f, TSong &s) {
    Assign(f, s, Field("ARTIST", &TSong::Artist), Field("TITLE", &TSong::Title),
           Field("ALBUM", &TSong::Album));
    // Other writers give "3/12" here as in the other formats: track 3 of 12.
    TrackAndTotal(f.Get("TRACKSTRING"), s);
    Assign(f, s, Field("YEAR", &TSong::Year), Field("GENRE", &TSong::Genre),
           Field("COMMENT", &TSong::Comment), Field("COMPOSER", &TSong::Composer),
           Field("ENCODER", &TSong::Encoder), Field("ENCODER", &TSong::Software));
    s.Copyright = First(f, {"COPYRIGHT", "ORGANIZATION"});
    Assign(f, s, Field("PERFORMER", &TSong::OrigArtist), Field("ORIGTITLE", &TSong::OrigTitle),
           Field("ORIGYEAR", &TSong::OrigYear), Field("GROUPTITLE", &TSong::GroupTitle),
           Field("SUBTITLE", &TSong::SubTitle), Field("ORCHESTRA", &TSong::Orchestra),
           Field("CONDUCTOR", &TSong::Conductor), Field("REMIXER", &TSong::Interpreted));
}

QChar CharAt(const QString &text, qsizetype index) {
    // Past the end comes a null character, which equals none of the characters tested for, so
    // short names need no length check. The index must not be negative.
    return index < text.size() ? text.at(index) : QChar();
}

} // namespace

TagFormat TagFormatOf(const QString &fileName) {
    // A name ending in a dot has an empty suffix and gets None; a name that is only ".mp3" counts
    // as an MP3.
    const qsizetype dot = fileName.lastIndexOf('.');
    if (dot < 0)
        return TagFormat::None;
    const QString ext = AsciiUpper(fileName.mid(dot + 1));
    if (ext == "OPUS" || ext == "OGG")
        return TagFormat::OggOpus;
    if (ext == "APE")
        return TagFormat::Ape;
    if (ext == "M4A" || ext == "MP4" || ext == "AAC")
        return TagFormat::Mp4;
    if (ext == "MP3")
        return TagFormat::Id3v2;
    if (ext == "DFF")
        return TagFormat::Dff;
    if (ext == "FLAC")
        return TagFormat::Flac;
    return TagFormat::None;
}

void ApplyTagFields(TagFormat format, const TagFields &fields, TSong &song) {
    switch (format) {
    case TagFormat::OggOpus:
        ApplyOggOpus(fields, song);
        break;
    case TagFormat::Ape:
        ApplyApe(fields, song);
        break;
    case TagFormat::Mp4:
        ApplyMp4(fields, song);
        break;
    case TagFormat::Id3v2:
        ApplyId3v2(fields, song);
        break;
    case TagFormat::Flac:
        ApplyFlac(fields, song);
        break;
    case TagFormat::Dff:
    case TagFormat::None:
        break;
    }
}

void GetId3FromFilename(TSong &song, const TagReaders &readers) {
    const QString path = song.FullPath();
    if (!QFileInfo::exists(path))
        return;
    const TagFormat format = TagFormatOf(song.FileName.Text());
    if (format != TagFormat::None && format != TagFormat::Dff) {
        // A file that is there but cannot be opened gives no tags now; the record says so,
        // so that its details are read once the file can be.
        QFile file(path);
        song.ReadAgain = !file.open(QIODevice::ReadOnly);
        // Returning here matters: applying an empty field set would empty the record's mapped
        // members. For DFF and unknown suffixes the flag is left as it was.
        if (song.ReadAgain)
            return;
    }
    const TagReadFunction *reader = nullptr;
    switch (format) {
    case TagFormat::OggOpus:
        reader = &readers.OggOpus;
        break;
    case TagFormat::Ape:
        reader = &readers.Ape;
        break;
    case TagFormat::Mp4:
        reader = &readers.Mp4;
        break;
    case TagFormat::Id3v2:
        reader = &readers.Id3v2;
        break;
    case TagFormat::Flac:
        reader = &readers.Flac;
        break;
    case TagFormat::Dff:
    case TagFormat::None:
        return;
    }
    // Calling an empty std::function throws, so a format without a reader is passed over and the
    // song keeps its values.
    if (reader && *reader)
        ApplyTagFields(format, (*reader)(path), song);
}

void GetDetailsFromFilename(TSong &song) {
    const QString f = song.FileName.Text();
    QString p = song.Path.Text();
    const qsizetype dot = f.lastIndexOf('.');
    const QString x = dot < 0 ? QString() : f.mid(dot);
    const QString n = f.left(f.size() - x.size());
    // Without this, "/music/Live/" would give an empty d instead of "Live".
    while (p.endsWith('/'))
        p.chop(1);
    const QString d = p.mid(p.lastIndexOf('/') + 1);
    auto withoutExtension = [&](QString text) {
        if (!x.isEmpty() && text.endsWith(x))
            text.chop(x.size());
        return text;
    };
    const QString dash = " - ";

    bool prefix = false;
    QString trackText, rest;
    // Position 3 matches "01 - Title", position 2 "01 Title" and position 1 "1-01 Title". The
    // minimum of five characters keeps mid(5) within n and gives trackText its two characters.
    if (n.size() >= 5 && (CharAt(n, 3) == '-' || CharAt(n, 2) == ' ' || CharAt(n, 1) == '-')) {
        trackText = CharAt(n, 1) == '-' ? n.mid(2, 2) : n.left(2);
        // Letters here, as in "My Song", leave prefix false, and the name is split at " - "
        // instead.
        if (IsNumber(trackText)) {
            prefix = true;
            rest = CharAt(n, 3) == '-' || CharAt(n, 1) == '-' ? n.mid(5) : n.mid(3);
        }
    }
    if (prefix) {
        // The folder stands in for the artist: "05 Song.mp3" in folder "Live" ends with artist
        // "Live", track 5, title "Song" and an empty album.
        song.Artist = d.isEmpty() ? QString("Unknown") : d;
        song.Track = TrackByte(NumberOf(trackText));
        song.Title = rest.isEmpty() ? QString("Unknown") : rest;
        song.Album.Clear();
        const qsizetype first = f.indexOf(dash);
        if (first >= 0) {
            song.Album = d;
            const QString after = f.mid(first + dash.size());
            const qsizetype next = after.indexOf(dash);
            song.Artist = next >= 0 ? after.left(next) : withoutExtension(after);
        }
    } else {
        const qsizetype first = f.indexOf(dash);
        // With no " - " in the name, title and track keep what the record already holds, and so
        // does an artist that is not empty.
        if (first >= 0) {
            QString artist = f.left(first);
            // "07) Artist - Title.mp3" has its first " - " at 10: track 7, then the six characters
            // from index 4 give "Artist".
            if (artist.size() >= 4 && (CharAt(artist, 2) == ')' || CharAt(artist, 2) == '.')) {
                song.Track = TrackByte(NumberOf(f.left(2)));
                artist = f.mid(4, first - 4);
            }
            song.Artist = artist;
            song.Title = withoutExtension(f.mid(first + dash.size()));
        }
        if (song.Artist.IsEmpty())
            song.Artist = "Unknown";
    }

    // The rip pattern comes last because it replaces the album and title set above; the artist is
    // left alone.
    const qsizetype open = f.indexOf(" - (");
    if (open >= 0) {
        const qsizetype close = f.indexOf(") - ", open + 4);
        if (close >= 0 && f.contains(") - ")) {
            // In "Artist - (Album) - 07) Title.mp3" open is 6 and close 15, so the album is the 5
            // characters from 10, and the title starts at 19 with the track still in front.
            song.Album = f.mid(open + 4, close - open - 4);
            QString title = withoutExtension(f.mid(close + 4));
            if (title.size() > 3 && CharAt(title, 2) == ')') {
                song.Track = TrackByte(NumberOf(title.left(2)));
                title = title.mid(4);
            }
            song.Title = title;
        }
    }
    // The whole name without its extension becomes the title, so "Song.mp3" with an empty record
    // ends as "Unknown" and "Song".
    if (song.Artist == "Unknown" && song.Title.IsEmpty())
        song.Title = n;
    song.CustomEQ = false;
}

bool IsNumber(const QString &text) {
    // all_of is true for no characters, so the genre mappings test for empty text before they call
    // this.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= '0' && c <= '9'; });
}

int NumberOf(const QString &text) {
    bool ok = false;
    // " 07 " gives 7. A sign is accepted, so "-3" gives -3, and a value too big for an int gives
    // 0.
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

uint8_t TrackByte(int number) {
    // The range is checked before the cast, which would otherwise wrap 257 to 1.
    return number >= 1 && number <= 255 ? static_cast<uint8_t>(number) : 0;
}

QString Id3v1GenreName(int number) {
    return ID3v1Genre(number).value_or(QString());
}
