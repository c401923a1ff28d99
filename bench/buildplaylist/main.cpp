// bench_buildplaylist — Build Playlist over a generated library of 100 000 songs with every
// criterion on (at least three stars, the years 1990 to 1999, the genres "rock, pop"): the
// songs chosen and the song grid's rows made for them. Prints `name value unit` lines.
#include "library/songfilters.h"
#include "library/songgridrows.h"
#include "support/benchtools.h"
#include "support/generatedsong.h"

#include <QElapsedTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {
constexpr int kSongs = 100000;
constexpr int kRuns = 5;

TSong RatedSong(int i) {
    static const std::array<const char *, 6> genres = {"Rock", "Hard Rock", "Pop", "Jazz", "Rock & Roll", "Blues"};
    TSong song = GeneratedSong(i);
    song.Rating = static_cast<uint8_t>(i % 6);
    song.Year = QString::number(1970 + (i / 10) % 50);
    song.Genre = genres[static_cast<std::size_t>(i / 10) % genres.size()];
    return song;
}
} // namespace

int main() {
    std::vector<TSong> songs;
    songs.reserve(kSongs + 2);
    for (int i = 0; i < kSongs; ++i)
        songs.push_back(RatedSong(i));
    songs.resize(kSongs + 2);
    PlaylistCriteria criteria;
    criteria.MinRating = 3;
    criteria.UseYears = true;
    criteria.FromYear = 1990;
    criteria.ToYear = 1999;
    criteria.UseGenres = true;
    criteria.Genres = SplitGenres("rock, pop");

    double best = 1e30, bestChoice = 1e30;
    std::size_t listed = 0;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::vector<int> chosen = BuildPlaylistSongs(songs, kSongs, criteria);
        bestChoice = std::min(bestChoice, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        std::vector<QStringList> rows;
        rows.reserve(chosen.size());
        for (int song : chosen)
            rows.push_back(SongGridRow(song, songs[static_cast<std::size_t>(song)]));
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        listed = rows.size();
    }
    std::fprintf(stderr, "%zu songs listed\n", listed);
    if (listed == 0)
        return 1;
    Figure("buildplaylist.choose_100k_ms", bestChoice, "ms");
    Figure("buildplaylist.build_100k_ms", best, "ms");
    return 0;
}
