#include "tageditor/tagsave.h"

#include "tageditor/savefailure.h"

#include "library/songdetails.h"
#include "tags/ape/apetag.h"
#include "tags/common/imageheader.h"
#include "tags/coverextract.h"
#include "tags/flac/flacfile.h"
#include "tags/genres.h"
#include "tags/id3v1/id3v1.h"
#include "tags/id3v2/id3v2.h"
#include "tags/ogg/opustag.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

QString UpperExtension(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot < 0 ? QString() : fileName.mid(dot).toUpper();
}

// The picture bytes as a file of their own, for the tag classes that attach a picture from
// a file. It lives in the process's private folder under a unique name, so nothing else
// (a cover extraction of the playing song) can write it while it is attached.
std::unique_ptr<QTemporaryFile> PictureFile(const QByteArray &bytes) {
    const QString folder = TCoverExtractor::TempDir();
    if (folder.isEmpty())
        return nullptr;
    auto file = std::make_unique<QTemporaryFile>(folder + "/save-XXXXXX");
    if (!file->open() || file->write(bytes) != bytes.size() || !file->flush())
        return nullptr;
    return file;
}

void PictureLines(QStringList &log) {
    log << "   CD COVER found ..." << "   Saving CD COVER ..." << "   Trying to attach CD COVER to ID3-TAG ...";
}

// A failure the file's contents explain: said as it is.
TagSaveOutcome Refused(TagSaveOutcome outcome, const QString &path, const QString &why) {
    outcome.Result = TagSaveResult::Failed;
    outcome.Error = why;
    outcome.Log << QString("   NOTE: saving tags failed for %1: %2").arg(path, why);
    return outcome;
}

// A failure to read or write: the file and its folder say why in the system's words (gone,
// read-only, not this user's to write, a folder that takes no new file, a full disk);
// `what` stands when they do not.
TagSaveOutcome Failed(TagSaveOutcome outcome, const QString &path, const QString &what) {
    const QString reason = SaveFailureReason(path);
    return Refused(std::move(outcome), path, reason.isEmpty() ? what : reason);
}

// The fields of the record with the tag each stands for, for the comparison of two records.
template <typename Visit> void ForEachTagText(const TSong &s, Visit visit) {
    visit(SongTag::Artist, s.Artist.View());
    visit(SongTag::Title, s.Title.View());
    visit(SongTag::SubTitle, s.SubTitle.View());
    visit(SongTag::GroupTitle, s.GroupTitle.View());
    visit(SongTag::Album, s.Album.View());
    visit(SongTag::Year, s.Year.View());
    visit(SongTag::Comment, s.Comment.View());
    visit(SongTag::Composer, s.Composer.View());
    visit(SongTag::OrigArtist, s.OrigArtist.View());
    visit(SongTag::OrigTitle, s.OrigTitle.View());
    visit(SongTag::OrigYear, s.OrigYear.View());
    visit(SongTag::Copyright, s.Copyright.View());
    visit(SongTag::Genre, s.Genre.View());
    visit(SongTag::TotalTracks, s.TotalTracks.View());
    visit(SongTag::Encoder, s.Encoder.View());
    visit(SongTag::Software, s.Software.View());
    visit(SongTag::Orchestra, s.Orchestra.View());
    visit(SongTag::Conductor, s.Conductor.View());
    visit(SongTag::Interpreted, s.Interpreted.View());
}

// The file's own values as the library reads them into a record: cut as the record cuts.
TSong FileValues(const QString &path, const TSong &song) {
    TSong read = song;
    const TagReaders readers = BuiltInTagReaders();
    const TagFormat format = TagFormatOf(path);
    const TagReadFunction *reader = format == TagFormat::Id3v2     ? &readers.Id3v2
                                    : format == TagFormat::Flac    ? &readers.Flac
                                    : format == TagFormat::Ape     ? &readers.Ape
                                    : format == TagFormat::OggOpus ? &readers.OggOpus
                                                                   : nullptr;
    if (reader && *reader)
        ApplyTagFields(format, (*reader)(path), read);
    return read;
}

