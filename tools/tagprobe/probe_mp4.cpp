// The MP4 metadata in the probe: .m4a, .mp4 and .aac files, read only.
#include "probe.h"
#include "tags/mp4/mp4file.h"

#include <QFileInfo>
#include <QJsonArray>

namespace {

// Lowering the suffix first lets "Song.M4A" match. Only the part after the last dot counts, and a
// name without a dot gives an empty suffix, which matches nothing.
bool IsMp4(const QString &path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == "m4a" || suffix == "mp4" || suffix == "aac";
}

// The object has the same keys whether or not the read succeeds, so a consumer should look at
// "Read" before relying on the rest.
QJsonObject ReadMp4(const QString &path) {
    TMP4file tag;
    const bool read = tag.ReadFromFile(path);
    return QJsonObject{{"Read", read},
                       {"Duration", tag.Duration},
                       {"Track", tag.Track},
                       {"Time", tag.Time},
                       {"Album", tag.Album},
                       {"Artist", tag.Artist},
                       {"Comment", tag.Comment},
                       {"Genre", tag.Genre},
                       {"Title", tag.Title},
                       {"Year", tag.Year},
                       {"Encoder", tag.Encoder},
                       {"Composer", tag.Composer},
                       {"Copyright", tag.Copyright},
                       {"Tempo", tag.Tempo},
                       {"FileFormat", tag.FileFormat},
                       {"Bitrate", tag.Bitrate},
                       {"FileSize", double(tag.FileSize)},
                       {"Items", QJsonArray::fromStringList(tag.Items)}};
}

// Takes the place of a writer. The assignments are ignored, hence the unnamed parameter, and the
// file is never opened. The text returned is not empty, which marks the request as failed.
QString RefuseMp4(const QString &path, const QList<QPair<QString, QString>> &) {
    return "MP4 metadata is read only; " + path + " was not changed";
}

const ProbeRegistrar registrar{FormatProbe{"TMP4file", IsMp4, ReadMp4, RefuseMp4}};

} // namespace
