#include "library/m3uplaylist.h"

#include "core/textlines.h"
#include "library/folderscan.h"
#include "library/playlistfile.h"
#include "tags/common/utf8text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>

M3USearchFolders M3USearchFoldersOf(const TSettings &settings) {
    M3USearchFolders folders;
    const auto enabled = [](const FolderList &list) {
        QStringList dirs;
        for (int i = 0; i < list.Count(); ++i)
            if (list.IsEnabled(i))
                dirs << list.Dir(i);
        return dirs;
    };
    folders.Local = enabled(settings.IncludeLocaleDirs);
    folders.External = enabled(settings.IncludeExternalDirs);
    return folders;
}

QStringList FindM3UFiles(const M3USearchFolders &folders, const std::atomic<bool> *cancel) {
    QStringList found;
    const auto isM3U = [](const QString &name) { return name.endsWith(".m3u", Qt::CaseInsensitive); };
    for (const QStringList *list : {&folders.Local, &folders.External})
        for (const QString &folder : *list) {
            if (cancel && cancel->load())
                return found;
            QStringList files = ListFolderMatching(folder, isM3U).Paths;
            std::sort(files.begin(), files.end());
            found += files;
        }
    return found;
}

namespace {
// "C:\Music\a.mp3", "C:/Music/a.mp3" or "\\server\share\a.mp3": a path another system wrote.
bool IsForeignAbsolute(const QString &line) {
    const bool drive = line.size() > 2 && line.at(0).isLetter() && line.at(1) == ':' &&
                       (line.at(2) == '\\' || line.at(2) == '/');
    return drive || line.startsWith("\\\\");
}

// A path of another system is looked for below the playlist's own folder, the longest tail
// of its folders first (the playlist moved with its music); nothing when none exists.
QString MappedForeignPath(const QString &ownFolder, QString line) {
    line.replace('\\', '/');
    QStringList parts = line.split('/', Qt::SkipEmptyParts);
    parts.removeFirst(); // the drive or the server
    for (qsizetype from = 0; from < parts.size(); ++from) {
        const QString candidate = ownFolder + "/" + parts.mid(from).join('/');
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

// A file URL of this machine as its path; nothing for another host's.
QString FileUrlPath(const QString &line) {
    const QUrl url(line);
    const QString host = url.host();
    if (!url.isValid() || !(host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0))
        return {};
    return QDir::cleanPath(url.path(QUrl::FullyDecoded));
}
} // namespace

QStringList M3UEntryPaths(const QString &m3uPath, const QStringList &lines) {
    const QString ownFolder = QFileInfo(m3uPath).absolutePath();
    QStringList paths;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty() || line.startsWith('#') || line.startsWith("http"))
            continue;
        // An entry that names no path here is kept as written, to be said missing.
        if (line.startsWith("file:", Qt::CaseInsensitive)) {
            const QString path = FileUrlPath(line);
            paths << (path.startsWith('/') ? path : line);
            continue;
        }
        if (IsForeignAbsolute(line)) {
            const QString path = MappedForeignPath(ownFolder, line);
            paths << (path.isEmpty() ? line : path);
            continue;
        }
        line.replace('\\', '/');
        const qsizetype slash = line.lastIndexOf('/');
        const QString name = line.mid(slash + 1);
        if (slash < 0) {
            paths << ownFolder + "/" + name;
        } else if (line.startsWith('/')) {
            paths << line.left(slash) + "/" + name;
        } else {
            // Relative to the playlist, as every other player reads it; never to the
            // folder the program happened to be started in.
            paths << QDir::cleanPath(ownFolder + "/" + line.left(slash)) + "/" + name;
        }
    }
    return paths;
}

std::optional<QStringList> ReadM3UEntries(const QString &m3uPath) {
    QFile file(m3uPath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Other players write the system's 8-bit code page as often as UTF-8.
    return M3UEntryPaths(m3uPath, SplitDecodedLines(tagbytes::Utf8OrLatin1(file.readAll())));
}

TOpenedM3U MatchM3U(const QStringList &entries, const std::vector<TSong> &songs, int songCount) {
    TOpenedM3U opened;
    QStringList existing;
    for (const QString &entry : entries) {
        const QFileInfo info(entry);
        if (!entry.startsWith('/')) { // an entry kept as written (another host's URL)
            opened.Missing << entry;
            continue;
        }
        (info.isFile() ? existing : info.exists() ? opened.NotFiles : opened.Missing) << entry;
    }
    opened.Songs = MatchPlaylist(existing, songs, songCount).Songs;
    return opened;
}