TagSaveOutcome SaveApe(const QString &path, const TSong &s, const SongTags &edited, const TagSaveRequest &request);

// The ID3v1 block other readers merge with the ID3v2 tag, where the newer tag has no value:
// an edited field takes the user's value there too, so an emptied field does not show the
// old one again. True when there is nothing to change.
bool UpdateId3v1(const QString &path, const TSong &s, const SongTags &edited) {
    TID3v1 v1;
    if (!v1.ReadFromFile(path) || !v1.Exists)
        return true;
    auto set = [&](SongTag field, QString &target, const QString &value) {
        if (Has(edited, field))
            target = value;
    };
    set(SongTag::Title, v1.Title, s.Title.Text());
    set(SongTag::Artist, v1.Artist, s.Artist.Text());
    set(SongTag::Album, v1.Album, s.Album.Text());
    set(SongTag::Year, v1.Year, s.Year.Text());
    set(SongTag::Comment, v1.Comment, s.Comment.Text());
    if (Has(edited, SongTag::Track))
        v1.Track = s.Track;
    if (Has(edited, SongTag::Genre)) {
        v1.Genre = 255; // a genre without a number has none here
        for (int n = 0; n < kID3v1GenreCount; ++n)
            if (s.Genre.Text().compare(QLatin1String(ID3v1Genres[std::size_t(n)]), Qt::CaseInsensitive) == 0)
                v1.Genre = n;
    }
    return v1.SaveToFile(path);
}

// Whether the MP3 file has an APE tag, which then holds its values (no ID3v2 tag).
bool HasApeTag(const QString &path) {
    TAPETag ape;
    return ape.ReadFromFile(path) && ape.Exists;
}

