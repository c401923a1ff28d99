/*
 * Converts between song fields and file names by masks of '%' placeholders. DecodeToFilename scans
 * the mask once, putting in configured folders as they are and song values through CleanPathValue;
 * PlanRenameTarget splits a built name into a folder and a file name and checks both.
 * DecodeFromFilename goes the other way, cutting values off the front of the text as it walks the
 * mask. Nothing here touches the disk or keeps state between calls.
 */
#include "tageditor/tagmasks.h"

#include <QDir>
#include <algorithm>
#include <optional>

QString CleanPathValue(const QString &value) {
    QString clean;
    clean.reserve(value.size());
    for (QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() <= 0x9F))
            continue;
        clean += c == '/' ? QChar('_') : c;
    }
    // Tested after the filter, so a dot followed by a control character is caught as well.
    if (clean == "." || clean == "..")
        return "_";
    return clean;
}

namespace {
// The number n of "%LOCAL[n]%" at pos (the prefix already matched), and the length taken.
std::optional<int> FolderNumber(const QString &mask, qsizetype pos, qsizetype &length) {
    qsizetype end = pos;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII.
    while (end < mask.size() && mask[end].isDigit() && mask[end].unicode() < 128)
        ++end;
    if (end == pos || end + 1 >= mask.size() || mask[end] != ']' || mask[end + 1] != '%')
        return std::nullopt;
    bool ok = false;
    const int n = mask.mid(pos, end - pos).toInt(&ok);
    if (!ok)
        return std::nullopt;
    // For "%LOCAL[12]%" pos is 7 and end is 9, so the length is 4, covering "12]%"; the caller
    // adds the 7 characters of the prefix.
    length = end + 2 - pos;
    return n;
}

// No value means an unknown letter, whose '%' the caller copies as it is; an empty field gives an
// empty string, and its placeholder disappears.
std::optional<QString> FieldValue(QChar letter, const TSong &song) {
    switch (letter.toLower().unicode()) {
    case 'a': return song.Artist.Text();
    case 'b': return song.Album.Text();
    case 'c': return song.Comment.Text();
    case 'p': return song.Composer.Text();
    case 'r': return song.Copyright.Text();
    case 'g': return song.Genre.Text();
    case 'o': return song.OrigArtist.Text();
    case 't': return song.Title.Text();
    case 'y': return song.Year.Text();
    // Track 5 gives "05", 0 gives "00" and 123 stays "123".
    case 'n': return QString::number(song.Track).rightJustified(2, '0');
    default: return std::nullopt;
    }
}

// The artist's first character as a whole code point, upper-cased when it is a to z.
QString FirstArtistCharacter(const QString &artist) {
    // Works on code points because taking one QChar would split a character stored as a surrogate
    // pair.
    const QList<uint> points = artist.toUcs4();
    if (points.isEmpty())
        return {};
    char32_t first = points.first();
    if (first >= 'a' && first <= 'z')
        first = first - 'a' + 'A';
    return QString::fromUcs4(&first, 1);
}
} // namespace

