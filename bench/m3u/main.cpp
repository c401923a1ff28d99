// bench_m3u — the M3U search over a generated tree of 100 000 music files (one list per
// artist folder) beside `find -iname '*.m3u'` over the same tree, and opening a list of
// 5 000 entries against a library of 100 000 songs: one existence check and one look-up
// per entry. Prints `name value unit` lines on stdout; progress goes to stderr.
#include "library/m3uplaylist.h"
#include "support/benchtools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
constexpr int kArtists = 100, kAlbums = 100, kSongsPerAlbum = 10; // 100 000 files
constexpr int kEntries = 5000;
constexpr int kRuns = 3;

double BestSeconds(const std::function<void()> &work, int runs = kRuns) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

QString SongPath(const QString &tree, int artist, int album, int song) {
    return QString("%1/Artist %2/Album %3/%4 - Song.mp3").arg(tree).arg(artist).arg(album).arg(song, 2, 10, QChar('0'));
}

// Empty files are enough: the search looks at names, the opening at existence.
bool MakeTree(const QString &tree) {
    for (int artist = 0; artist < kArtists; ++artist) {
        for (int album = 0; album < kAlbums; ++album) {
            const QString folder = QString("%1/Artist %2/Album %3").arg(tree).arg(artist).arg(album);
            if (!QDir().mkpath(folder))
                return false;
            for (int song = 0; song < kSongsPerAlbum; ++song) {
                QFile file(SongPath(tree, artist, album, song));
                if (!file.open(QIODevice::WriteOnly))
                    return false;
            }
        }
        QFile list(QString("%1/Artist %2/best of.m3u").arg(tree).arg(artist));
        if (!list.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}
} // namespace

int main() {
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString tree = dir.path() + "/music";
    std::fprintf(stderr, "making %d files\n", kArtists * kAlbums * kSongsPerAlbum);
    if (!MakeTree(tree))
        return 1;

    M3USearchFolders folders;
    folders.Local << tree;
    int found = 0;
    const double search = BestSeconds([&] { found = static_cast<int>(FindM3UFiles(folders).size()); });
    if (found != kArtists)
        std::fprintf(stderr, "found %d lists of %d\n", found, kArtists);
    const double find = BestSeconds([&] { Run("find", {tree, "-iname", "*.m3u"}); });
    Figure("m3u.search_100k_files", search, "s");
    Figure("m3u.find_100k_files", find, "s");
    Figure("m3u.search_vs_find", search / find, "ratio");

    // The library: every file of the tree; the list: every 20th of them, written as the
    // list's own lines (relative to the list's folder) and read back as a user's click does.
    std::vector<TSong> songs;
    songs.reserve(static_cast<std::size_t>(kArtists * kAlbums * kSongsPerAlbum) + 2);
    QByteArray text = "#EXTM3U\n";
    for (int artist = 0; artist < kArtists; ++artist)
        for (int album = 0; album < kAlbums; ++album)
            for (int song = 0; song < kSongsPerAlbum; ++song) {
                songs.emplace_back();
                songs.back().SetFullPath(SongPath(tree, artist, album, song));
                if ((songs.size() - 1) % 20 == 0)
                    text += "#EXTINF:180,Band - Song\n" +
                            QString("Artist %1/Album %2/%3 - Song.mp3\n").arg(artist).arg(album).arg(song, 2, 10, QChar('0')).toUtf8();
            }
    const int songCount = static_cast<int>(songs.size());
    songs.resize(songs.size() + 2);
    const QString listPath = tree + "/five thousand.m3u";
    QFile list(listPath);
    if (!list.open(QIODevice::WriteOnly) || list.write(text) != text.size())
        return 1;
    list.close();
    std::size_t matched = 0;
    const double open = BestSeconds([&] {
        const std::optional<QStringList> entries = ReadM3UEntries(listPath);
        matched = entries ? MatchM3U(*entries, songs, songCount).Songs.size() : 0;
    });
    if (matched != static_cast<std::size_t>(kEntries))
        std::fprintf(stderr, "matched %zu entries of %d\n", matched, kEntries);
    Figure("m3u.open_5k_entries_ms", open * 1000, "ms");
    return 0;
}
