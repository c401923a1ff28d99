#include "library/m3uplaylist.h"

#include "core/textlines.h"
#include "library/folderscan.h"
#include "library/playlistfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QStringList M3UEntryPaths(const QString &m3uPath, const QStringList &lines) {
    const QString ownFolder = QFileInfo(m3uPath).absolutePath();
    QStringList paths;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty() || line.startsWith('#') || line.startsWith("http"))
            continue;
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
    return M3UEntryPaths(m3uPath, SplitTextLines(file.readAll()));
}

TOpenedM3U MatchM3U(const QStringList &entries, const std::vector<TSong> &songs, int songCount) {
    TOpenedM3U opened;
    QStringList existing;
    for (const QString &entry : entries) {
        const QFileInfo info(entry);
        (info.isFile() ? existing : info.exists() ? opened.NotFiles : opened.Missing) << entry;
    }
    opened.Songs = MatchPlaylist(existing, songs, songCount).Songs;
    return opened;
}
