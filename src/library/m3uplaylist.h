// m3uplaylist.h — M3U playlists found below the music folders: the search, the reading of
// their entries and the matching of the entries against the library. M3U files are only
// ever read.
#pragma once
#include "core/settings.h"
#include "library/songrecord.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <vector>

// The enabled include folders at the moment a search starts. The search works on this
// copy, so a library switch or the options dialog may change the settings meanwhile.
struct M3USearchFolders {
    QStringList Local, External;
};
M3USearchFolders M3USearchFoldersOf(const TSettings &settings);

// Every "*.m3u" file (any letter case) below the folders, the local folders first, each
// folder's files sorted. Exclusions do not apply; a folder reached twice through a link is
// searched once; a missing folder gives nothing. Stops early when `cancel` becomes true.
QStringList FindM3UFiles(const M3USearchFolders &folders, const std::atomic<bool> *cancel = nullptr);

// The full paths the lines of the M3U file at m3uPath name, in order. Empty lines, lines
// starting with '#' (a byte-order mark before the first is ignored) and lines starting with
// lower-case "http" are skipped; '\' separates folders like '/'. A bare name or a relative
// folder lies in the M3U file's own folder; an absolute folder is used as it is. A "file://"
// URL of this machine gives its path; a drive-letter or network path of another system
// gives the longest tail of it that exists below the M3U file's folder. An entry that maps
// to no path here is kept as written (and is then missing).
QStringList M3UEntryPaths(const QString &m3uPath, const QStringList &lines);

// The entries of an M3U file (UTF-8, or Latin-1 when that is not valid); nothing when it
// cannot be read.
std::optional<QStringList> ReadM3UEntries(const QString &m3uPath);

// An opened M3U file: the songs of the entries whose file exists and is a library song, in
// the file's order, the entries whose file does not exist, and those that name something
// else than a file (a device, a FIFO, a folder), which are never opened.
struct TOpenedM3U {
    std::vector<int> Songs;
    QStringList Missing;
    QStringList NotFiles;
};
TOpenedM3U MatchM3U(const QStringList &entries, const std::vector<TSong> &songs, int songCount);