TagSaveOutcome SaveId3v2(const QString &path, const TSong &s, const SongTags &edited, const TagSaveRequest &request) {
    TagSaveOutcome outcome;
    TID3v2 tag;
    if (!tag.ReadFromFile(path))
        return Failed(outcome, path, "the file cannot be read");
    // A file without an ID3v2 tag keeps its values in an APE tag or an ID3v1 block, which
    // the library reads then. The new ID3v2 tag, which outside readers take first, gets every
    // one of them, whole, not only the edited field; the APE tag gets the edit as well.
    const bool fromOlderTags = !tag.Exists;
    const bool withApe = fromOlderTags && HasApeTag(path);
    if (fromOlderTags) {
        const TagFields older = BuiltInTagReaders().Id3v2(path);
        for (auto it = older.All().begin(); it != older.All().end(); ++it)
            tag.SetFieldText(it.key(), it.value());
    }
    // A field left alone keeps the file's frame as it stands (its full text, a date with a
    // time, a track such as "A1"): the class saves a frame unchanged while its field reads
    // as before.
    auto set = [&](SongTag field, void (TID3v2::*setter)(const QString &), const QString &value) {
        if (Has(edited, field))
            (tag.*setter)(value);
    };
    set(SongTag::GroupTitle, &TID3v2::SetGroupTitle, s.GroupTitle.Text());
    set(SongTag::Title, &TID3v2::SetTitle, s.Title.Text());
    set(SongTag::SubTitle, &TID3v2::SetSubTitle, s.SubTitle.Text());
    set(SongTag::Artist, &TID3v2::SetArtist, s.Artist.Text());
    set(SongTag::Album, &TID3v2::SetAlbum, s.Album.Text());
    set(SongTag::Year, &TID3v2::SetYear, s.Year.Text());
    set(SongTag::Comment, &TID3v2::SetComment, s.Comment.Text());
    set(SongTag::Composer, &TID3v2::SetComposer, s.Composer.Text());
    set(SongTag::OrigArtist, &TID3v2::SetOrigArtist, s.OrigArtist.Text());
    set(SongTag::OrigTitle, &TID3v2::SetOrigTitle, s.OrigTitle.Text());
    set(SongTag::OrigYear, &TID3v2::SetOrigYear, s.OrigYear.Text());
    set(SongTag::Copyright, &TID3v2::SetCopyright, s.Copyright.Text());
    set(SongTag::Genre, &TID3v2::SetGenre, s.Genre.Text());
    if (Has(edited, SongTag::Track))
        tag.SetTrack(s.Track);
    set(SongTag::Encoder, &TID3v2::SetEncoder, s.Encoder.Text());
    set(SongTag::Software, &TID3v2::SetSoftware, s.Software.Text());
    set(SongTag::Orchestra, &TID3v2::SetOrchestra, s.Orchestra.Text());
    set(SongTag::Conductor, &TID3v2::SetConductor, s.Conductor.Text());
    set(SongTag::Interpreted, &TID3v2::SetInterpreted, s.Interpreted.Text());
    if (request.Lyrics)
        tag.SetLyrics(*request.Lyrics);

    std::unique_ptr<QTemporaryFile> picture;
    if (request.Picture.Action == TagSavePicture::Change::Replace) {
        PictureLines(outcome.Log);
        picture = PictureFile(request.Picture.Bytes);
        const int attached = picture ? tag.LoadCoverFromFile(picture->fileName()) : 2;
        // A picture that does not fit leaves the file's own pictures in place.
        if (attached == 1)
            outcome.Log << "   Saving CD COVER to ID3-TAG failed, keeping the CD COVER of the previous ID3-TAG ...";
        else if (attached == 2)
            outcome.Log << "   NO CD Cover found in existing TAGS ...";
    } else if (request.Picture.Action == TagSavePicture::Change::Remove) {
        tag.ClearPicture();
    }
    if (!tag.SaveToFile(path))
        return Failed(outcome, path, "the ID3v2 tag could not be written");
    if (withApe) {
        TagSaveRequest textOnly = request;
        textOnly.Picture = {}; // the picture went into the ID3v2 tag
        const TagSaveOutcome ape = SaveApe(path, s, edited, textOnly);
        outcome.Log += ape.Log;
        if (ape.Result != TagSaveResult::Written) {
            outcome.Error = ape.Error;
            return outcome; // Failed, as its log says
        }
    }
    if (!UpdateId3v1(path, s, edited))
        return Failed(outcome, path, "the ID3v1 block could not be written");
    outcome.Result = TagSaveResult::Written;
    return outcome;
}

// The new TRACKNUMBER. The file's own total ("3/120") stays behind a new number unless the
// user edited the total: the record holds only two characters of it.
QString FlacTrackText(const QString &old, const TSong &s, bool totalEdited) {
    if (!s.Track)
        return {};
    if (totalEdited)
        return VorbisTrackText(s);
    const qsizetype slash = old.indexOf('/');
    return QString::number(s.Track) + (slash >= 1 ? old.mid(slash) : QString());
}