QString DecodeToFilename(const QString &mask, const TSong &song, const MaskFolders &folders) {
    QString out;
    const qsizetype n = mask.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = mask[i];
        if (c == '~') {
            out += folders.Home;
            ++i;
            continue;
        }
        if (c != '%' || i + 1 >= n) {
            out += c;
            ++i;
            continue;
        }
        const QStringView rest = QStringView(mask).mid(i);
        bool placed = false;
        for (const auto &[prefix, list] : {std::pair<QString, const QStringList *>{"%LOCAL[", &folders.Local},
                                           std::pair<QString, const QStringList *>{"%EXTERNAL[", &folders.External}}) {
            if (!rest.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            qsizetype length = 0;
            const std::optional<int> number = FolderNumber(mask, i + prefix.size(), length);
            if (number && *number >= 1 && *number <= list->size()) {
                // Not cleaned, since the folder's own slashes have to remain path levels.
                out += list->at(*number - 1);
                i += prefix.size() + length;
                placed = true;
            }
            // A prefix that matched rules out the other one. Without a usable number placed stays
            // false, and the '%' goes on to the letter tests below.
            break;
        }
        if (placed)
            continue;
        const QChar letter = mask[i + 1];
        if (letter == '1') {
            const QString first = FirstArtistCharacter(song.Artist.Text());
            if (first.isEmpty()) {
                out += "%1";
            } else {
                // An artist starting with "." or "/" gives "_" here, so the character cannot add a
                // folder level.
                out += CleanPathValue(first);
            }
            i += 2;
            continue;
        }
        if (const std::optional<QString> value = FieldValue(letter, song)) {
            out += CleanPathValue(*value);
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

FileNameFields DecodeFromFilename(const QString &text, const QString &mask) {
    FileNameFields fields;
    QString remainder = text;
    // The appended "%i" is an end mark: the last real placeholder still finds a '%' after it, and
    // the loop stops on reaching the mark.
    const QString m = mask + "%i";
    qsizetype pos = 0;
    while (pos < m.size()) {
        const qsizetype percent = m.indexOf('%', pos);
        if (percent < 0 || percent >= m.size() - 2)
            break;
        const QChar letter = m[percent + 1];
        const qsizetype next = m.indexOf('%', percent + 2);
        const QString separator = m.mid(percent + 2, next < 0 ? -1 : next - (percent + 2));
        pos = percent + 2 + separator.size();

        // p counts the value's characters plus one, as the position of the separator.
        qsizetype found = separator.isEmpty() ? -1 : remainder.indexOf(separator);
        qsizetype p;
        if (found >= 0) {
            p = found + 1;
        } else {
            // When no separator is found, a track or year ends after its leading digits: mask "%n
            // - %t" on "07 Waterloo" gives p = 3 and the value "07", which leaves "Waterloo" for
            // the title.
            qsizetype digits = 0;
            if (letter == 'n' || letter == 'y')
                while (digits < remainder.size() && remainder[digits] >= '0' && remainder[digits] <= '9')
                    ++digits;
            p = digits > 0 ? digits + 1 : remainder.size() + 1;
        }
        const QString value = remainder.left(p - 1);
        // A final %y keeps all the remaining text, such as "1999 live", where value stops at
        // "1999". The track is read from value, so a final %n on "07 live" still gives 7.
        const QString textValue = separator.isEmpty() ? remainder : value;
        bool assigned = true;
        switch (letter.unicode()) {
        case 'a': fields.Artist = value; break;
        case 'b': fields.Album = value; break;
        case 'n': {
            bool ok = false;
            const int track = value.toInt(&ok);
            fields.Track = ok ? track : 0;
            if (!ok && !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar d) {
                    return d >= '0' && d <= '9';
                }))
                fields.Track = 256; // more digits than a number holds: too large all the same
            break;
        }
        case 'c': fields.Comment = textValue; break;
        case 'g': fields.Genre = textValue; break;
        case 'o': fields.OrigArtist = textValue; break;
        case 'p': fields.Composer = textValue; break;
        case 'r': fields.Copyright = textValue; break;
        case 't': fields.Title = textValue; break;
        case 'y': fields.Year = textValue; break;
        default: assigned = false; break;
        }
        if (assigned) {
            if (found >= 0) {
                // Removes the value and its separator: for "Abba - Waterloo" with "%a - %t", p is
                // 5 and the separator has 3 characters, so 7 go and "Waterloo" remains.
                remainder.remove(0, p + separator.size() - 1);
            } else {
                // Without its separator only the value itself is taken, with the blanks
                // after it: taking the separator's length as well would eat the next field.
                remainder.remove(0, p - 1);
                qsizetype blanks = 0;
                while (blanks < remainder.size() && remainder[blanks] == ' ')
                    ++blanks;
                remainder.remove(0, blanks);
            }
        }
        // No separator means the last placeholder or two side by side; with "%a%t" the artist
        // takes everything and the title stays empty.
        if (separator.isEmpty())
            break;
    }
    return fields;
}

QString FileNameFieldsExample(const FileNameFields &fields) {
    QString example;
    // One arg call fills in both texts, so a "%2" inside a value is not expanded.
    auto add = [&example](const char *placeholder, const QString &value) {
        if (!value.isEmpty())
            example += QString("%1=\"%2\"  ").arg(placeholder, value);
    };
    add("%a", fields.Artist);
    // 0 stands for no track; as text it would be "0", which add does not treat as empty.
    if (fields.Track != 0)
        add("%n", QString::number(fields.Track));
    add("%t", fields.Title);
    add("%b", fields.Album);
    return example;
}

// Name and extension together give back the whole: "a.b.flac" splits into "a.b" and ".flac", while
// ".flac" has an empty name.
QString NameWithoutExtension(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot < 0 ? fileName : fileName.left(dot);
}

QString FileExtension(const QString &fileName) {
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

RenameTarget PlanRenameTarget(const QString &builtName, const QString &songFolder) {
    RenameTarget target;
    // Split before cleanPath runs, so that a file name of ".." is still seen and refused instead
    // of being folded into the folder.
    const qsizetype slash = builtName.lastIndexOf('/');
    target.FileName = builtName.mid(slash + 1);
    QString folder = slash < 0 ? songFolder : builtName.left(slash + 1);
    if (!folder.startsWith('/'))
        folder = songFolder + (songFolder.endsWith('/') ? "" : "/") + folder;
    folder = QDir::cleanPath(folder);
    // cleanPath drops a trailing slash except for the root, which must not become "//".
    if (!folder.endsWith('/'))
        folder += '/';
    target.Folder = folder;
    // The first reason that applies is kept, while Folder and FileName stay filled, so callers
    // have to look at Error. The limits count UTF-8 bytes, not characters: a name of 128 "é" is
    // 256 bytes and refused.
    if (target.FileName.isEmpty() || target.FileName == "." || target.FileName == "..")
        target.Error = "the mask gives no file name";
    else if (target.Folder.toUtf8().size() > 255)
        target.Error = "the folder is longer than 255 bytes";
    else if (target.FileName.toUtf8().size() > 255)
        target.Error = "the file name is longer than 255 bytes";
    return target;
}
