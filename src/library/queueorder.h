// queueorder.h — the play queue as plain data: its rows of song numbers, which row plays,
// the unshuffled order kept while shuffle is on, and every edit the queue grid offers.
// Rows are numbered like the grid numbers them (1 is the first song row); 0 means none.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

// Told of every row edit, in the order they happen, so a grid that shows the queue (and
// the cell selection that follows its rows) can replay them instead of being rebuilt.
class QueueRowsListener {
public:
    virtual ~QueueRowsListener() = default;
    virtual void RowInserted(int row) = 0;
    virtual void RowDeleted(int row) = 0;
    virtual void RowMoved(int from, int to) = 0;
    virtual void RowsExchanged(int first, int second) = 0;
    // The rows were rewritten in place (shuffle off, sort, fill): redraw all of them.
    virtual void RowsRewritten() = 0;
};

// A whole number from lo to hi, both included, evenly distributed. Tests pass their own.
using RandomSource = std::function<int(int lo, int hi)>;
RandomSource DefaultRandomSource();

// 0 no repeat, 1 repeat the song, 2 repeat the queue.
int NextRepeatMode(int mode);
// The picture of ImageListRepeat that shows the mode.
int RepeatImageFor(int mode);
// What a picture of ImageListRepeat says, as the shuffle and repeat buttons show it:
// 0 repeat the queue, 1 repeat the song, 2 no repeat, 3 shuffle on, 4 shuffle off.
QString ModePictureText(int picture);

class TPlayQueue {
public:
    int Count() const { return static_cast<int>(Rows.size()); }
    // Song number of a row; -1 outside the rows.
    int SongAt(int row) const;
    std::vector<int> Songs() const;
    // The row of the playing song, 0 when none.
    int PlayingRow() const;
    // Column 0 of a row: "»" on the playing row while its marker is shown, else " ".
    QString MarkerAt(int row) const;
    void SetListener(QueueRowsListener *listener) { Listener = listener; }

    // A song started from this row (the play routine's part). Out-of-range rows: none.
    void SetPlayingRow(int row);
    // Playback stopped for good: the row stays known (next/previous go on from it), the
    // marker goes.
    void HideMarker() { MarkerShown = false; }

    // Fills the queue with the songs and marks row current as playing. With shuffle on the
    // new order is remembered and the queue reshuffled, so the playing song ends at row 1.
    // Song numbers outside 0..songCount-1 are skipped. Returns the row to play (0: none).
    int Fill(const std::vector<int> &songs, int current, int songCount, const RandomSource &random);
    // The add commands; each skips song numbers outside 0..songCount-1 and returns how
    // many rows it added.
    int AddAtBegin(const std::vector<int> &songs, int songCount);
    // After the playing row; with no playing row inside the queue, at the end.
    int AddAfterPlaying(const std::vector<int> &songs, int songCount);
    int AddAtEnd(const std::vector<int> &songs, int songCount);

    // Moves the selected rows (row numbers) to just after the playing row, the way the
    // queue menu's "Move" does it from the bottom up. Returns how many moved.
    int MoveSelectedAfterPlaying(const std::vector<int> &selectedRows);
    // Removes the selected rows. When the playing row is among them, confirmPlaying is
    // asked; on yes, stop is called first and the row goes too. Returns how many went.
    int RemoveRows(const std::vector<int> &selectedRows, const std::function<bool()> &confirmPlaying,
                   const std::function<void()> &stop);
    // A library switch keeps only `row` (the playing one): it becomes the queue's single
    // row, now holding `song`, which may lie outside the new library's songs (the record
    // carried over into its spare slot). The row stays the playing row; the marker shows
    // as it did. False, and nothing changed, when the row is not in the queue.
    bool KeepOnly(int row, int song);
    // The library was built again: every row takes the number `map` gives its song, and a
    // row whose song is no longer there (map gives -1) goes, from the unshuffled order too.
    // The playing row stays the playing row while it stays. Returns how many rows went.
    int RemapSongs(const std::function<int(int song)> &map);
    // Removes the first row that holds the song (a song deleted from the library).
    bool RemoveSong(int song);
    void Clear();
    // A row dragged to another place: it ends at index to.
    bool MoveRow(int from, int to);

    // Shuffle switch and reshuffle. isPlaying: whether a song is being played.
    bool ShuffleOn() const { return Shuffled; }
    void SetShuffle(bool on, bool isPlaying, const RandomSource &random);
    // The playing song goes to row 1 and the others are shuffled (Fisher–Yates, so every
    // order is equally likely). Nothing happens with fewer than two songs.
    void Reshuffle(bool isPlaying, const RandomSource &random);
    // The unshuffled order as song numbers (valid while shuffle is on).
    std::vector<int> QueueOrder() const;

    // Sorts the rows by a text per row (descending when asked); numeric compares the
    // texts as whole numbers (anything else counts 0). The playing row moves with its
    // song. Stable, so equal rows keep their order.
    void SortBy(const std::function<QString(int song)> &text, bool numeric, bool descending);

private:
    struct Row {
        int Song;
        uint32_t Id; // unique per queued row, so the unshuffled order survives edits
    };
    int IndexOfId(uint32_t id) const;
    void InsertAt(int index, int song);
    void EraseAt(int index);
    Row NewRow(int song) { return Row{song, ++LastId}; }

    std::vector<Row> Rows;
    std::vector<uint32_t> Order; // unshuffled row ids, while shuffle is on
    uint32_t LastId = 0;
    uint32_t PlayingId = 0; // 0: none
    bool MarkerShown = false;
    bool Shuffled = false;
    QueueRowsListener *Listener = nullptr;
};

// The compare rule of the grids' title-click sort: the track column compares as whole
// numbers (anything else counts 0), every other column as text ignoring case.
int CompareGridCells(const QString &a, const QString &b, bool numeric);

// The sort state of one grid: the column sorted last and its order.
struct TGridSortState {
    int LastColumn = -1;
    bool Descending = false;
    // A title click on column: the same column flips the order, another sorts ascending.
    void Click(int column) {
        Descending = column == LastColumn ? !Descending : false;
        LastColumn = column;
    }
};
