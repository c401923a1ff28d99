// bench_librarysearch — one search of the song grid's search bar over the rows of a generated
// library of 100 000 songs, for a text no row holds, so every searched cell is tested.
// Prints `name value unit` lines on stdout.
#include "library/gridsearch.h"
#include "library/songgridrows.h"
#include "support/benchtools.h"
#include "support/generatedsong.h"

#include <QElapsedTimer>
#include <algorithm>
#include <vector>

namespace {
constexpr int kSongs = 100000;
constexpr int kRuns = 5;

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
