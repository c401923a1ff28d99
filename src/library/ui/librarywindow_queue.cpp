// The play queue's commands: fill, add, move, remove, empty, shuffle, reshuffle, repeat
// and sort. The rows live in PlayQueue; SG_Play shows them.
#include "library/ui/librarywindow.h"

#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/glyphs.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/namelist.h"
#include "library/queuestate.h"
#include "library/ui/librarypages.h"
#include "library/ui/queueview.h"
#include "library/ui/workinturns.h"
#include "playback/playbackstate.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QListWidget>
#include <QTabWidget>
#include <QToolButton>

#include <atomic>
#include <thread>

QString TrackText(int track) {
    if (track <= 0)
        return {};
    return track < 10 ? "0" + QString::number(track) : QString::number(track);
}

std::vector<std::optional<int>> QueueRowNumbers(const TPlayQueue &queue, const LibraryState &library) {
    std::vector<std::optional<int>> songs;
    songs.reserve(static_cast<std::size_t>(queue.Count()));
    for (int row = 1; row <= queue.Count(); ++row) {
        const int song = queue.SongAt(row);
        songs.push_back(library.IsPlayableSong(song) ? std::optional<int>(song) : std::nullopt);
    }
    return songs;
}

void WriteQueueCells(TStringGrid *grid, const TPlayQueue &queue, const LibraryState &library) {
    WriteQueueCells(grid, queue, library, StringGridModel::MakeNumberedRows(QueueRowNumbers(queue, library)));
}

void WriteQueueCells(TStringGrid *grid, const TPlayQueue &queue, const LibraryState &library,
                     StringGridModel::NumberedRows made) {
    // A new row count resets the grid; an unchanged one keeps its current row.
    const int current = grid->Row();
    const bool resized = grid->RowCount() != queue.Count() + 1;
    // Each row's texts are made from its song when the grid first reads the row, the rest
    // while the window is idle: a queue of 100,000 songs is shown at once, and a new
    // playing song costs no rewrite of every cell.
    grid->Grid()->RenumberRows(std::move(made), [&library](int song) {
        if (!library.IsPlayableSong(song))
            return QStringList{QStringLiteral(" ")};
        const TSong &s = library.Songs[static_cast<size_t>(song)];
        return QStringList{QStringLiteral(" "), s.Artist.Text(), TrackText(s.Track), s.Title.Text(),
                           s.Album.Text(),      s.Year.Text(),   QString::number(song)};
    });
    if (resized)
        grid->SetRow(current);
    // Only the playing row carries a marker; the search for it is done once.
    const int playing = queue.PlayingRow();
    if (playing >= 1)
        grid->SetCells(0, playing, queue.MarkerAt(playing));
}

void WriteQueueMarkers(TStringGrid *grid, const TPlayQueue &queue, const LibraryState &library) {
    bool showsQueue = grid->RowCount() == queue.Count() + 1;
    for (int row = 1; showsQueue && row <= queue.Count(); ++row) {
        const int song = queue.SongAt(row);
        showsQueue = grid->RowNumber(row) == (library.IsPlayableSong(song) ? std::optional<int>(song) : std::nullopt);
    }
    if (!showsQueue) {
        WriteQueueCells(grid, queue, library);
        return;
    }
    const int playing = queue.PlayingRow();
    for (int row = 1; row <= queue.Count(); ++row) {
        // A row still to be made gets the blank marker then; the playing row is made now.
        if (row != playing && grid->Grid()->RowWaits(row))
            continue;
        const QString marker = row == playing ? queue.MarkerAt(row) : QStringLiteral(" ");
        if (grid->Cells(0, row) != marker)
            grid->SetCells(0, row, marker);
    }
}

