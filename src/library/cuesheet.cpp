/*
 * Finds the CUE sheet beside an audio file, reads it into tracks and turns its times into seconds
 * and jump positions. ReadCueSheet locates and loads the file, ParseCueBytes makes text of it, and
 * ParseCue goes through the lines once, carrying the current FILE name and filling the track added
 * last. A second pass then fills gaps from the disc's own values and notes the first track without
 * a start. Trouble is reported in Damage and not thrown. CueTracksOfFile afterwards picks the
 * tracks that belong to one audio file.
 */
#include "library/cuesheet.h"

#include "core/textlines.h"
#include "tags/common/utf8text.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

namespace {
// A line as its first word and the rest, both without the blanks around them.
struct CueLine {
    QString Keyword, Rest;
};
// The keyword is put in capitals so that the parser can compare it directly: "  index 01 03:25:40"
// gives "INDEX" and "01 03:25:40". A blank line gives two empty texts, which match no keyword.
CueLine SplitCueLine(const QString &line) {
    const QString trimmed = line.trimmed();
    qsizetype blank = 0;
    while (blank < trimmed.size() && !trimmed.at(blank).isSpace())
        ++blank;
    return {trimmed.left(blank).toUpper(), trimmed.mid(blank).trimmed()};
}

// A value as the sheet writes it: within double quotes (to the end of the line when the
// closing one is missing) or bare.
QString CueValue(const QString &rest) {
    if (!rest.startsWith('"'))
        return rest;
    // The search starts at 1 to step over the opening quote. In "Help!" with its quotes the
    // closing one is at 6, so five characters are taken; whatever follows it is dropped.
    const qsizetype close = rest.indexOf('"', 1);
    return (close < 0 ? rest.mid(1) : rest.mid(1, close - 1)).trimmed();
}

// A FILE line's name: quoted, or the bare words before the file type.
QString CueFileName(const QString &rest) {
    if (rest.startsWith('"'))
        return CueValue(rest);
    const qsizetype lastBlank = rest.lastIndexOf(' ');
    return lastBlank < 0 ? rest : rest.left(lastBlank).trimmed();
}

// "01 mm:ss:ff" gives "mm:ss" as written; anything else, or another index, nothing.
QString IndexOneStart(const QString &rest) {
    // Leading zeros are optional, so "1" and "01" both pass, while index 00, the gap before a
    // track, does not. The last pair of digits must be there but is cut off, not rounded: "01
    // 03:25:40" gives "03:25".
    static const QRegularExpression form(QStringLiteral("^0*1\\s+(\\d+):(\\d\\d):(\\d\\d)$"));
    const QRegularExpressionMatch match = form.match(rest);
    return match.hasMatch() ? match.captured(1) + ':' + match.captured(2) : QString();
}

QString NameOnly(const QString &path) {
    // Both kinds of slash count, since a sheet may hold a Windows path. With neither, both
    // searches give -1 and the whole text is kept.
    return path.mid(qMax(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);
}
QString WithoutExtension(const QString &name) {
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 ? name.left(dot) : name;
}
} // namespace

QString CuePathFor(const QString &audioFile) {
    const qsizetype slash = audioFile.lastIndexOf('/');
    const qsizetype dot = audioFile.lastIndexOf('.');
    // A dot before the last slash belongs to a folder: "/rips.new/song" becomes
    // "/rips.new/song.cue", not "/rips.cue".
    return (dot > slash ? audioFile.left(dot) : audioFile) + ".cue";
}

TCueSheet ParseCue(const QStringList &lines) {
    TCueSheet sheet;
    QString discPerformer, file;
    bool fileSeen = false;
    bool full = false; // past the last track a sheet may hold: its lines are not read
    for (const QString &text : lines) {
        const CueLine line = SplitCueLine(text);
        if (line.Keyword == "REM")
            continue;
        if (line.Keyword == "FILE") {
            fileSeen = true;
            file = CueFileName(line.Rest);
            continue;
        }
        if (line.Keyword == "TRACK") {
            if (!fileSeen) {
                sheet.Damage = "a track comes before any FILE line";
                continue;
            }
            // Worked out at each TRACK line. Once 99 tracks are held it stays true, or the TITLE
            // of a hundredth track would overwrite that of the 99th, which is still the last in
            // the list.
            full = static_cast<int>(sheet.Tracks.size()) >= kMaxCueTracks;
            if (!full)
                sheet.Tracks.push_back(TCueTrack{{}, {}, {}, file});
            continue;
        }
        if (!fileSeen) {
            if (line.Keyword == "TITLE")
                sheet.Album = CueValue(line.Rest);
            else if (line.Keyword == "PERFORMER")
                discPerformer = CueValue(line.Rest);
            continue;
        }
        if (sheet.Tracks.empty() || full)
            continue; // nothing between a FILE line and its first track belongs to a track
        // The reference is used only within this pass, before another push_back could move the
        // tracks. The first readable INDEX 01 wins: INDEX 00 leaves Start empty, so a later line
        // can still fill it.
        TCueTrack &track = sheet.Tracks.back();
        if (line.Keyword == "TITLE")
            track.Title = CueValue(line.Rest);
        else if (line.Keyword == "PERFORMER")
            track.Performer = CueValue(line.Rest);
        else if (line.Keyword == "INDEX" && track.Start.isEmpty())
            track.Start = IndexOneStart(line.Rest);
    }
    // The fallbacks wait until the lines are all read, so a track's own values come first wherever
    // they stand. The number is the track's place in the list, counted from 1, not the one written
    // on its TRACK line.
    int number = 0;
    for (TCueTrack &track : sheet.Tracks) {
        ++number;
        if (track.Performer.isEmpty())
            track.Performer = discPerformer;
        if (track.Title.isEmpty())
            track.Title = sheet.Album;
        if (track.Start.isEmpty() && sheet.Damage.isEmpty())
            sheet.Damage = QString("track %1 has no start (INDEX 01 mm:ss:ff)").arg(number);
    }
    return sheet;
}

TCueSheet ParseCueBytes(const QByteArray &bytes) {
    // Tested on the raw bytes, before decoding. UTF-16 text with plain ASCII letters has zero
    // bytes too and is turned away here.
    if (bytes.contains('\0')) {
        TCueSheet sheet;
        sheet.Damage = "it is no text";
        return sheet;
    }
    QString text = tagbytes::Utf8OrLatin1(bytes);
    // A byte order mark is no blank, so trimming would leave it stuck to the first keyword, which
    // would then match nothing.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return ParseCue(SplitDecodedLines(text));
}

std::vector<TCueTrack> CueTracksOfFile(const TCueSheet &sheet, const QString &audioFile) {
    QStringList files;
    for (const TCueTrack &track : sheet.Tracks)
        if (!files.contains(track.File))
            files << track.File;
    if (files.isEmpty())
        return {};
    const QString own = NameOnly(audioFile);
    // Ordered from strict to loose, and each test sees all names before the next one starts. With
    // "song.wav" and "song.flac" in the sheet, the audio file "song.flac" gets the second; trying
    // all tests on one name at a time would stop at the first.
    const std::function<bool(const QString &)> tests[] = {
        [&](const QString &file) { return NameOnly(file) == own; },
        [&](const QString &file) { return WithoutExtension(NameOnly(file)) == WithoutExtension(own); },
        [&](const QString &file) {
            return WithoutExtension(NameOnly(file)).compare(WithoutExtension(own), Qt::CaseInsensitive) == 0;
        }};
    QString chosen = files.first();
    for (const auto &test : tests) {
        const auto found = std::find_if(files.cbegin(), files.cend(), test);
        if (found != files.cend()) {
            chosen = *found;
            break;
        }
    }
    std::vector<TCueTrack> tracks;
    std::copy_if(sheet.Tracks.cbegin(), sheet.Tracks.cend(), std::back_inserter(tracks),
                 [&](const TCueTrack &track) { return track.File == chosen; });
    return tracks;
}

std::optional<TCueSheet> ReadCueSheet(const QString &audioFile) {
    QFile file(CuePathFor(audioFile));
    // Tells a missing sheet, which is no error, from one that is there but cannot be opened, which
    // comes back with Damage set. A folder of that name counts as missing.
    if (!QFileInfo(file.fileName()).isFile())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        TCueSheet sheet;
        sheet.Damage = file.errorString();
        return sheet;
    }
    return ParseCueBytes(file.readAll());
}

int CaptionSeconds(const QString &text) {
    const QStringList parts = text.split(':');
    const auto part = [&](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    // The length of the text decides, not its colons: "1:02:03" gives 3600 + 120 + 3 = 3723 and
    // "03:25" gives 205. Missing or unreadable parts count as 0.
    if (text.size() > 5)
        return part(0) * 3600 + part(1) * 60 + part(2);
    return part(0) * 60 + part(1);
}

int CueStartSeconds(const QString &start) {
    const QStringList parts = start.split(':');
    // Goes by the number of parts, so "100:05" is 6005 seconds, where CaptionSeconds would take
    // the 100 for hours.
    return parts.size() == 2 ? parts[0].trimmed().toInt() * 60 + parts[1].trimmed().toInt() : 0;
}

std::optional<double> CueJumpFraction(int startSeconds, int lengthSeconds) {
    if (lengthSeconds <= 0)
        return std::nullopt;
    // The half second aims at the middle of the starting second, so rounding down does not land in
    // the one before: 60 of 200 seconds gives 0.3025, which is 60.5 seconds. A start at or past
    // the length gives more than 1.
    return (startSeconds + 0.5) / lengthSeconds;
}