TagSaveOutcome SaveFlac(const QString &path, const TSong &s, const SongTags &edited, const TagSaveRequest &request) {
    TagSaveOutcome outcome;
    TFLACfile tag;
    if (!tag.ReadFromFile(path))
        return Failed(outcome, path, "it is not a FLAC file that can be read");
    // An edited field replaces every comment of its name: the further values the class
    // keeps beside the field go with the first.
    auto replace = [&](const char *name, QString TFLACfile::*member, const QString &value) {
        tag.*member = value;
        QStringList names{name};
        for (const TFLACfile::FieldName &entry : TFLACfile::FieldTable())
            if (entry.Field == member && entry.ReadAlias)
                names << entry.ReadAlias;
        tag.ExtraFields.removeIf([&names](const QPair<QString, QString> &extra) {
            return names.contains(extra.first, Qt::CaseInsensitive);
        });
    };
    auto set = [&](SongTag field, const char *name, QString TFLACfile::*member, const QString &value) {
        if (Has(edited, field))
            replace(name, member, value);
    };
    // A song without a track number gets no TRACKNUMBER: "0" would be a number of its own.
    if (Has(edited, SongTag::Track) || Has(edited, SongTag::TotalTracks))
        replace("TRACKNUMBER", &TFLACfile::TrackString,
                FlacTrackText(tag.TrackString, s, Has(edited, SongTag::TotalTracks)));
    set(SongTag::Title, "TITLE", &TFLACfile::Title, s.Title.Text());
    set(SongTag::SubTitle, "SUBTITLE", &TFLACfile::SubTitle, s.SubTitle.Text());
    set(SongTag::GroupTitle, "GROUPING", &TFLACfile::GroupTitle, s.GroupTitle.Text());
    set(SongTag::Artist, "ARTIST", &TFLACfile::Artist, s.Artist.Text());
    set(SongTag::Album, "ALBUM", &TFLACfile::Album, s.Album.Text());
    set(SongTag::Year, "DATE", &TFLACfile::Year, s.Year.Text());
    set(SongTag::Comment, "COMMENT", &TFLACfile::Comment, s.Comment.Text());
    set(SongTag::Composer, "COMPOSER", &TFLACfile::Composer, s.Composer.Text());
    set(SongTag::OrigArtist, "PERFORMER", &TFLACfile::Performer, s.OrigArtist.Text());
    set(SongTag::OrigTitle, "ORIGINAL TITLE", &TFLACfile::OrigTitle, s.OrigTitle.Text());
    set(SongTag::OrigYear, "ORIGINAL YEAR", &TFLACfile::OrigYear, s.OrigYear.Text());
    set(SongTag::Copyright, "COPYRIGHT", &TFLACfile::Copyright, s.Copyright.Text());
    set(SongTag::Genre, "GENRE", &TFLACfile::Genre, s.Genre.Text());
    set(SongTag::Encoder, "ENCODER", &TFLACfile::Encoder, s.Encoder.Text());
    set(SongTag::Orchestra, "ORCHESTRA", &TFLACfile::Orchestra, s.Orchestra.Text());
    set(SongTag::Conductor, "CONDUCTOR", &TFLACfile::Conductor, s.Conductor.Text());
    set(SongTag::Interpreted, "REMIXER", &TFLACfile::Remixer, s.Interpreted.Text());
    if (request.Lyrics)
        tag.Lyrics = *request.Lyrics;

    std::unique_ptr<QTemporaryFile> picture;
    if (request.Picture.Action == TagSavePicture::Change::Replace) {
        PictureLines(outcome.Log);
        picture = PictureFile(request.Picture.Bytes);
        tag.WritePicture = picture && tag.AddPictureFromFile(3, picture->fileName());
        if (!tag.WritePicture)
            outcome.Log << "   NO CD Cover found in existing TAGS ...";
    } else if (request.Picture.Action == TagSavePicture::Change::Remove) {
        tag.RemovePictures = true;
    }
    if (!tag.SaveToFile(path))
        return Failed(outcome, path, "the FLAC metadata could not be written");
    outcome.Result = TagSaveResult::Written;
    return outcome;
}

// The APE items this editor writes, with the other names the same field is found under in
// files of other writers: an edited field's value replaces those as well, never stands
// beside them.
struct ApeItem {
    SongTag Field;
    const char *Name;
    std::initializer_list<const char *> Variants;
    QString Value;
};