void ShowModePicture(QToolButton *button, int picture) {
    if (!button)
        return;
    // The icon names of the pictures, in their order: repeat the queue, repeat the song,
    // no repeat, shuffle on, shuffle off.
    static const char *const kGlyphs[] = {"media-playlist-repeat", "media-playlist-repeat-song",
                                          "media-playlist-no-repeat", "media-playlist-shuffle",
                                          "media-playlist-consecutive"};
    button->setCheckable(true);
    button->setChecked(picture != 2 && picture != 4);
    button->setText(ModePictureText(picture));
    if (picture >= 0 && picture < 5)
        ShowGlyph(button, kGlyphs[picture]);
}

namespace {
// Replays the queue's row edits on the grid, so the cell selection follows them.
class GridReplay : public QueueRowsListener {
public:
    GridReplay(TStringGrid *grid, bool movedRowsAreNew) : Grid(grid), MovedRowsAreNew(movedRowsAreNew) {}
    void RowInserted(int row) override { Grid->Grid()->InsertRow(row); }
    void RowDeleted(int row) override { Grid->Grid()->DeleteRow(row); }
    void RowMoved(int from, int to) override {
        // "Move" takes a row out and writes a new one in: the selection does not go along.
        if (MovedRowsAreNew) {
            Grid->Grid()->DeleteRow(from);
            Grid->Grid()->InsertRow(to);
        } else {
            Grid->Grid()->MoveRow(from, to);
        }
    }
    void RowsExchanged(int a, int b) override { Grid->Grid()->ExchangeRows(a, b); }
    void RowsRewritten() override {}

private:
    TStringGrid *Grid;
    bool MovedRowsAreNew;
};

// Song numbers of the song grid's rows (all, or only the selected ones), checked against
// the library: a row that carries no song number gives no queue row.
std::vector<int> SongGridSongs(const LibraryState &library, TStringGrid *grid, TGridSelection *selection,
                               bool selectedOnly) {
    std::vector<int> songs;
    songs.reserve(static_cast<std::size_t>(std::max(grid->RowCount() - 1, 0)));
    for (int row = 1; row < grid->RowCount(); ++row) {
        if (selectedOnly && !(selection && selection->IsSelected(1, row)))
            continue;
        if (const std::optional<int> song = library.LibrarySong(grid->RowNumber(row)))
            songs.push_back(*song);
    }
    return songs;
}

// Whether the rows were made for the queue's rows as they are.
bool MadeForQueue(const StringGridModel::NumberedRows &made, const TPlayQueue &queue, const LibraryState &library) {
    if (made.Numbers.size() != queue.Count() + 1)
        return false;
    for (int row = 1; row <= queue.Count(); ++row) {
        const int song = queue.SongAt(row);
        if (made.Numbers.at(row) != (library.IsPlayableSong(song) ? std::optional<int>(song) : std::nullopt))
            return false;
    }
    return true;
}

const RandomSource &QueueRandom() {
    static const RandomSource random = DefaultRandomSource();
    return random;
}
} // namespace

void LibraryWindow::ShowPlayQueue() {
    ShowPlayQueue(StringGridModel::MakeNumberedRows(QueueRowNumbers(QueueData.PlayQueue, Lib)));
}

void LibraryWindow::ShowPlayQueue(StringGridModel::NumberedRows made) {
    WriteQueueCells(SG_Play, QueueData.PlayQueue, Lib, std::move(made));
    QueueData.QueueCount = QueueData.PlayQueue.Count();
    // Every user of the playing row checks it against the queue, but keep it in range too.
    QueueData.songrowplaying = QueueData.PlayQueue.PlayingRow() > 0
                                   ? QueueData.PlayQueue.PlayingRow()
                                   : std::min(QueueData.songrowplaying, QueueData.PlayQueue.Count());
}

