// queueorder.cpp — the play queue's rows and edits; see queueorder.h.
#include "library/queueorder.h"

#include <algorithm>
#include <random>
#include <set>

// The engine is held by a shared pointer, so copies of the returned function draw from one
// sequence instead of each repeating the same numbers. Both bounds are inclusive, and lo must not
// exceed hi.
RandomSource DefaultRandomSource() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(*engine); };
}

// The modes go 0, 1, 2 and back to 0; a value outside that range also leads to 0.
int NextRepeatMode(int mode) {
    return mode >= 2 || mode < 0 ? 0 : mode + 1;
}

// Used as an index into the texts of ModePictureText, the result gives "Repeat: Off" for mode 0,
// "Repeat: Song" for 1 and "Repeat: Queue" for 2. Any other mode counts as 0.
int RepeatImageFor(int mode) {
    return mode == 1 ? 1 : mode == 2 ? 0 : 2;
}

QString ModePictureText(int picture) {
    static const char *const kTexts[] = {"Repeat: Queue", "Repeat: Song", "Repeat: Off", "Shuffle: On",
                                         "Shuffle: Off"};
    return picture >= 0 && picture < 5 ? QString(kTexts[picture]) : QString();
}

// Numeric cells compare by value, so "9" comes before "10"; text that is not a whole number
// converts to 0 and sorts with the zeros.
int CompareGridCells(const QString &a, const QString &b, bool numeric) {
    if (numeric) {
        const long long x = a.trimmed().toLongLong(), y = b.trimmed().toLongLong();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Rows are numbered from 1 for callers and stored from 0; -1 means there is no such row.
int TPlayQueue::SongAt(int row) const {
    return row >= 1 && row <= Count() ? Rows[static_cast<size_t>(row - 1)].Song : -1;
}

std::vector<int> TPlayQueue::Songs() const {
    std::vector<int> songs;
    songs.reserve(Rows.size());
    for (const Row &r : Rows)
        songs.push_back(r.Song);
    return songs;
}

// Id 0 stands for "no row", as in PlayingId, so it must not match anything. The search is linear,
// and the result is a 0-based index or -1.
int TPlayQueue::IndexOfId(uint32_t id) const {
    if (id == 0)
        return -1;
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].Id == id)
            return static_cast<int>(i);
    return -1;
}

// Adding 1 turns the index into a row number and the -1 of a failed search into 0, which callers
// test as "nothing playing".
int TPlayQueue::PlayingRow() const {
    return IndexOfId(PlayingId) + 1;
}

QString TPlayQueue::MarkerAt(int row) const {
    return MarkerShown && row >= 1 && row == PlayingRow() ? QStringLiteral("»") : QStringLiteral(" ");
}

// The playing row is remembered by its id, not its position, so inserts, moves and shuffles need
// not adjust it. A row out of range clears both the id and the marker.
void TPlayQueue::SetPlayingRow(int row) {
    if (row >= 1 && row <= Count()) {
        PlayingId = Rows[static_cast<size_t>(row - 1)].Id;
        MarkerShown = true;
    } else {
        PlayingId = 0;
        MarkerShown = false;
    }
}

// Takes a 0-based index from 0 to Count() and tells the listener the 1-based row after the insert.
// Order is left alone: while shuffled, the caller must add the new id, since only it knows the
// place in the unshuffled order.
void TPlayQueue::InsertAt(int index, int song) {
    Rows.insert(Rows.begin() + index, NewRow(song));
    if (Listener)
        Listener->RowInserted(index + 1);
}

void TPlayQueue::EraseAt(int index) {
    const uint32_t id = Rows[static_cast<size_t>(index)].Id;
    Rows.erase(Rows.begin() + index);
    // The unshuffled order loses the row too, so switching shuffle off never brings it back.
    Order.erase(std::remove(Order.begin(), Order.end(), id), Order.end());
    if (id == PlayingId) {
        PlayingId = 0;
        MarkerShown = false;
    }
    if (Listener)
        Listener->RowDeleted(index + 1);
}

