#include "rip/cddbtext.h"

namespace {
constexpr int kMaxEntries = 10;

// The separator of a DTITLE line: " - " wins over " / ", as a disc artist may hold a
// slash ("Various / Hits - 1999").
QString DiscSeparator(const QString &line) {
    if (line.contains(" - "))
        return " - ";
    if (line.contains(" / "))
        return " / ";
    return {};
}
} // namespace

int CddbStatus(const QString &answer) {
    if (answer.size() < 3)
        return 0;
    bool ok = false;
    const int code = answer.left(3).toInt(&ok);
    return ok && answer[0].isDigit() ? code : 0;
}

QStringList CddbEntries(const QString &answer) {
    QString rest = answer;
    // Both list answers lose their status line: an inexact list kept it as entry 0, and
    // every entry shown would then read the match after it.
    const int status = CddbStatus(rest);
    if (status == 210 || status == 211) {
        const int end = rest.indexOf("\r\n");
        rest = end < 0 ? QString() : rest.mid(end + 2);
    }
    QStringList entries;
    int taken = 0;
    while (rest.size() >= 2 && rest != "." && taken < kMaxEntries) {
        const int end = rest.indexOf('\r');
        const QString line = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QString() : rest.mid(end + 2);
        ++taken;
        if (line == ".")
            break;
        entries.append(line);
    }
    return entries;
}

ArtistTitle SplitTrackTitle(const QString &value) {
    for (const char *separator : {" - ", " / "}) {
        const int at = value.indexOf(separator);
        if (at >= 1)
            return {value.left(at), value.mid(at + 3)};
    }
    return {{}, value};
}

bool XmcdTrackTitle(const QString &line, QString *value) {
    if (!line.startsWith("TTITLE"))
        return false;
    const int equals = line.indexOf('=');
    if (equals < 0)
        return false;
    *value = line.mid(equals + 1);
    return true;
}

XmcdDisc ParseXmcdDisc(const QStringList &lines) {
    XmcdDisc disc;
    const int last = lines.size() - 1; // the page's closing line is never an entry line
    int j = -1;
    for (int i = 1; i < last; ++i)
        if (lines[i].startsWith("DTITLE")) {
            j = i;
            break;
        }
    if (j < 0)
        return disc;
    disc.Found = true;
    const QString &line = lines[j];
    const QString separator = DiscSeparator(line);
    if (!separator.isEmpty()) {
        const int at = line.indexOf(separator);
        disc.Artist = line.mid(7, at - 7);
        if (disc.Artist.size() >= 2 && disc.Artist.startsWith(' '))
            disc.Artist.remove(0, 1);
        disc.Album = line.mid(at + separator.size());
        disc.HasArtist = true;
    } else {
        // No artist to tell apart: the whole value is the album.
        disc.Album = line.mid(line.indexOf('=') + 1);
    }
    if (j + 1 < lines.size() && lines[j + 1].startsWith("DYEAR")) {
        disc.HasYear = true;
        disc.Year = lines[j + 1].mid(6, 4);
    }
    if (j + 2 < lines.size() && lines[j + 2].startsWith("DGENRE")) {
        disc.HasGenre = true;
        disc.Genre = lines[j + 2].mid(7, 40);
    }
    for (int i = j + 1; i < last; ++i)
        if (lines[i].startsWith("TTITLE")) {
            disc.FirstTrackLine = i;
            break;
        }
    return disc;
}