bool LibraryWindow::EditQueue(const std::function<void()> &edit, bool movedRowsAreNew) {
    if (QueueEditBusy)
        return false;
    QueueEditBusy = true;
    if (QueueData.PlayQueue.ShuffleOn() != Settings->Shuffle)
        QueueData.PlayQueue.SetShuffle(Settings->Shuffle, Playback.IsPlaying, QueueRandom());
    GridReplay replay(SG_Play, movedRowsAreNew);
    QueueData.PlayQueue.SetListener(&replay);
    edit();
    QueueData.PlayQueue.SetListener(nullptr);
    QueueEditBusy = false;
    return true;
}

void LibraryWindow::ShowQueueEdit(std::optional<StringGridModel::NumberedRows> made) {
    QueueEditBusy = true; // a command nested in the showing waits for none
    if (made)
        ShowPlayQueue(std::move(*made));
    else
        ShowPlayQueue();
    QueueEditBusy = false;
    emit QueueData.QueueChanged();
}

void LibraryWindow::RunQueueEdit(const std::function<void()> &edit, bool movedRowsAreNew) {
    if (QueueEditBusy)
        return;
    StopQueueFill(); // this edit is newer than a double-click's fill still under way
    if (EditQueue(edit, movedRowsAreNew))
        ShowQueueEdit();
}

// The parts of a double-click's fill, in their order. A queue of up to kQueueFillAtOnce songs
// is filled in the turn of the click.
struct LibraryWindow::QueueFillRun {
    std::vector<int> Songs;
    int PlayRow = 1;
    int ToPlay = 0;
    // The grid's rows for a large queue, made on a thread of their own meanwhile.
    struct MadeRows {
        std::atomic<bool> Ready{false};
        StringGridModel::NumberedRows Rows;
    };
    std::shared_ptr<MadeRows> Made;
    enum class Stage { Fill, MakeRows, Show, Page, Play } At = Stage::Fill;
};

namespace {
constexpr std::size_t kQueueFillAtOnce = 10000;
} // namespace

void LibraryWindow::SG_AllDblClick() {
    if (SG_All->RowCount() < 2)
        return;
    int current = SG_All->Row();
    if (QueueData.PlayFromFirstRow)
        current = Settings->Shuffle ? QueueRandom()(1, SG_All->RowCount() - 1) : 1;
    // The grid row becomes the queue row of the same song: rows without a song give none, so
    // count the valid rows above the current one.
    int playRow = 0;
    for (int row = 1; row <= current && row < SG_All->RowCount(); ++row)
        playRow += Lib.LibrarySong(SG_All->RowNumber(row)).has_value();
    auto run = std::make_shared<QueueFillRun>();
    run->Songs = SongGridSongs(Lib, SG_All, nullptr, false);
    if (run->Songs.empty())
        return;
    run->PlayRow = std::max(playRow, 1);
    if (!QueueFillTurns)
        QueueFillTurns = new WorkInTurns(this, kWindowTurnNs);
    QueueFillTurns->Start([this, run](const std::function<bool()> &stop) { return QueueFillTurn(*run, stop); });
}

