// The technical details of a file, read with fresh tag objects on every call, so a scan
// running meanwhile never shares a reader with it.
#include "library/id3extra.h"

#include "tags/ape/apetag.h"
#include "tags/flac/flacfile.h"
#include "tags/id3v2/id3v2.h"
#include "tags/mp4/mp4file.h"
#include "tags/ogg/opustag.h"

#include <QFileInfo>

namespace {

// Starts from a default record and copies back the listed fields, so whatever is not listed is
// reset. A new TSong field that must survive an examination needs its own line here.
void ClearTagFields(TSong &song) {
    TSong empty;
    empty.FileName = song.FileName;
    empty.Path = song.Path;
    empty.CustomEQ = song.CustomEQ;
    empty.EQPreset = song.EQPreset;
    empty.EQBands = song.EQBands;
    empty.PreVolume = song.PreVolume;
    empty.Fade = song.Fade;
    empty.Rating = song.Rating;
    empty.PlayCount = song.PlayCount;
    empty.Deleted = song.Deleted;
    empty.TrimStart = song.TrimStart;
    empty.TrimEnd = song.TrimEnd;
    empty.StartAt = song.StartAt;
    empty.EndAt = song.EndAt;
    empty.Mono = song.Mono;
    empty.TagsChanged = song.TagsChanged;
    empty.FileChanged = song.FileChanged;
    empty.External = song.External;
    song = std::move(empty);
}

// Only 1 and 2 get their own wording; any other count, 0 included, is labelled multi channel, so 6
// gives "6 channels (multi channel)".
QString ChannelText(int count) {
    const char *kind = count == 1 ? " (mono)" : count == 2 ? " (stereo)" : " (multi channel)";
    return QString::number(count) + " channels" + kind;
}

// The caller's opus flag, not the file's content, picks which header supplies the channel count.
// The Opus branch leaves the bit rate empty.
void ReadOggOpus(const QString &path, bool opus, TId3Extra &extra) {
    TOpusTag tag;
    tag.ReadPictures = false;
    tag.LoadFromFile(path);
    extra.Codec = QString(opus ? "Opus Codec (" : "Ogg Codec (") + tag.Vendor + ")";
    extra.Channels = ChannelText(opus ? tag.OpusHead.ChannelCount : tag.VorbisHead.Channels);
    extra.Bitrate = opus ? QString() : QString::number(tag.VorbisHead.BitRateNominal);
    extra.FileSize = tag.FileSize;
    extra.TagVersion = 1;
    extra.Lyrics = tag.GetText("lyrics");
    // The fallback runs only when the plain lyrics field gave nothing. It skips frame 0 and joins
    // the text frames of the matching name with a carriage return, which is added only once some
    // text is there.
    if (extra.Lyrics.isEmpty())
        for (int i = 1; i < tag.Count(); ++i) {
            const TOpusTagFrame &frame = tag.Frames[size_t(i)];
            if (frame.Format != TOpusTagFrame::kText || frame.Name != "UNSYNCED LYRICS")
                continue;
            if (!extra.Lyrics.isEmpty())
                extra.Lyrics += '\r';
            extra.Lyrics += frame.GetAsText();
        }
}

void ReadApe(const QString &path, TId3Extra &extra) {
    TAPETag tag;
    tag.ReadFromFile(path);
    extra.Codec = "Monkey's Audio";
    extra.FileSize = tag.FileSize;
    extra.Related = tag.GetField("Related");
    // TagVersion holds one byte, so only the low eight bits are kept: a Version of 2000 would be
    // stored as 208.
    extra.TagVersion = uint8_t(tag.Version & 0xFF);
    extra.Lyrics = tag.GetField("LYRICS");
}

void ReadMp4(const QString &path, TId3Extra &extra) {
    TMP4file file;
    file.ReadFromFile(path);
    extra.TagVersion = 0;
    extra.FileSize = file.FileSize;
    extra.Codec = file.FileFormat;
    extra.Bitrate = file.Bitrate + " kbps";
}

void ReadMp3(const QString &path, TId3Extra &extra) {
    TID3v2 tag;
    tag.ReadFromFile(path);
    extra.TagVersion = tag.Version;
    extra.Related = tag.Link;
    extra.Codec = "MPEG-1 layer 3";
    extra.FileSize = tag.FileSize;
    extra.Lyrics = tag.Lyrics;
}

void ReadFlac(const QString &path, TId3Extra &extra) {
    TFLACfile file;
    file.ReadPictures = false;
    file.ReadFromFile(path);
    extra.Related = file.FieldText("LICENSE");
    extra.TagVersion = 0;
    extra.Codec = file.Vendor;
    extra.FileSize = file.FileLength;
    extra.Channels = file.GetChannelMode();
    extra.Bitrate = QString::number(file.Bitrate);
    extra.Lyrics = file.FieldText("LYRICS");
}

} // namespace

// Each supported format is read twice: a local Read function fills the technical details, then the
// caller's reader, if one is set, supplies the tag fields for the song. Without a reader the song
// keeps its cleared tag fields.
TId3Extra GetId3Extra(const QString &path, TSong &song, const TagReaders &readers) {
    TId3Extra extra;
    const QFileInfo info(path);
    if (!info.exists())
        return extra;
    // Clearing comes after the existence check, so a missing file changes nothing, and before
    // ApplyTagFields, which would otherwise have its result wiped.
    ClearTagFields(song);
    const TagFormat format = TagFormatOf(info.fileName());
    switch (format) {
    case TagFormat::OggOpus:
        // The suffix decides between the two codecs regardless of case: "a.OPUS" is read as Opus,
        // any other name of this format as Ogg.
        ReadOggOpus(path, info.suffix().compare("opus", Qt::CaseInsensitive) == 0, extra);
        if (readers.OggOpus)
            ApplyTagFields(format, readers.OggOpus(path), song);
        break;
    case TagFormat::Ape:
        ReadApe(path, extra);
        if (readers.Ape)
            ApplyTagFields(format, readers.Ape(path), song);
        break;
    case TagFormat::Mp4:
        // The details window reads no tag fields from an MP4 file.
        ReadMp4(path, extra);
        break;
    case TagFormat::Id3v2:
        ReadMp3(path, extra);
        if (readers.Id3v2)
            ApplyTagFields(format, readers.Id3v2(path), song);
        break;
    case TagFormat::Dff:
        // No file is opened here, so the size stays 0 and the song's tag fields stay cleared.
        extra.Codec = "DSD";
        break;
    case TagFormat::Flac:
        ReadFlac(path, extra);
        if (readers.Flac)
            ApplyTagFields(format, readers.Flac(path), song);
        break;
    case TagFormat::None:
        break;
    }
    // Reached for unrecognised formats too: such a file returns its folder and otherwise empty
    // details.
    extra.FilePath = info.absolutePath() + "/";
    return extra;
}