TagSaveOutcome SaveApe(const QString &path, const TSong &s, const SongTags &edited, const TagSaveRequest &request) {
    TagSaveOutcome outcome;
    TAPETag tag;
    if (!tag.ReadFromFile(path))
        return Failed(outcome, path, "the file cannot be read");
    const QString track = s.Track ? QString::number(s.Track) : QString();
    const ApeItem items[] = {
        {SongTag::Artist, "ARTIST", {}, s.Artist.Text()},
        {SongTag::Title, "TITLE", {}, s.Title.Text()},
        {SongTag::Album, "ALBUM", {}, s.Album.Text()},
        {SongTag::Year, "DATE", {"YEAR"}, s.Year.Text()},
        {SongTag::Comment, "COMMENT", {}, s.Comment.Text()},
        {SongTag::Composer, "COMPOSER", {}, s.Composer.Text()},
        {SongTag::OrigArtist, "ORIGINAL_ARTIST", {"ORIGINALARTIST"}, s.OrigArtist.Text()},
        {SongTag::Copyright, "COPYRIGHT", {}, s.Copyright.Text()},
        {SongTag::Genre, "GENRE", {}, s.Genre.Text()},
        {SongTag::Track, "TRACKNUMBER", {"TRACK"}, track},
        {SongTag::SubTitle, "SUBTITLE", {}, s.SubTitle.Text()},
        {SongTag::GroupTitle, "GROUPING", {}, s.GroupTitle.Text()},
        {SongTag::Encoder, "ENCODEDBY", {}, s.Encoder.Text()},
        {SongTag::OrigTitle, "ORIGINAL_TITLE", {"ORIGINALTITLE"}, s.OrigTitle.Text()},
        {SongTag::OrigYear, "ORIGINAL_DATE", {"ORIGINALDATE"}, s.OrigYear.Text()},
        {SongTag::Orchestra, "ENSEMBLE", {"ORCHESTRA"}, s.Orchestra.Text()},
        {SongTag::Conductor, "CONDUCTOR", {}, s.Conductor.Text()},
        {SongTag::Interpreted, "REMIXER", {}, s.Interpreted.Text()},
    };
    // An edited item takes the place of the first item of its names; every other item (a
    // field left alone, a cover, ReplayGain) stays where it was with its bytes.
    auto replace = [&tag](const QString &name, const QStringList &names, const QString &value) {
        qsizetype at = -1;
        for (qsizetype i = tag.Fields.size() - 1; i >= 0; --i)
            if (names.contains(tag.Fields[i].Name, Qt::CaseInsensitive)) {
                tag.Fields.removeAt(i);
                at = i;
            }
        tag.DroppedNames += names;
        if (value.isEmpty())
            return;
        tag.SetField(name, value);
        if (at >= 0)
            tag.Fields.move(tag.Fields.size() - 1, at);
    };
    for (const ApeItem &item : items) {
        if (!Has(edited, item.Field))
            continue;
        // The other names go only with an edit of the field: the user's value stands for all
        // of them, and an emptied field leaves none behind that a reader would show again.
        QStringList names{item.Name};
        for (const char *variant : item.Variants)
            names << variant;
        replace(item.Name, names, item.Value);
    }
    if (request.Lyrics)
        replace("LYRICS", {"LYRICS"}, *request.Lyrics);
    if (!tag.SaveToFile(path))
        return Failed(outcome, path, "the APE tag could not be written");
    outcome.Result = TagSaveResult::Written;
    return outcome;
}

// Sets a comment once: the first comment of the name takes the value, later ones go, and
// an empty value removes every one. An edited field has the one value the user gave it.
void SetOnlyComment(TOpusTag &tag, const QString &name, const QString &value) {
    int first = tag.FrameExists(name);
    if (value.isEmpty() || first < 0) {
        while (tag.DeleteFrameByName(name)) {
        }
        if (!value.isEmpty())
            tag.SetText(name, value);
        return;
    }
    tag.Frames[size_t(first)].SetAsText(value);
    for (int i = tag.Count() - 1; i > first; --i)
        if (tag.Frames[size_t(i)].Name.compare(name, Qt::CaseInsensitive) == 0)
            tag.DeleteFrame(i);
}

constexpr const char *kPictureComment = "METADATA_BLOCK_PICTURE";

// The picture type of a METADATA_BLOCK_PICTURE comment, none for another comment or one
// whose block cannot be read.
std::optional<uint32_t> PictureTypeAt(const TOpusTag &tag, int index) {
    QBuffer bytes;
    bytes.open(QIODevice::ReadWrite);
    TOpusVorbisCoverArtInfo info;
    if (!tag.GetCoverArt(index, bytes, info))
        return std::nullopt;
    return info.PictureType;
}