// True once the fill is done. Showing 100,000 rows costs a turn of its own, and so does
// what comes after it.
bool LibraryWindow::QueueFillTurn(QueueFillRun &run, const std::function<bool()> &stop) {
    using Stage = QueueFillRun::Stage;
    const bool large = run.Songs.size() > kQueueFillAtOnce;
    for (bool first = true;; first = false) {
        if (!first && large && stop())
            return false;
        switch (run.At) {
        case Stage::Fill:
            if (!EditQueue([&] {
                    run.ToPlay = QueueData.PlayQueue.Fill(run.Songs, run.PlayRow, Lib.SongCount, QueueRandom());
                }, false))
                return true;
            run.At = large ? Stage::MakeRows : Stage::Show;
            break;
        case Stage::MakeRows:
            // The worker has only its numbers and its result; a run dropped meanwhile leaves it
            // to end on its own.
            run.Made = std::make_shared<QueueFillRun::MadeRows>();
            std::thread([made = run.Made, numbers = QueueRowNumbers(QueueData.PlayQueue, Lib)] {
                made->Rows = StringGridModel::MakeNumberedRows(numbers);
                made->Ready = true;
            }).detach();
            run.At = Stage::Show;
            break;
        case Stage::Show:
            if (run.Made && !run.Made->Ready)
                return false; // the next turn looks again
            // Rows made for a queue that a dragged row changed since are made again.
            ShowQueueEdit(run.Made && MadeForQueue(run.Made->Rows, QueueData.PlayQueue, Lib)
                              ? std::optional(std::move(run.Made->Rows))
                              : std::nullopt);
            if (GridSelectionPlay)
                GridSelectionPlay->ClearSelection();
            if (run.ToPlay <= 0)
                return true;
            run.At = Stage::Page;
            break;
        case Stage::Page:
            SG_Play->SetRow(run.ToPlay);
            QueueData.songrowplaying = run.ToPlay;
            AutoSizePlayColumnsInTurns(); // a queue of 100,000 rows measures each column in a turn of its own
            ShowPage(SG_Play);            // the "Playing Queue" tab
            run.At = Stage::Play;
            break;
        case Stage::Play:
            // The row shown as playing may have changed meanwhile (a song came to its end).
            QueueData.songrowplaying = run.ToPlay;
            SG_Play->SetRow(run.ToPlay);
            MenuItem55Click();
            return true;
        }
    }
}

void LibraryWindow::StopQueueFill() {
    if (QueueFillTurns)
        QueueFillTurns->Stop();
}

void LibraryWindow::MI_SGALL_AddToBeginClick() {
    const std::vector<int> songs = SongGridSongs(Lib, SG_All, GridSelectionAll, true);
    RunQueueEdit([&] { QueueData.PlayQueue.AddAtBegin(songs, Lib.SongCount); });
    AutoSizePlayColumns();
    SG_Play->setColumnWidth(6, 1);
    ShowPage(SG_Play);
}

void LibraryWindow::MI_SGALL_AddAfterCurrentClick() {
    const std::vector<int> songs = SongGridSongs(Lib, SG_All, GridSelectionAll, true);
    RunQueueEdit([&] { QueueData.PlayQueue.AddAfterPlaying(songs, Lib.SongCount); });
    AutoSizePlayColumns();
    SG_Play->setColumnWidth(6, 1);
}

void LibraryWindow::MI_SGALL_AddToEndClick() {
    const std::vector<int> songs = SongGridSongs(Lib, SG_All, GridSelectionAll, true);
    RunQueueEdit([&] { QueueData.PlayQueue.AddAtEnd(songs, Lib.SongCount); });
    AutoSizePlayColumns();
    SG_Play->setColumnWidth(6, 1);
    ShowPage(SG_Play);
}

void LibraryWindow::MI_SGALL_AddAllClick() {
    const std::vector<int> songs = SongGridSongs(Lib, SG_All, nullptr, false);
    RunQueueEdit([&] { QueueData.PlayQueue.AddAtEnd(songs, Lib.SongCount); });
    AutoSizePlayColumns();
}

void LibraryWindow::MI_CurrentSong1Click() {
    const std::vector<int> rows = SelectedRows(SG_Play, GridSelectionPlay);
    RunQueueEdit([&] { QueueData.PlayQueue.MoveSelectedAfterPlaying(rows); }, true);
}

void LibraryWindow::MenuItem61Click() {
    const std::vector<int> rows = SelectedRows(SG_Play, GridSelectionPlay);
    auto ask = [this] {
        return FormShowMyDialog &&
               FormShowMyDialog->ShowWith(
                   Vertaal("Remove from Playing Queue"),
                   Vertaal("Do you want to remove the song currently playing from the Playing Queue"),
                   Vertaal("This will stop the music"), "", Vertaal("YES"), Vertaal("NO"), false);
    };
    RunQueueEdit([&] { QueueData.PlayQueue.RemoveRows(rows, ask, [this] {
        if (Ports.StopPlayback)
            Ports.StopPlayback();
    }); });
}

