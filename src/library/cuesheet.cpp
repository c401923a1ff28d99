#include "library/cuesheet.h"

#include "core/textlines.h"

#include <QFile>
#include <QFileInfo>

namespace {
// The text after the line's first double quote, less the line's last character.
QString QuotedText(const QString &line) {
    const qsizetype quote = line.indexOf('"');
    if (quote < 0 || line.size() - quote - 2 < 0)
        return {};
    return line.mid(quote + 1, line.size() - quote - 2);
}

// "INDEX nn mm:ss:ff" gives "mm:ss": the number, its blank and the frames are dropped.
QString IndexTime(const QString &line) {
    const qsizetype keyword = line.indexOf("DEX ");
    const qsizetype from = keyword + 4 + 3;
    const qsizetype length = line.size() - from - 3;
    return keyword < 0 || length <= 0 ? QString() : line.mid(from, length);
}
} // namespace

QString CuePathFor(const QString &audioFile) {
    const qsizetype slash = audioFile.lastIndexOf('/');
    const qsizetype dot = audioFile.lastIndexOf('.');
    return (dot > slash ? audioFile.left(dot) : audioFile) + ".cue";
}

TCueSheet ParseCue(const QStringList &lines) {
    TCueSheet sheet;
    qsizetype i = 0;
    while (i < lines.size() && lines[i].contains("REM "))
        ++i;
    bool fileSeen = false;
    for (; i < lines.size() && !fileSeen; ++i) {
        const QString &line = lines[i];
        if (line.contains("TITLE "))
            sheet.Album = line.size() > 8 ? line.mid(7, line.size() - 8) : QString();
        fileSeen = line.contains("FILE ");
    }
    if (!fileSeen)
        return sheet;
    bool full = false; // past the last track a sheet may hold: its lines are not read
    for (; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.contains("TRACK ")) {
            full = static_cast<int>(sheet.Tracks.size()) >= kMaxCueTracks;
            if (!full)
                sheet.Tracks.emplace_back();
        }
        if (sheet.Tracks.empty() || full)
            continue; // nothing before the first track belongs to a track
        TCueTrack &track = sheet.Tracks.back();
        if (line.contains("TITLE \""))
            track.Title = QuotedText(line);
        if (line.contains("PERFORMER \""))
            track.Performer = QuotedText(line);
        if (line.contains("INDEX "))
            track.Start = IndexTime(line);
    }
    return sheet;
}

std::optional<TCueSheet> ReadCueSheet(const QString &audioFile) {
    QFile file(CuePathFor(audioFile));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseCue(SplitTextLines(file.readAll()));
}

int CaptionSeconds(const QString &text) {
    const QStringList parts = text.split(':');
    const auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    if (text.size() > 5)
        return part(0) * 3600 + part(1) * 60 + part(2);
    return part(0) * 60 + part(1);
}

int CueStartSeconds(const QString &start) {
    const QStringList parts = start.split(':');
    return parts.size() == 2 ? parts[0].trimmed().toInt() * 60 + parts[1].trimmed().toInt() : 0;
}

std::optional<double> CueJumpFraction(int startSeconds, int lengthSeconds) {
    if (lengthSeconds <= 0)
        return std::nullopt;
    return (startSeconds + 0.5) / lengthSeconds;
}
