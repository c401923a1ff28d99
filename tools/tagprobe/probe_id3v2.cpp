// probe_id3v2.cpp — TID3v2 in vyk-tagprobe: MP3 files, by extension as the player decides.
#include "probe.h"

#include "tags/id3v2/id3v2.h"

#include <QFileInfo>
#include <map>

namespace {

using TextField = QString TID3v2::*;
using Setter = void (TID3v2::*)(const QString &);

// Ties the member that Read reports to the setter that Set calls, so both directions share one
// table row.
struct Field {
    TextField Member;
    Setter Set; // nullptr: read only
};

// The map orders its keys with case taken into account, so Read lists them sorted, while Set has
// to scan for a match that ignores case. TrackText, Language and SizeText carry no setter and can
// only be read.
const std::map<QString, Field> &TextFields() {
    static const std::map<QString, Field> fields{
        {"GroupTitle", {&TID3v2::GroupTitle, &TID3v2::SetGroupTitle}},
        {"Title", {&TID3v2::Title, &TID3v2::SetTitle}},
        {"SubTitle", {&TID3v2::SubTitle, &TID3v2::SetSubTitle}},
        {"Artist", {&TID3v2::Artist, &TID3v2::SetArtist}},
        {"Orchestra", {&TID3v2::Orchestra, &TID3v2::SetOrchestra}},
        {"Conductor", {&TID3v2::Conductor, &TID3v2::SetConductor}},
        {"Interpreted", {&TID3v2::Interpreted, &TID3v2::SetInterpreted}},
        {"OrigArtist", {&TID3v2::OrigArtist, &TID3v2::SetOrigArtist}},
        {"Album", {&TID3v2::Album, &TID3v2::SetAlbum}},
        {"OrigTitle", {&TID3v2::OrigTitle, &TID3v2::SetOrigTitle}},
        {"TrackText", {&TID3v2::TrackText, nullptr}},
        {"Year", {&TID3v2::Year, &TID3v2::SetYear}},
        {"OrigYear", {&TID3v2::OrigYear, &TID3v2::SetOrigYear}},
        {"Genre", {&TID3v2::Genre, &TID3v2::SetGenre}},
        {"Comment", {&TID3v2::Comment, &TID3v2::SetComment}},
        {"Composer", {&TID3v2::Composer, &TID3v2::SetComposer}},
        {"Encoder", {&TID3v2::Encoder, &TID3v2::SetEncoder}},
        {"Copyright", {&TID3v2::Copyright, &TID3v2::SetCopyright}},
        {"Language", {&TID3v2::Language, nullptr}},
        {"Link", {&TID3v2::Link, &TID3v2::SetLink}},
        {"Software", {&TID3v2::Software, &TID3v2::SetSoftware}},
        {"SizeText", {&TID3v2::SizeText, nullptr}},
        {"Lyrics", {&TID3v2::Lyrics, &TID3v2::SetLyrics}},
    };
    return fields;
}

QJsonObject Read(const QString &path) {
    TID3v2 tag;
    // The outcome is only reported, as "Read"; the remaining keys are present even when reading
    // fails.
    const bool read = tag.ReadFromFile(path);
    QJsonObject json{{"Read", read},
                     {"Exists", tag.Exists},
                     {"Version", tag.Version},
                     {"Size", double(tag.Size)},
                     {"FileSize", double(tag.FileSize)},
                     {"Track", tag.Track}};
    for (const auto &[name, field] : TextFields())
        json.insert(name, tag.*(field.Member));
    return json;
}

// Assignments are applied in the order given, and the first one refused ends the call with its
// message. Saving comes after the loop, so if the third of three names is unknown, the first two
// are not saved either.
QString Set(const QString &path, const QList<QPair<QString, QString>> &assignments) {
    TID3v2 tag;
    // Start from what the file holds, so fields not named keep their values.
    if (!tag.ReadFromFile(path))
        return "cannot read " + path;
    for (const auto &[name, value] : assignments) {
        // Track and Picture are handled ahead of the table because they are not plain text: one
        // needs a number, the other names a file to load.
        if (name.compare("Track", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const int track = value.toInt(&ok);
            // toInt clears ok for empty text and for forms such as "3/12", so both are refused, as
            // is -1. Zero is accepted.
            if (!ok || track < 0)
                return "Track needs a number, got \"" + value + "\"";
            tag.SetTrack(track);
            continue;
        }
        if (name.compare("Picture", Qt::CaseInsensitive) == 0) {
            // Picture=FILE loads a cover, Picture= (empty) removes every picture.
            if (value.isEmpty()) {
                tag.ClearPicture();
            } else if (int result = tag.LoadCoverFromFile(value); result != 0) {
                // result is declared in the condition and still visible here. Zero means the cover
                // was loaded, 1 that it was too large, and other codes are reported as unreadable.
                return result == 1 ? "picture too large: " + value : "cannot read picture " + value;
            }
            continue;
        }
        bool known = false;
        for (const auto &[fieldName, field] : TextFields()) {
            if (fieldName.compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // This test must stay ahead of the call below, since calling through a null member
            // pointer is undefined.
            if (!field.Set)
                return fieldName + " cannot be set";
            (tag.*(field.Set))(value);
            // The scan goes on without a break; no two keys differ only in case, so one setter at
            // most runs per assignment.
            known = true;
        }
        if (!known)
            return "TID3v2 has no field " + name;
    }
    return tag.SaveToFile(path) ? QString() : "saving failed: " + path;
}

// Only the suffix counts here, so an .mp3 file without a tag is still handed to Read, which then
// tells through "Exists" what it found.
const ProbeRegistrar registrar{FormatProbe{
    "TID3v2",
    [](const QString &path) { return QFileInfo(path).suffix().compare("mp3", Qt::CaseInsensitive) == 0; },
    Read,
    Set,
}};

} // namespace