// Keeps the order and any repeats; only numbers outside 0..songCount-1 are dropped.
static std::vector<int> ValidSongs(const std::vector<int> &songs, int songCount) {
    std::vector<int> valid;
    valid.reserve(songs.size());
    for (int s : songs)
        if (s >= 0 && s < songCount)
            valid.push_back(s);
    return valid;
}

// When no song is valid the old queue stays untouched and 0 is returned. Otherwise the rows are
// replaced and `current` is brought into 1..Count(). With shuffle on, the given order must be
// saved in Order before Reshuffle brings the playing row to the top, so the result is then 1.
int TPlayQueue::Fill(const std::vector<int> &songs, int current, int songCount, const RandomSource &random) {
    const std::vector<int> valid = ValidSongs(songs, songCount);
    if (valid.empty())
        return 0;
    Rows.clear();
    Order.clear();
    Rows.reserve(valid.size());
    for (int s : valid)
        Rows.push_back(NewRow(s));
    if (Listener)
        Listener->RowsRewritten();
    SetPlayingRow(std::clamp(current, 1, Count()));
    if (Shuffled) {
        for (const Row &r : Rows)
            Order.push_back(r.Id);
        Reshuffle(true, random);
    }
    return PlayingRow();
}

int TPlayQueue::AddAtBegin(const std::vector<int> &songs, int songCount) {
    const std::vector<int> valid = ValidSongs(songs, songCount);
    for (size_t i = 0; i < valid.size(); ++i) {
        // Inserting the i-th song at index i keeps the given order; Order gets the same ids at the
        // same places, so the songs also come first once shuffle is off.
        InsertAt(static_cast<int>(i), valid[i]);
        if (Shuffled)
            Order.insert(Order.begin() + static_cast<long>(i), Rows[i].Id);
    }
    return static_cast<int>(valid.size());
}

int TPlayQueue::AddAfterPlaying(const std::vector<int> &songs, int songCount) {
    const int playing = PlayingRow();
    // The 1-based playing row is also the 0-based index just behind it: with row 3 playing, the
    // first song goes to index 3, which is row 4. With nothing playing the songs go to the end.
    const int start = playing >= 1 ? playing : Count();
    const std::vector<int> valid = ValidSongs(songs, songCount);
    for (size_t i = 0; i < valid.size(); ++i) {
        const int index = start + static_cast<int>(i);
        InsertAt(index, valid[i]);
        // In the unshuffled order the new rows come last, not behind the playing song.
        if (Shuffled)
            Order.push_back(Rows[static_cast<size_t>(index)].Id);
    }
    return static_cast<int>(valid.size());
}

int TPlayQueue::AddAtEnd(const std::vector<int> &songs, int songCount) {
    const std::vector<int> valid = ValidSongs(songs, songCount);
    for (int s : valid) {
        InsertAt(Count(), s);
        if (Shuffled)
            Order.push_back(Rows.back().Id);
    }
    return static_cast<int>(valid.size());
}

