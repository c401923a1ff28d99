#include "tageditor/tagsave.h"

#include "tags/ape/apetag.h"
#include "tags/common/imageheader.h"
#include "tags/coverextract.h"
#include "tags/flac/flacfile.h"
#include "tags/id3v2/id3v2.h"
#include "tags/ogg/opustag.h"

#include <QBuffer>
#include <QTemporaryFile>
#include <initializer_list>
#include <memory>
#include <utility>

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

TagSaveOutcome Failed(TagSaveOutcome outcome, const QString &path, const QString &why) {
    outcome.Result = TagSaveResult::Failed;
    outcome.Log << QString("   NOTE: saving tags failed for %1: %2").arg(path, why);
    return outcome;
}

TagSaveOutcome SaveId3v2(const QString &path, const TSong &s, const TagSaveRequest &request) {
    TagSaveOutcome outcome;
    TID3v2 tag;
    if (!tag.ReadFromFile(path))
        return Failed(outcome, path, "the file cannot be read");
    // The link, the language and every frame without a setter here stay as the file has them.
    tag.SetGroupTitle(s.GroupTitle.Text());
    tag.SetTitle(s.Title.Text());
    tag.SetSubTitle(s.SubTitle.Text());
    tag.SetArtist(s.Artist.Text());
    tag.SetAlbum(s.Album.Text());
    tag.SetYear(s.Year.Text());
    tag.SetComment(s.Comment.Text());
    tag.SetComposer(s.Composer.Text());
    tag.SetOrigArtist(s.OrigArtist.Text());
    tag.SetOrigTitle(s.OrigTitle.Text());
    tag.SetOrigYear(s.OrigYear.Text());
    tag.SetCopyright(s.Copyright.Text());
    tag.SetGenre(s.Genre.Text());
    tag.SetTrack(s.Track);
    tag.SetEncoder(s.Encoder.Text());
    tag.SetSoftware(s.Software.Text());
    tag.SetOrchestra(s.Orchestra.Text());
    tag.SetConductor(s.Conductor.Text());
    tag.SetInterpreted(s.Interpreted.Text());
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
    outcome.Result = TagSaveResult::Written;
    return outcome;
}