void LibraryWindow::MenuItem62Click() {
    RunQueueEdit([this] { QueueData.PlayQueue.Clear(); });
    QueueData.songrowplaying = 0;
    if (Ports.StopPlayback)
        Ports.StopPlayback();
}

void LibraryWindow::SG_PlayColRowMoved(int from, int to) {
    // The grid moved the row already; the queue follows without replaying it.
    if (QueueEditBusy)
        return;
    QueueData.PlayQueue.MoveRow(from, to);
    ShowPlayQueue();
    emit QueueData.QueueChanged();
}

void LibraryWindow::SB_ShuffleClick() {
    Settings->Shuffle = !Settings->Shuffle;
    RunQueueEdit([] {});
    ShowQueueModes();
    if (!Settings->Shuffle && QueueData.PlayQueue.PlayingRow() > 0)
        SG_Play->SetRow(QueueData.PlayQueue.PlayingRow());
    // Switching on reshuffled a queue of two songs or more; as after any reshuffle, the
    // first row (the playing song, when one plays) becomes the current one.
    if (Settings->Shuffle && QueueData.PlayQueue.Count() >= 2)
        SG_Play->SetRow(1);
}

void LibraryWindow::Mi_ReShuffleClick() {
    if (QueueData.PlayQueue.Count() < 2)
        return;
    RunQueueEdit([this] { QueueData.PlayQueue.Reshuffle(Playback.IsPlaying, QueueRandom()); });
    SG_Play->SetRow(1);
}

void LibraryWindow::SB_RepeatClick() {
    Settings->RepeatMode = static_cast<uint8_t>(NextRepeatMode(Settings->RepeatMode));
    ShowQueueModes();
}

void LibraryWindow::ShowQueueModes() {
    ShuffleImageIndex = Settings->Shuffle ? 3 : 4;
    RepeatImageIndex = RepeatImageFor(Settings->RepeatMode);
    ShowQueueModePictures();
    // The hint is the only text that says the state: the button shows a picture alone.
    SB_Shuffle->setToolTip(Vertaal(Settings->Shuffle ? "SHUFFLE: On" : "SHUFFLE: Off"));
    Mi_ReShuffle->setEnabled(Settings->Shuffle);
}

void LibraryWindow::SG_PlayHeaderClick(int column) {
    if (Settings->Shuffle) {
        ShowMessage(Vertaal("SORT is not allowed when SHUFFLE is active.") + "\r" +
                    Vertaal("First deactivate SHUFFLE."));
        return;
    }
    if (column <= 0 || column > 6)
        column = 6;
    QueueSort.Click(column);
    auto text = [this, column](int song) -> QString {
        if (!Lib.LibrarySong(song))
            return {};
        const TSong &s = Lib.Songs[static_cast<size_t>(song)];
        switch (column) {
        case 1:
            return s.Artist.Text();
        case 2:
            return QString::number(s.Track);
        case 3:
            return s.Title.Text();
        case 4:
            return s.Album.Text();
        case 5:
            return s.Year.Text();
        default:
            return QString::number(song);
        }
    };
    RunQueueEdit([&] { QueueData.PlayQueue.SortBy(text, column == 2, QueueSort.Descending); });
}

namespace {
// The song number of a song-grid row, or -1 when the row carries no song of the library.
int SongOfGridRow(const LibraryState &library, TStringGrid *grid, int row) {
    return library.LibrarySong(grid->RowNumber(row)).value_or(-1);
}
} // namespace

void LibraryWindow::MI_SGAll_Play1Click() {
    const int song = SongOfGridRow(Lib, SG_All, SG_All->Row());
    if (song < 0)
        return;
    RunQueueEdit([&] { QueueData.PlayQueue.AddAtEnd({song}, Lib.SongCount); });
    SG_Play->SetRow(QueueData.PlayQueue.Count());
    MenuItem55Click();
    AutoSizePlayColumns();
    SG_Play->setColumnWidth(6, 1);
}

