// bench_listrefresh — the work of a list refresh after a tag edit over a generated library
// of 100 000 songs, 10 000 of them changed, all 100 000 shown in the song grid: the artist
// and album lists rebuilt, the current artist found again, the changed rows picked out and
// their cells made anew. The grid's own painting is left out: it draws only what is in view.
// Prints `name value unit` lines.
#include "library/listrefresh.h"
#include "library/songgridrows.h"
#include "support/benchtools.h"
#include "support/generatedsong.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {
constexpr int kSongs = 100000;
constexpr int kChangedEvery = 10; // one song in ten changed: 10 000
constexpr int kRuns = 5;

} // namespace

int main() {
    std::vector<TSong> songs;
    songs.reserve(kSongs + 2);
    for (int i = 0; i < kSongs; ++i)
        songs.push_back(GeneratedSong(i));
    songs.resize(kSongs + 2);
    std::vector<std::optional<int>> gridRows(kSongs);
    for (int i = 0; i < kSongs; ++i)
        gridRows[static_cast<std::size_t>(i)] = i;
    const TListBoxState artistList{40, 50, "Artist 49"};

    double best = 1e30;
    std::size_t rewritten = 0;
    for (int run = 0; run < kRuns; ++run) {
        for (int i = 0; i < kSongs; i += kChangedEvery)
            songs[static_cast<std::size_t>(i)].TagsChanged = true;
        QElapsedTimer timer;
        timer.start();
        const BrowseNameLists lists = LibraryNameLists(songs);
        const ListBoxPlacement placed = RestoreListBoxState(lists.Artists, artistList);
        const std::vector<RowRewrite> rows = RowsToRewrite(gridRows, songs, true);
        std::vector<QStringList> cells;
        cells.reserve(rows.size());
        for (const RowRewrite &row : rows) {
            cells.push_back(SongGridRow(row.Song, songs[static_cast<std::size_t>(row.Song)]));
            songs[static_cast<std::size_t>(row.Song)].TagsChanged = false;
        }
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        rewritten = cells.size();
        if (placed.Index < 0)
            return 1;
    }
    std::fprintf(stderr, "%zu rows written again\n", rewritten);
    if (rewritten != kSongs / kChangedEvery)
        return 1;
    Figure("library.refresh_100k_10k_changed_ms", best, "ms");
    return 0;
}
