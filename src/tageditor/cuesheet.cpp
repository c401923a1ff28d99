#include "tageditor/cuesheet.h"

#include "tags/common/safereplace.h"

#include <QFile>

namespace {

QString WithoutExtension(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot < 0 ? fileName : fileName.left(dot);
}

// The text after the line's first double quote, without the line's last character.
QString QuotedText(const QString &line) {
    const qsizetype quote = line.indexOf('"');
    QString text = line.mid(quote + 1);
    text.chop(1);
    return text;
}

QString Quoted(QString text) { return '"' + text.replace('"', '\'') + '"'; }

} // namespace

QString CueFileFor(const QString &folder, const QString &fileName) {
    return folder + WithoutExtension(fileName) + ".cue";
}

QString CueWriteFileFor(const QString &folder, const QString &fileName) { return CueFileFor(folder, fileName) + "2"; }

TCueSheet ParseCueSheet(const QStringList &input) {
    TCueSheet sheet;
    QStringList lines;
    for (QString line : input) {
        if (line.endsWith('\r'))
            line.chop(1);
        lines << line;
    }
    qsizetype i = 0;
    // Header: the REM lines. The first other line belongs to the album part, so a sheet that
    // starts with its TITLE keeps its album.
    for (; i < lines.size() && lines[i].contains("REM "); ++i) {
        const QString &line = lines[i];
        if (line.contains("DATE")) {
            sheet.Year = line.mid(9);
            sheet.HasYear = true;
        } else if (line.contains("GENRE")) {
            QString genre = line.mid(11);
            genre.chop(1);
            sheet.Genre = genre;
            sheet.HasGenre = true;
        }
    }
    // Album: up to and including the first FILE line.
    for (; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.contains("FILE ")) {
            sheet.HasFileLine = true;
            ++i;
            break;
        }
        if (line.contains("TITLE ")) {
            QString album = line.mid(7);
            album.chop(1);
            sheet.Album = album;
        }
    }
    if (!sheet.HasFileLine)
        return sheet;
    // Tracks: a TRACK line starts the next one; its lines fill it.
    for (; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.contains("TRACK ")) {
            if (static_cast<int>(sheet.Tracks.size()) >= kMaxCueTracks) {
                sheet.TooManyTracks = true;
                sheet.Tracks.clear();
                return sheet;
            }
            sheet.Tracks.emplace_back();
            continue;
        }
        if (sheet.Tracks.empty())
            continue;
        TCueTrack &track = sheet.Tracks.back();
        if (line.contains("TITLE \"")) {
            track.Title = QuotedText(line);
        } else if (line.contains("PERFORMER \"")) {
            track.Performer = QuotedText(line);
        } else if (const qsizetype at = line.indexOf("DEX "); line.contains("INDEX ") && at >= 0) {
            // "INDEX 01 03:25:40": the keyword, its number and the blank go, then the frames.
            QString time = line.mid(at + 7);
            time.chop(3);
            track.Time = time;
        }
    }
    return sheet;
}

bool ReadCueFile(const QString &path, TCueSheet &sheet) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // A CUE sheet is a few kilobytes; a larger file is read no further than this.
    const QString text = QString::fromUtf8(file.read(1 << 20));
    QStringList lines = text.split('\n');
    if (text.endsWith('\n'))
        lines.removeLast();
    sheet = ParseCueSheet(lines);
    return true;
}

QByteArray FormatCueSheet(const TCueWriteInput &input) {
    QStringList lines;
    lines << "REM GENRE " + Quoted(input.Genre);
    lines << "REM DATE " + input.Year;
    lines << "REM COMMENT " + Quoted(input.Comment);
    lines << "PERFORMER " + Quoted(input.Performer);
    lines << "TITLE " + Quoted(input.Album);
    lines << "FILE " + Quoted(input.AudioFile) + " WAVE";
    int number = 0;
    for (const TCueTrack &track : input.Tracks) {
        ++number;
        lines << QString("  TRACK %1 AUDIO").arg(number, 2, 10, QChar('0'));
        lines << "    TITLE " + Quoted(track.Title);
        lines << "    PERFORMER " + Quoted(track.Performer);
        lines << "    INDEX 01 " + track.Time + ":00";
    }
    return (lines.join('\n') + '\n').toUtf8();
}

bool WriteCueFile(const QString &path, const QByteArray &text) {
    // Beside the music: a temporary a crash leaves there is one the next scan knows.
    return tagbytes::WriteFileThroughTemporary(path, text);
}