int TPlayQueue::MoveSelectedAfterPlaying(const std::vector<int> &selectedRows) {
    const int p = PlayingRow();
    if (p < 1)
        return 0;
    // The selection follows the moves the way the grid's selection does: a moved row is a
    // new, unselected row, and rows shifted by an insert carry their state along.
    std::vector<bool> selected(Rows.size(), false);
    for (int r : selectedRows)
        if (r >= 1 && r <= Count())
            selected[static_cast<size_t>(r - 1)] = true;
    int moved = 0;
    int playing = p;
    for (int r = Count(); r >= 1; --r) {
        if (!selected[static_cast<size_t>(r - 1)] || r == playing)
            continue;
        // Insert a copy after the playing row (p as it was at the start, like the menu
        // command), then delete the source; the moved row keeps its identity.
        const int target = std::min(p, Count()); // 0-based insert index p == row p + 1
        int from = r - 1;
        // Erasing a row before the target shifts the target down by one. With row 3 playing,
        // moving row 1 has from = 0 and target = 3, so it goes back in at index 2: the playing
        // song is now row 2 and the moved one row 3.
        const int to = from < target ? target - 1 : target;
        const Row row = Rows[static_cast<size_t>(from)];
        Rows.erase(Rows.begin() + from);
        selected.erase(selected.begin() + from);
        Rows.insert(Rows.begin() + to, row);
        selected.insert(selected.begin() + to, false);
        if (Listener)
            Listener->RowMoved(from + 1, to + 1);
        // A row taken from above the playing row moves that row up by one; without this the r ==
        // playing test would protect the wrong row.
        if (r < playing)
            --playing;
        ++moved;
    }
    return moved;
}

int TPlayQueue::RemoveRows(const std::vector<int> &selectedRows, const std::function<bool()> &confirmPlaying,
                           const std::function<void()> &stop) {
    // Descending order lets each erase leave the smaller row numbers still to come valid; the set
    // also drops a row selected twice.
    std::set<int, std::greater<int>> rows;
    const int playing = PlayingRow();
    for (int r : selectedRows)
        if (r >= 1 && r <= Count())
            rows.insert(r);
    // The question is asked only while the marker shows. A refusal, or no callback to ask, keeps
    // the playing row and still removes the others; on consent, stop runs before any row is
    // erased.
    if (rows.count(playing) && MarkerShown) {
        if (confirmPlaying && confirmPlaying()) {
            if (stop)
                stop();
        } else {
            rows.erase(playing);
        }
    }
    for (int r : rows)
        EraseAt(r - 1);
    return static_cast<int>(rows.size());
}

// Gives each row the song number that map returns and drops the row when it is negative. Surviving
// rows keep their ids, so PlayingId and Order still fit them.
int TPlayQueue::RemapSongs(const std::function<int(int song)> &map) {
    std::vector<Row> kept;
    kept.reserve(Rows.size());
    int removed = 0;
    for (Row row : Rows) {
        row.Song = map(row.Song);
        if (row.Song >= 0) {
            kept.push_back(row);
            continue;
        }
        ++removed;
        Order.erase(std::remove(Order.begin(), Order.end(), row.Id), Order.end());
        if (row.Id == PlayingId) {
            PlayingId = 0;
            MarkerShown = false;
        }
    }
    Rows = std::move(kept);
    if (Listener)
        Listener->RowsRewritten();
    return removed;
}

// Removes just the first row with this song; a song queued several times needs a call for each
// row.
bool TPlayQueue::RemoveSong(int song) {
    for (size_t i = 0; i < Rows.size(); ++i)
        if (Rows[i].Song == song) {
            EraseAt(static_cast<int>(i));
            return true;
        }
    return false;
}

void TPlayQueue::Clear() {
    Rows.clear();
    Order.clear();
    PlayingId = 0;
    MarkerShown = false;
    if (Listener)
        Listener->RowsRewritten();
}

// The row keeps its id but takes the given song number. It becomes the playing row, yet the marker
// shows only if it already showed on this row.
bool TPlayQueue::KeepOnly(int row, int song) {
    if (row < 1 || row > Count())
        return false;
    Row kept = Rows[static_cast<size_t>(row - 1)];
    const bool shown = MarkerShown && kept.Id == PlayingId;
    kept.Song = song;
    Rows.assign(1, kept);
    Order.clear();
    if (Shuffled)
        Order.push_back(kept.Id);
    PlayingId = kept.Id;
    MarkerShown = shown;
    if (Listener)
        Listener->RowsRewritten();
    return true;
}

