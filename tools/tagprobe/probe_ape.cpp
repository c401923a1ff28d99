// The APE tag in the probe: the files that carry it as their own tag (.ape, .mpc, .wv, .apl);
// an MP3 stays with the ID3v2 class, as in the player.
#include "probe.h"
#include "tags/ape/apetag.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

bool HasApeExtension(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "ape" || suffix == "mpc" || suffix == "wv" || suffix == "apl";
}

// A picture item holds a description, a zero byte, then the picture itself.
QString MimeOf(const QByteArray &bytes) {
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return "image/jpeg";
    if (bytes.startsWith("\x89PNG"))
        return "image/png";
    if (bytes.startsWith("GIF8"))
        return "image/gif";
    return "application/octet-stream";
}

QJsonObject ReadApe(const QString &path) {
    TAPETag tag;
    tag.ReadBinaryData = true;
    const bool read = tag.ReadFromFile(path);
    QJsonArray fields;
    for (const RField &item : tag.Fields) {
        QJsonObject field{{"Name", item.Name}, {"Flags", double(item.Flags)}};
        if (item.IsBinary()) {
            const qsizetype zero = item.Data.indexOf('\0');
            const QByteArray picture = zero >= 0 ? item.Data.mid(zero + 1) : item.Data;
            field.insert("Picture", PictureSummary(MimeOf(picture), picture));
        } else {
            field.insert("Value", item.Value);
        }
        fields.append(field);
    }
    return QJsonObject{{"Read", read},
                       {"Exists", tag.Exists},
                       {"Version", tag.Version},
                       {"Size", tag.Size},
                       {"FileSize", double(tag.FileSize)},
                       {"Fields", fields}};
}

QString SetApe(const QString &path, const QList<QPair<QString, QString>> &sets) {
    // Keep the spelling the file already uses for a name; the save replaces it by name anyway.
    TAPETag old;
    old.ReadFromFile(path);
    TAPETag tag;
    for (const auto &[name, value] : sets) {
        QString stored = name;
        for (const RField &item : old.Fields)
            if (item.Name.compare(name, Qt::CaseInsensitive) == 0)
                stored = item.Name;
        if (!TAPETag::IsValidKey(stored))
            return "\"" + name + "\" is not a valid APE item name";
        tag.SetField(stored, value);
    }
    return tag.SaveToFile(path) ? QString() : "could not save the APE tag of " + path;
}

const ProbeRegistrar registrar{FormatProbe{"TAPETag", HasApeExtension, ReadApe, SetApe}};

} // namespace