// A cleared picture takes out the pictures of the type the picture tab showed (the first
// picture's), as for MP3 and FLAC: a back cover the user never saw stays.
void RemoveShownPictures(TOpusTag &tag) {
    const int first = tag.FrameExists(kPictureComment);
    if (first < 0)
        return;
    const std::optional<uint32_t> shown = PictureTypeAt(tag, first);
    for (int i = tag.Count() - 1; i > first; --i)
        if (tag.Frames[size_t(i)].Name.compare(kPictureComment, Qt::CaseInsensitive) == 0 &&
            PictureTypeAt(tag, i) == shown)
            tag.DeleteFrame(i);
    tag.DeleteFrame(first);
}

TagSaveOutcome SaveOggOpus(const QString &path, const TSong &s, const SongTags &edited, const TagSaveRequest &request) {
    TagSaveOutcome outcome;
    TOpusTag tag;
    if (const int loaded = tag.LoadFromFile(path); loaded != TOpusTag::kOk)
        return loaded == TOpusTag::kFileError
                   ? Failed(outcome, path, "the file cannot be read")
                   : Refused(outcome, path, "it has no Ogg comment header that can be read");
    // Another stream's pages among the headers would need renumbering a save cannot do safely.
    if (tag.Multiplexed)
        return Refused(outcome, path, "it holds several streams, and the comments of such a file are not saved");
    // Edited names are updated where they stand, missing ones added in this order; the
    // comments of fields left alone keep all their values as they are.
    const std::tuple<SongTag, const char *, QString> comments[] = {
        {SongTag::Artist, "ARTIST", s.Artist.Text()},
        {SongTag::Title, "TITLE", s.Title.Text()},
        {SongTag::Year, "DATE", s.Year.Text()},
        {SongTag::Album, "ALBUM", s.Album.Text()},
        {SongTag::Genre, "GENRE", s.Genre.Text()},
        {SongTag::Comment, "COMMENT", s.Comment.Text()},
        {SongTag::Composer, "COMPOSER", s.Composer.Text()},
        {SongTag::Copyright, "COPYRIGHT", s.Copyright.Text()},
        {SongTag::Conductor, "CONDUCTOR", s.Conductor.Text()},
        {SongTag::Orchestra, "ORCHESTRA", s.Orchestra.Text()},
        {SongTag::GroupTitle, "GROUPTITLE", s.GroupTitle.Text()},
        {SongTag::SubTitle, "SUBTITLE", s.SubTitle.Text()},
        {SongTag::Interpreted, "INTERPRETED", s.Interpreted.Text()},
        {SongTag::OrigArtist, "ORIGINAL_ARTIST", s.OrigArtist.Text()},
        {SongTag::OrigTitle, "ORIGINAL_TITLE", s.OrigTitle.Text()},
        {SongTag::OrigYear, "ORIGINAL_DATE", s.OrigYear.Text()},
    };
    for (const auto &[field, name, value] : comments)
        if (Has(edited, field))
            SetOnlyComment(tag, name, value);
    if (Has(edited, SongTag::Track) || Has(edited, SongTag::TotalTracks))
        SetOnlyComment(tag, "TRACKNUMBER", s.Track ? VorbisTrackText(s) : QString());

    if (request.Picture.Action == TagSavePicture::Change::Replace) {
        PictureLines(outcome.Log);
        const tagbytes::ImageHeader image = tagbytes::ReadImageHeader(request.Picture.Bytes);
        TOpusVorbisCoverArtInfo info;
        info.PictureType = 3; // a new picture is the front cover
        info.MIMEType = image.MIMEType.isEmpty() ? QString("image/jpeg") : image.MIMEType;
        info.Description = "CD Cover";
        info.Width = image.Width;
        info.Height = image.Height;
        info.ColorDepth = image.ColorDepth ? image.ColorDepth : 24;
        const int existing = tag.FrameExists(kPictureComment);
        if (existing >= 0) {
            // The replaced picture keeps its type: a front cover stays a front cover.
            QBuffer old;
            old.open(QIODevice::ReadWrite);
            TOpusVorbisCoverArtInfo oldInfo;
            if (tag.GetCoverArt(existing, old, oldInfo))
                info.PictureType = oldInfo.PictureType;
            tag.SetCoverArt(existing, &request.Picture.Bytes, info);
        } else {
            tag.AddCoverArt(&request.Picture.Bytes, info);
        }
    } else if (request.Picture.Action == TagSavePicture::Change::Remove) {
        RemoveShownPictures(tag);
    }
    if (const int saved = tag.SaveToFile(path); saved != TOpusTag::kOk)
        return saved == TOpusTag::kNoCommentHeader
                   ? Refused(outcome, path, "its headers are not laid out so that its comments can be saved")
                   : Failed(outcome, path, "the comments could not be written");
    outcome.Result = TagSaveResult::Written;
    return outcome;
}

} // namespace

