// playlistfile.cpp — own playlist files; see playlistfile.h.
#include "library/playlistfile.h"

#include "core/debuglog.h"
#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

QString PlaylistLineFor(const TSong &song) {
    return song.FullPath();
}

std::optional<QString> PlaylistFilePath(const QString &folder, const QString &name) {
    if (name.trimmed().isEmpty() || name == "." || name == "..")
        return std::nullopt;
    // A line break would be legal in some file systems' names but is refused here, as is a
    // backslash, which separates folders on Windows.
    for (QChar c : name)
        if (c == '/' || c == '\\' || c == QChar(0) || c == '\n' || c == '\r')
            return std::nullopt;
    const QString path = QDir(folder).filePath(name + ".vyk");
    // The resolved file must sit directly in the folder, whatever the name held.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != QDir::cleanPath(QDir(folder).absolutePath()))
        return std::nullopt;
    return path;
}

QStringList ListPlaylists(const QString &folder) {
    QStringList names;
    // The filter ensures each name ends in the four characters of ".vyk", so "rock.vyk" is listed
    // as "rock".
    const QStringList files = QDir(folder).entryList({"*.vyk"}, QDir::Files, QDir::Name);
    for (const QString &f : files)
        names << f.left(f.size() - 4);
    return names;
}

std::optional<QStringList> ReadPlaylistLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // A read that broke off midway is reported as a failure, so a caller does not take the first
    // part for the whole playlist and write it back.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    QStringList lines;
    qsizetype start = 0;
    // The loop runs one step past the last byte so that a final line without a line end is still
    // taken. In "a\r\nb" the CR closes "a", the LF finds nothing between start and i and adds no
    // line, and the step at i = 4 closes "b".
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r') {
            if (i > start)
                lines << QString::fromUtf8(bytes.constData() + start, i - start);
            start = i + 1;
        }
    }
    return lines;
}

// Songs and LineOfRow grow together, one entry each per matched line. A path that stands on two
// lines gives two rows with the same song, each remembering its own line.
TOpenedPlaylist MatchPlaylist(const QStringList &lines, const std::vector<TSong> &songs, int songCount) {
    TOpenedPlaylist opened;
    opened.Lines = lines;
    const int count = std::clamp(songCount, 0, static_cast<int>(songs.size()));
    // Index from path text to the first song: one pass over the songs, not one per line.
    // Files written by the old rule hold the path cut to 255 bytes; those match too.
    // Walked from the last song down, so the first song with a path text wins.
    QHash<QByteArray, int> firstSong;
    firstSong.reserve(count);
    for (int s = count - 1; s >= 0; --s) {
        if (songs[static_cast<size_t>(s)].Deleted)
            continue;
        const QByteArray full = PlaylistLineFor(songs[static_cast<size_t>(s)]).toUtf8();
        firstSong[full] = s;
        if (full.size() > 255)
            firstSong[full.left(255)] = s;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const auto it = firstSong.constFind(lines[i].toUtf8());
        if (it == firstSong.constEnd())
            continue;
        opened.Songs.push_back(it.value());
        opened.LineOfRow.push_back(i);
    }
    return opened;
}

// With lines A, x, B, C, where x has no song, the rows are A, B, C. keptRows {2, 0} makes kept =
// C, A; the places of A and B take them, x stays second and the place of C is dropped, giving C,
// x, A.
QStringList RewritePlaylistLines(const TOpenedPlaylist &playlist, const std::vector<int> &keptRows) {
    std::vector<bool> rowLine(static_cast<size_t>(playlist.Lines.size()), false);
    for (int line : playlist.LineOfRow)
        if (line >= 0 && line < playlist.Lines.size())
            rowLine[static_cast<size_t>(line)] = true;
    QStringList kept;
    for (int r : keptRows)
        if (r >= 0 && r < static_cast<int>(playlist.LineOfRow.size()))
            kept << playlist.Lines.value(playlist.LineOfRow[static_cast<size_t>(r)]);
    QStringList out;
    qsizetype next = 0;
    for (int i = 0; i < playlist.Lines.size(); ++i) {
        if (!rowLine[static_cast<size_t>(i)])
            out << playlist.Lines[i];
        else if (next < kept.size())
            out << kept[next++];
    }
    // Rows are left over only when keptRows names more rows than there are matched places, for
    // instance one row twice; they go to the end.
    while (next < kept.size())
        out << kept[next++];
    return out;
}

static QByteArray EncodeLines(const QStringList &lines) {
    QByteArray bytes;
    for (const QString &line : lines) {
        if (line.contains('\n') || line.contains('\r')) {
            DebugLog("Playlist: a path with a line break is left out: " + line);
            continue;
        }
        bytes += line.toUtf8();
        bytes += '\n';
    }
    return bytes;
}

bool WritePlaylistLines(const QString &path, const QStringList &lines) {
    return WriteFileSafely(path, EncodeLines(lines));
}

bool AppendPlaylistLines(const QString &path, const QStringList &lines) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    // Without this line end the first new path would be joined to an unterminated last line, and
    // neither song would match again.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += '\n';
    return WriteFileSafely(path, bytes + EncodeLines(lines));
}

// A playlist of zero bytes is valid: ReadPlaylistLines returns an empty list for it, not a
// failure.
bool CreatePlaylistFile(const QString &path) {
    return WriteFileSafely(path, QByteArray());
}

// An existing target is refused, not replaced, and so is copying a file onto itself.
bool CopyPlaylistFile(const QString &from, const QString &to) {
    return from != to && !QFileInfo::exists(to) && QFile::copy(from, to);
}

bool RenamePlaylistFile(const QString &from, const QString &to) {
    return from != to && !QFileInfo::exists(to) && QFile::rename(from, to);
}

bool DeletePlaylistFile(const QString &path) {
    return QFile::remove(path);
}