// `to` is the row number the moved row ends up with, since the insert comes after the erase. Order
// is not changed, so switching shuffle off undoes the move.
bool TPlayQueue::MoveRow(int from, int to) {
    if (from < 1 || from > Count() || to < 1 || to > Count())
        return false;
    if (from == to)
        return true;
    const Row row = Rows[static_cast<size_t>(from - 1)];
    Rows.erase(Rows.begin() + (from - 1));
    Rows.insert(Rows.begin() + (to - 1), row);
    if (Listener)
        Listener->RowMoved(from, to);
    return true;
}

void TPlayQueue::SetShuffle(bool on, bool isPlaying, const RandomSource &random) {
    if (on == Shuffled)
        return;
    Shuffled = on;
    if (on) {
        Order.clear();
        // Order must be recorded before Reshuffle changes the rows, as it is the only way back.
        for (const Row &r : Rows)
            Order.push_back(r.Id);
        Reshuffle(isPlaying, random);
        return;
    }
    // Back to the remembered order. Every edit kept Order in step, so it names each row
    // once; a row it should lack is kept at the end rather than lost.
    std::vector<Row> restored;
    restored.reserve(Rows.size());
    for (uint32_t id : Order) {
        const int i = IndexOfId(id);
        if (i >= 0)
            restored.push_back(Rows[static_cast<size_t>(i)]);
    }
    for (const Row &r : Rows)
        if (std::find(Order.begin(), Order.end(), r.Id) == Order.end())
            restored.push_back(r);
    Rows = std::move(restored);
    Order.clear();
    if (!isPlaying)
        MarkerShown = false;
    if (Listener)
        Listener->RowsRewritten();
}

void TPlayQueue::Reshuffle(bool isPlaying, const RandomSource &random) {
    const int n = Count();
    if (n < 2)
        return;
    int start = 0;
    const int playing = PlayingRow();
    // The playing song is swapped to row 1 and start = 1 leaves it there, so all other rows still
    // lie ahead of it. If nothing plays, every row takes part and the marker is hidden, while
    // PlayingId stays.
    if (isPlaying && playing >= 1) {
        if (playing != 1) {
            std::swap(Rows[0], Rows[static_cast<size_t>(playing - 1)]);
            if (Listener)
                Listener->RowsExchanged(1, playing);
        }
        start = 1;
    } else {
        MarkerShown = false;
    }
    // Fisher–Yates: row i is swapped with a row from i to the end, never before i.
    for (int i = start; i < n - 1; ++i) {
        // The clamp keeps the index inside the unshuffled rest even if the random source returns a
        // number out of range.
        const int j = std::clamp(random(i, n - 1), i, n - 1);
        if (j != i) {
            std::swap(Rows[static_cast<size_t>(i)], Rows[static_cast<size_t>(j)]);
            if (Listener)
                Listener->RowsExchanged(i + 1, j + 1);
        }
    }
}

// Order is filled only while shuffle is on, so the list is empty when it is off.
std::vector<int> TPlayQueue::QueueOrder() const {
    std::vector<int> songs;
    for (uint32_t id : Order) {
        const int i = IndexOfId(id);
        if (i >= 0)
            songs.push_back(Rows[static_cast<size_t>(i)].Song);
    }
    return songs;
}

// The cell texts are fetched once per row, not at each comparison. Rows that compare equal keep
// their order in both directions, because descending flips the test instead of reversing the
// result. Order is untouched, so a sort made while shuffled is lost when shuffle goes off.
void TPlayQueue::SortBy(const std::function<QString(int song)> &text, bool numeric, bool descending) {
    std::vector<std::pair<QString, Row>> keyed;
    keyed.reserve(Rows.size());
    for (const Row &r : Rows)
        keyed.emplace_back(text(r.Song), r);
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto &a, const auto &b) {
        const int c = CompareGridCells(a.first, b.first, numeric);
        return descending ? c > 0 : c < 0;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        Rows[i] = keyed[i].second;
    if (Listener)
        Listener->RowsRewritten();
}