TagWriter TagWriterFor(const QString &fileName) {
    const QString extension = UpperExtension(fileName);
    if (extension == ".MP3")
        return TagWriter::Id3v2;
    if (extension == ".FLAC")
        return TagWriter::Flac;
    if (extension == ".APE")
        return TagWriter::Ape;
    if (extension == ".OGG" || extension == ".OPUS")
        return TagWriter::OggOpus;
    return TagWriter::None;
}

QString VorbisTrackText(const TSong &song) {
    QString text = QString::number(song.Track);
    const QString total = song.TotalTracks.Text();
    if (!total.isEmpty() && total != "0")
        text += "/" + total;
    return text;
}

SongTags ChangedTags(const TSong &before, const TSong &edited) {
    SongTags changed;
    std::vector<std::string_view> old;
    ForEachTagText(before, [&old](SongTag, std::string_view text) { old.push_back(text); });
    std::size_t i = 0;
    ForEachTagText(edited, [&](SongTag field, std::string_view text) {
        if (old[i++] != text)
            changed.set(std::size_t(field));
    });
    if (before.Track != edited.Track)
        changed.set(std::size_t(SongTag::Track));
    return changed;
}

TagSaveOutcome SaveSongTags(const QString &path, const TSong &song, const TagSaveRequest &request) {
    const TagWriter writer = TagWriterFor(path);
    const SongTags edited =
        request.Edited ? *request.Edited
                       : (writer == TagWriter::None ? SongTags() : ChangedTags(FileValues(path, song), song));
    switch (writer) {
    case TagWriter::Id3v2: return SaveId3v2(path, song, edited, request);
    case TagWriter::Flac: return SaveFlac(path, song, edited, request);
    case TagWriter::Ape: return SaveApe(path, song, edited, request);
    case TagWriter::OggOpus: return SaveOggOpus(path, song, edited, request);
    case TagWriter::None: break;
    }
    TagSaveOutcome outcome;
    outcome.Result = TagSaveResult::Unsupported;
    return outcome;
}

QString ReadLyricsFromFile(const QString &path) {
    switch (TagWriterFor(path)) {
    case TagWriter::Id3v2: {
        TID3v2 tag;
        if (!tag.ReadFromFile(path))
            return {};
        // Without an ID3v2 tag the lyrics are the APE tag's, as the library reads the file.
        return tag.Exists ? tag.Lyrics : BuiltInTagReaders().Id3v2(path).Get("Lyrics");
    }
    case TagWriter::Flac: {
        TFLACfile tag;
        tag.ReadPictures = false;
        return tag.ReadFromFile(path) ? tag.Lyrics : QString();
    }
    case TagWriter::Ape: {
        TAPETag tag;
        return tag.ReadFromFile(path) ? tag.GetField("LYRICS") : QString();
    }
    case TagWriter::OggOpus: {
        TOpusTag tag;
        tag.ReadPictures = false;
        return tag.LoadFromFile(path) == TOpusTag::kOk ? tag.GetText("LYRICS") : QString();
    }
    case TagWriter::None: break;
    }
    return {};
}