void LibraryWindow::MI_SGAll_Play2Click() {
    const int song = SongOfGridRow(Lib, SG_All, SG_All->Row());
    if (song < 0)
        return;
    if (Ports.StopPlayback)
        Ports.StopPlayback();
    Lib.FileSong = Lib.Songs[static_cast<size_t>(song)];
    if (Ports.PlayFile)
        Ports.PlayFile(Lib.FileSong.Path.Text() + Lib.FileSong.FileName.Text());
    Playback.Stream = kStreamDeckA; // a library song on deck A, for the transport buttons
}

void LibraryWindow::MenuItem55Click() {
    if (Ports.PlayQueueRow)
        Ports.PlayQueueRow();
}

void LibraryWindow::MenuItem102Click() {
    QTabWidget *pages = PageControlOf(SG_Play);
    QWidget *front = pages ? pages->currentWidget() : nullptr;
    LB_Albums1Click();
    QApplication::processEvents();
    const std::vector<int> songs = SongGridSongs(Lib, SG_All, nullptr, false);
    RunQueueEdit([&] {
        QueueData.PlayQueue.AddAtEnd(songs, Lib.SongCount);
        if (Settings->Shuffle)
            QueueData.PlayQueue.Reshuffle(Playback.IsPlaying, QueueRandom());
    });
    AutoSizePlayColumns();
    if (pages)
        pages->setCurrentWidget(front);
}

// The cover browser's three "Add CD To Playing Queue" commands: the songs of the current
// thumbnail's album, looked up like "Delete CD" does.
std::vector<int> LibraryWindow::CurrentAlbumSongs() {
    QListWidgetItem *thumb = ThumbControl1->currentItem();
    if (ThumbControl1->count() == 0 || !thumb)
        return {};
    QString artist, album;
    if (const std::optional<int> k =
            Lib.LibrarySong(SongNumberFromText(thumb->data(Qt::UserRole).toString()))) {
        artist = AsciiUpper(Lib.Songs[static_cast<size_t>(*k)].Artist.Text());
        album = AsciiUpper(Lib.Songs[static_cast<size_t>(*k)].Album.Text());
    }
    return GetSongsFromAlbum(artist, album);
}

void LibraryWindow::MenuItem135Click() {
    const std::vector<int> songs = CurrentAlbumSongs();
    RunQueueEdit([&] { QueueData.PlayQueue.AddAtEnd(songs, Lib.SongCount); });
    AutoSizePlayColumns();
    SG_Play->setColumnWidth(6, 1);
}

void LibraryWindow::Mi_AddBeginQueueClick() {
    const std::vector<int> songs = CurrentAlbumSongs();
    RunQueueEdit([&] { QueueData.PlayQueue.AddAtBegin(songs, Lib.SongCount); });
    AutoSizePlayColumns();
    SG_Play->setColumnWidth(6, 1);
}

void LibraryWindow::MI_AddPlayingQueueClick() {
    const std::vector<int> songs = CurrentAlbumSongs();
    RunQueueEdit([&] { QueueData.PlayQueue.AddAfterPlaying(songs, Lib.SongCount); });
    AutoSizePlayColumns();
    SG_Play->setColumnWidth(6, 1);
}

void LibraryWindow::SG_PlayDragDrop(int targetRow) {
    if (QueueDragRow < 1 || QueueDragRow > QueueData.PlayQueue.Count() || targetRow < 1 ||
        targetRow > QueueData.PlayQueue.Count())
        return;
    const int from = QueueDragRow;
    RunQueueEdit([&] { QueueData.PlayQueue.MoveRow(from, targetRow); });
    SG_Play->SetRow(targetRow);
}
