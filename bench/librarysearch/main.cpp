// bench_librarysearch — one search of the song grid's search bar over the rows of a generated
// library of 100 000 songs, for a text no row holds, so every searched cell is tested.
// Prints `name value unit` lines on stdout.
#include "library/gridsearch.h"
#include "library/songgridrows.h"
#include "support/benchtools.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace {
constexpr int kSongs = 100000;
constexpr int kRuns = 5;

TSong GeneratedSong(int i) {
    TSong song;
    song.SetFullPath(QString("/music/Artist %1/Album %2/%3 - Song number %4.mp3")
                         .arg(i / 1000)
                         .arg(i / 10)
                         .arg(i % 10 + 1, 2, 10, QChar('0'))
                         .arg(i));
    song.Artist = QString("Artist %1").arg(i / 1000);
    song.Title = QString("Song number %1").arg(i);
    song.Album = QString("Album %1").arg(i / 10);
    song.Track = static_cast<uint8_t>(i % 10 + 1);
    return song;
}
} // namespace

int main() {
    std::vector<QStringList> rows;
    rows.reserve(kSongs + 1);
    rows.push_back({"Nr", "Artist", "Track", "Title", "CD", "Pad", "Filename"});
    for (int i = 0; i < kSongs; ++i)
        rows.push_back(SongGridRow(i, GeneratedSong(i)));
    const SearchGrid grid{static_cast<int>(rows.size()),
                          [&rows](int col, int row) { return rows[static_cast<std::size_t>(row)].value(col); },
                          {1, 3, 4, 5, 6}};
    double best = 1e30;
    int found = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        found += SearchAsYouType(grid, u"NOWHERE IN THIS LIBRARY", 1);
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    if (found != -kRuns)
        return 1;
    Figure("library.search_100k_ms", best, "ms");
    return 0;
}
