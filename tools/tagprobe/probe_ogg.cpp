// The TOpusTag entry of vyk-tagprobe (Ogg Vorbis, Opus and Theora comment headers).
#include "probe.h"
#include "tags/ogg/opustag.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>

namespace {

QJsonObject ReadOgg(const QString &path) {
    TOpusTag tag;
    // Has to be set before LoadFromFile runs to have an effect on that load. SetOgg, which reports
    // no audio figures, leaves it at its default.
    tag.ReadAudioInfo = true;
    // A code, not a bool: 0 is success, as SetOgg tests it. Here it is passed on as "LoadResult"
    // and the report continues regardless.
    const int result = tag.LoadFromFile(path);
    QJsonObject out{{"LoadResult", result},
                    {"Exists", tag.Exists},
                    {"StreamType", tag.StreamType},
                    {"Vendor", tag.Vendor},
                    {"FileSize", double(tag.FileSize)},
                    {"ID3Size", double(tag.ID3Size)},
                    {"CommentPagesStart", double(tag.CommentPagesStart)},
                    {"CommentPagesEnd", double(tag.CommentPagesEnd)},
                    {"Multiplexed", tag.Multiplexed},
                    {"Samples", double(tag.Samples)},
                    {"Duration", tag.Duration},
                    {"Bitrate", tag.Bitrate},
                    {"CoverArtCount", tag.CoverArtCount()}};
    // The header keys depend on the stream type: "OpusHead" appears for Opus only and "VorbisHead"
    // for Vorbis only, so other streams have neither.
    if (tag.StreamType == TOpusTag::kStreamOpus)
        out.insert("OpusHead", QJsonObject{{"ChannelCount", tag.OpusHead.ChannelCount},
                                           {"PreSkip", tag.OpusHead.PreSkip},
                                           {"InputSampleRate", double(tag.OpusHead.InputSampleRate)},
                                           {"OutputGain", tag.OpusHead.OutputGain},
                                           {"MappingFamily", tag.OpusHead.MappingFamily}});
    if (tag.StreamType == TOpusTag::kStreamVorbis)
        out.insert("VorbisHead", QJsonObject{{"Channels", tag.VorbisHead.Channels},
                                             {"SampleRate", double(tag.VorbisHead.SampleRate)},
                                             {"BitRateNominal", tag.VorbisHead.BitRateNominal}});
    QJsonArray frames, pictures;
    // One pass fills both lists. Each comment goes into Frames, cover art included, and those that
    // decode as a picture are added to Pictures as well.
    for (int i = 0; i < tag.Count(); ++i) {
        frames.append(QJsonArray{tag.Frames[i].Name, tag.Frames[i].GetAsText()});
        // A new buffer for each frame keeps the bytes of one picture out of the next. It is opened
        // here so that GetCoverArt can write to it.
        QBuffer picture;
        picture.open(QIODevice::ReadWrite);
        TOpusVorbisCoverArtInfo info;
        // The order matters: GetCoverArt is tried only on frames that IsCoverArt accepts.
        if (tag.Frames[i].IsCoverArt() && tag.GetCoverArt(i, picture, info)) {
            QJsonObject summary = PictureSummary(info.MIMEType, picture.data());
            summary.insert("PictureType", double(info.PictureType));
            summary.insert("Description", info.Description);
            pictures.append(summary);
        }
    }
    out.insert("Frames", frames);
    out.insert("Pictures", pictures);
    return out;
}

// Loads, edits in memory, then saves once. An empty return means success; a load or save failure
// gives a message with its code.
QString SetOgg(const QString &path, const QList<QPair<QString, QString>> &fields) {
    TOpusTag tag;
    const int loaded = tag.LoadFromFile(path);
    if (loaded != 0)
        return QString("loading failed with code %1: %2").arg(loaded).arg(path);
    for (const auto &[name, value] : fields) {
        // The first comment of that name changes, later ones of the same name go.
        const int first = tag.FrameExists(name);
        // Going down from the end keeps the indexes still to be visited valid, and stopping above
        // first keeps first itself valid. With names A, T, B, T, T and first = 1, frames 4 and 3
        // go and A, T, B remain. When the name is absent, first is negative and nothing is
        // deleted.
        for (int i = tag.Count() - 1; i > first && first >= 0; --i)
            if (tag.Frames[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                tag.DeleteFrame(i);
        // An empty value removes the comment. Otherwise an existing one keeps the spelling of its
        // name from the file, while a new one is written in capitals: "mood" becomes "MOOD".
        if (value.isEmpty())
            tag.DeleteFrameByName(name);
        else
            tag.ReplaceText(first >= 0 ? tag.Frames[first].Name : name.toUpper(), value);
    }
    const int saved = tag.SaveToFile(path);
    return saved == 0 ? QString() : QString("saving failed with code %1: %2").arg(saved).arg(path);
}

// The last two entries are the reader and the writer, in that order. The test before them looks at
// the suffix alone, so the stream type is not known until ReadOgg or SetOgg loads the file.
const ProbeRegistrar registrar(FormatProbe{"TOpusTag",
                                           [](const QString &path) {
                                               const QString suffix = QFileInfo(path).suffix().toLower();
                                               return suffix == "ogg" || suffix == "opus" || suffix == "oga";
                                           },
                                           ReadOgg, SetOgg});

} // namespace