TagSaveOutcome SaveFlac(const QString &path, const TSong &s, const TagSaveRequest &request) {
    TagSaveOutcome outcome;
    TFLACfile tag;
    if (!tag.ReadFromFile(path))
        return Failed(outcome, path, "the file is no FLAC file that can be read");
    // A song without a track number gets no TRACKNUMBER: "0" would be a number of its own.
    tag.TrackString = s.Track ? QString::number(s.Track) : QString();
    tag.Title = s.Title.Text();
    tag.SubTitle = s.SubTitle.Text();
    tag.GroupTitle = s.GroupTitle.Text();
    tag.Artist = s.Artist.Text();
    tag.Album = s.Album.Text();
    tag.Year = s.Year.Text();
    tag.Comment = s.Comment.Text();
    tag.Composer = s.Composer.Text();
    tag.Performer = s.OrigArtist.Text();
    tag.OrigTitle = s.OrigTitle.Text();
    tag.OrigYear = s.OrigYear.Text();
    tag.Copyright = s.Copyright.Text();
    tag.Genre = s.Genre.Text();
    tag.Encoder = s.Encoder.Text();
    tag.Orchestra = s.Orchestra.Text();
    tag.Conductor = s.Conductor.Text();
    tag.Remixer = s.Interpreted.Text();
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
// files of other writers: those are replaced by the one item, never kept beside it.
struct ApeItem {
    const char *Name;
    std::initializer_list<const char *> Variants;
};

TagSaveOutcome SaveApe(const QString &path, const TSong &s, const TagSaveRequest &request) {
    TagSaveOutcome outcome;
    TAPETag tag;
    if (!tag.ReadFromFile(path))
        return Failed(outcome, path, "the file cannot be read");
    const std::pair<ApeItem, QString> items[] = {
        {{"ARTIST", {}}, s.Artist.Text()},
        {{"TITLE", {}}, s.Title.Text()},
        {{"ALBUM", {}}, s.Album.Text()},
        {{"DATE", {"YEAR"}}, s.Year.Text()},
        {{"COMMENT", {}}, s.Comment.Text()},
        {{"COMPOSER", {}}, s.Composer.Text()},
        {{"ORIGINAL_ARTIST", {"ORIGINALARTIST"}}, s.OrigArtist.Text()},
        {{"COPYRIGHT", {}}, s.Copyright.Text()},
        {{"GENRE", {}}, s.Genre.Text()},
        {{"TRACKNUMBER", {"TRACK"}}, s.Track ? QString::number(s.Track) : QString()},
        {{"SUBTITLE", {}}, s.SubTitle.Text()},
        {{"GROUPING", {}}, s.GroupTitle.Text()},
        {{"ENCODEDBY", {}}, s.Encoder.Text()},
        {{"ORIGINAL_TITLE", {"ORIGINALTITLE"}}, s.OrigTitle.Text()},
        {{"ORIGINAL_DATE", {"ORIGINALDATE"}}, s.OrigYear.Text()},
        {{"ENSEMBLE", {"ORCHESTRA"}}, s.Orchestra.Text()},
        {{"CONDUCTOR", {}}, s.Conductor.Text()},
        {{"REMIXER", {}}, s.Interpreted.Text()},
    };
    QStringList names;
    std::vector<std::pair<QString, QString>> values;
    for (const auto &[item, value] : items) {
        names << item.Name;
        for (const char *variant : item.Variants)
            names << variant;
        values.emplace_back(item.Name, value);
    }
    if (request.Lyrics) {
        names << "LYRICS";
        values.emplace_back("LYRICS", *request.Lyrics);
    }
    // The items of the edited names leave the list and come back in the editor's order;
    // every other item (a cover, ReplayGain) stays where it was.
    QList<RField> kept;
    for (const RField &field : tag.Fields)
        if (!names.contains(field.Name, Qt::CaseInsensitive))
            kept << field;
    tag.Fields.clear();
    for (const auto &[name, value] : values)
        if (!value.isEmpty())
            tag.SetField(name, value);
    tag.Fields += kept;
    tag.DroppedNames = names;
    if (!tag.SaveToFile(path))
        return Failed(outcome, path, "the APE tag could not be written");
    outcome.Result = TagSaveResult::Written;
    return outcome;
}

// Sets a comment once: the first comment of the name takes the value, later ones go, and
// an empty value removes every one. No saved file has two comments of one edited name.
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

TagSaveOutcome SaveOggOpus(const QString &path, const TSong &s, const TagSaveRequest &request) {
    TagSaveOutcome outcome;
    TOpusTag tag;
    if (const int loaded = tag.LoadFromFile(path); loaded != TOpusTag::kOk)
        return Failed(outcome, path, QString("the comments could not be read (%1)").arg(loaded));
    tag.DeleteEmptyFrames();
    // Known names are updated where they stand; missing ones are added in this order.
    const std::pair<const char *, QString> comments[] = {
        {"ARTIST", s.Artist.Text()},
        {"TITLE", s.Title.Text()},
        {"DATE", s.Year.Text()},
        {"ALBUM", s.Album.Text()},
        {"GENRE", s.Genre.Text()},
        {"COMMENT", s.Comment.Text()},
        {"COMPOSER", s.Composer.Text()},
        {"COPYRIGHT", s.Copyright.Text()},
        {"CONDUCTOR", s.Conductor.Text()},
        {"ORCHESTRA", s.Orchestra.Text()},
        {"GROUPTITLE", s.GroupTitle.Text()},
        {"SUBTITLE", s.SubTitle.Text()},
        {"INTERPRETED", s.Interpreted.Text()},
        {"ORIGINAL_ARTIST", s.OrigArtist.Text()},
        {"ORIGINAL_TITLE", s.OrigTitle.Text()},
        {"ORIGINAL_DATE", s.OrigYear.Text()},
    };
    for (const auto &[name, value] : comments)
        SetOnlyComment(tag, name, value);
    SetOnlyComment(tag, "TRACKNUMBER", s.Track ? VorbisTrackText(s) : QString());
    tag.DeleteEmptyFrames();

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
        while (tag.DeleteFrameByName(kPictureComment)) {
        }
    }
    if (const int saved = tag.SaveToFile(path); saved != TOpusTag::kOk)
        return Failed(outcome, path, QString("the comments could not be written (%1)").arg(saved));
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

TagSaveOutcome SaveSongTags(const QString &path, const TSong &song, const TagSaveRequest &request) {
    switch (TagWriterFor(path)) {
    case TagWriter::Id3v2: return SaveId3v2(path, song, request);
    case TagWriter::Flac: return SaveFlac(path, song, request);
    case TagWriter::Ape: return SaveApe(path, song, request);
    case TagWriter::OggOpus: return SaveOggOpus(path, song, request);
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
        return tag.ReadFromFile(path) ? tag.Lyrics : QString();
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
