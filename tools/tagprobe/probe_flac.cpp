// The TFLACfile entry of vyk-tagprobe.
#include "probe.h"
#include "tags/flac/flacfile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>

namespace {

// Class field names beside the comment names of the field table.
const QList<QPair<const char *, QString TFLACfile::*>> &ClassFields() {
    // Each entry pairs an output name with a pointer to the TFLACfile member that holds it.
    // ReadFlac and SetFlac both walk this one list, so a line added here makes a field both
    // reported and settable. It is built once, on the first call.
    static const QList<QPair<const char *, QString TFLACfile::*>> fields = {
        {"TrackString", &TFLACfile::TrackString},
        {"Title", &TFLACfile::Title},
        {"GroupTitle", &TFLACfile::GroupTitle},
        {"SubTitle", &TFLACfile::SubTitle},
        {"Artist", &TFLACfile::Artist},
        {"Album", &TFLACfile::Album},
        {"Year", &TFLACfile::Year},
        {"Genre", &TFLACfile::Genre},
        {"Comment", &TFLACfile::Comment},
        {"Tones", &TFLACfile::Tones},
        {"Styles", &TFLACfile::Styles},
        {"Mood", &TFLACfile::Mood},
        {"Situation", &TFLACfile::Situation},
        {"Rating", &TFLACfile::Rating},
        {"Quality", &TFLACfile::Quality},
        {"Tempo", &TFLACfile::Tempo},
        {"SongType", &TFLACfile::SongType},
        {"Composer", &TFLACfile::Composer},
        {"Language", &TFLACfile::Language},
        {"Copyright", &TFLACfile::Copyright},
        {"Link", &TFLACfile::Link},
        {"Encoder", &TFLACfile::Encoder},
        {"Lyrics", &TFLACfile::Lyrics},
        {"Performer", &TFLACfile::Performer},
        {"License", &TFLACfile::License},
        {"Organization", &TFLACfile::Organization},
        {"Description", &TFLACfile::Description},
        {"Location", &TFLACfile::Location},
        {"Contact", &TFLACfile::Contact},
        {"ISRC", &TFLACfile::ISRC},
        {"OrigTitle", &TFLACfile::OrigTitle},
        {"OrigYear", &TFLACfile::OrigYear},
        {"Orchestra", &TFLACfile::Orchestra},
        {"Conductor", &TFLACfile::Conductor},
        {"Remixer", &TFLACfile::Remixer},
    };
    return fields;
}

// A failed read does not stop the report: the result goes out as "Valid", and the other keys are
// filled from whatever the object holds then.
QJsonObject ReadFlac(const QString &path) {
    TFLACfile flac;
    const bool valid = flac.ReadFromFile(path);
    // The casts to double fit the way JSON carries numbers; whole values stay exact up to 2^53.
    QJsonObject out{{"Valid", valid},
                    {"Channels", flac.Channels},
                    {"SampleRate", flac.SampleRate},
                    {"BitsPerSample", flac.BitsPerSample},
                    {"Samples", double(flac.Samples)},
                    {"Bitrate", flac.Bitrate},
                    {"Duration", flac.GetDuration()},
                    {"ChannelMode", flac.GetChannelMode()},
                    {"FileLength", double(flac.FileLength)},
                    {"AudioOffset", double(flac.AudioOffset)},
                    {"Padding", double(flac.Padding)},
                    {"Vendor", flac.Vendor},
                    {"HasTags", flac.HasTags}};
    // insert replaces an equal key, so a name in the table must differ from the keys above.
    for (const auto &[name, field] : ClassFields())
        out.insert(name, flac.*field);
    // Pairs in an array, not keys of an object, so that several comments with the same name all
    // survive, in their order.
    QJsonArray extras;
    for (const auto &[name, value] : flac.ExtraFields)
        extras.append(QJsonArray{name, value});
    out.insert("ExtraFields", extras);
    QJsonArray pictures;
    for (int i = 0; i < flac.Pictures.size(); ++i) {
        TFlacTagCoverArtInfo info;
        // A picture whose details cannot be had is skipped, so positions in the output can differ
        // from i: if the second of three fails, the third is reported at index 1.
        if (!flac.GetPictureInfo(i, info))
            continue;
        QJsonObject picture = PictureSummary(info.MIMEType, QByteArray(info.DataPointer, info.DataSize));
        picture.insert("PictureType", double(info.PictureType));
        picture.insert("Description", info.Description);
        picture.insert("Width", double(info.Width));
        picture.insert("Height", double(info.Height));
        pictures.append(picture);
    }
    out.insert("Pictures", pictures);
    return out;
}

// Returns an empty string on success and a message otherwise. All assignments change the object in
// memory, and the file is saved once, at the end.
QString SetFlac(const QString &path, const QList<QPair<QString, QString>> &fields) {
    TFLACfile flac;
    if (!flac.ReadFromFile(path))
        return "not a FLAC file this class can write: " + path;
    for (const auto &[name, value] : fields) {
        QString *target = nullptr;
        // Class names are tried first and without regard to case, so "title" finds Title.
        for (const auto &[fieldName, field] : ClassFields())
            if (name.compare(QLatin1String(fieldName), Qt::CaseInsensitive) == 0)
                target = &(flac.*field);
        // The test of target lets a class name win over a comment name, and the first matching
        // table entry win over later ones.
        for (const TFLACfile::FieldName &entry : TFLACfile::FieldTable())
            if (!target && name.compare(QLatin1String(entry.Name), Qt::CaseInsensitive) == 0)
                target = &(flac.*entry.Field);
        if (target) {
            *target = value;
            continue;
        }
        // Any other comment: the first of that name changes, the rest go.
        const QString upper = name.toUpper();
        // Runs backwards because removeAt shifts the later entries down. With FOO=a, BAR=b, FOO=c
        // and the assignment foo=x, both FOO entries go and FOO=x is appended, leaving BAR=b,
        // FOO=x.
        for (qsizetype i = flac.ExtraFields.size() - 1; i >= 0; --i)
            if (flac.ExtraFields[i].first == upper)
                flac.ExtraFields.removeAt(i);
        // An empty value adds nothing back, which makes "name=" a removal.
        if (!value.isEmpty())
            flac.ExtraFields.append({upper, value});
    }
    return flac.SaveToFile(path) ? QString() : "saving failed: " + path;
}

// The file is chosen by the suffix after the last dot, in either case, without opening it.
const ProbeRegistrar registrar(FormatProbe{
    "TFLACfile",
    [](const QString &path) { return QFileInfo(path).suffix().compare("flac", Qt::CaseInsensitive) == 0; },
    ReadFlac, SetFlac});

} // namespace
