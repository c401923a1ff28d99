// The browser side of the main window: the song grid filled for the chosen artists or
// albums, the album and artist sub-lists, the cover browser's album thumbnails and the
// deletion of an album. The rules live in library/songgridrows, artistlists and albumsongs;
// this file moves their results into the widgets.
#include "library/ui/librarywindow.h"

#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/albumsongs.h"
#include "library/artistlists.h"
#include "library/gridselection.h"
#include "library/gridsort.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/ui/columnturns.h"
#include "library/ui/librarypages.h"
#include "library/ui/coverthumbroles.h"
#include "library/ui/songgridwrite.h"
#include "library/ui/workinturns.h"
#include "library/namelist.h"
#include "library/songgridrows.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QFileInfo>
#include <QHeaderView>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QStringList SelectedArtistItems(const QListWidget *list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            names << list->item(i)->text();
    return names;
}

constexpr float kSongGridTitleDivisor = 3.5f;
constexpr float kQueueTitleDivisor = 3.6f;

// The queue's columns are capped by the width of its page control.
int PlayColumnsWidth(TStringGrid *queue) {
    const QTabWidget *pages = PageControlOf(queue);
    return pages ? pages->width() : queue->width();
}

// With every column shown, the wide columns are held to their caps.
void CapColumns(TStringGrid *grid, int width, float titleDivisor) {
    if (!Settings || !Settings->ShowAllColumns)
        return;
    std::vector<int> widths;
    for (int c = 0; c < grid->ColCount(); ++c)
        widths.push_back(grid->columnWidth(c));
    const std::vector<int> capped = CappedColumnWidths(widths, width, titleDivisor);
    for (int c = 0; c < grid->ColCount(); ++c)
        grid->setColumnWidth(c, capped[static_cast<std::size_t>(c)]);
}

void SizeColumns(TStringGrid *grid, int width, float titleDivisor) {
    grid->resizeColumnsToContents();
    CapColumns(grid, width, titleDivisor);
}

// One column sized to its contents as resizeColumnsToContents sizes each shown column.
void SizeColumnToContents(TStringGrid *grid, int column) {
    if (!grid->isColumnHidden(column))
        grid->resizeColumnToContents(column);
}

} // namespace

// The stages of a click's artist fill; Build, the thumbnails and the column sizing take as
// many turns as they need, the others one.
struct LibraryWindow::ArtistFillRun {
    explicit ArtistFillRun(ArtistFillBuilder builder) : Builder(std::move(builder)) {}
    ArtistFillBuilder Builder;
    ArtistGridFill Fill;
    bool All = false, WithThumbs = false;
    enum class Stage { Build, ShowAlbums, ShowRows, Thumbs, SizeColumns } At = Stage::Build;
    std::size_t NextThumb = 0;
    int NextColumn = 0;
};

// Writes song rows into the grid: the title row stays, one row per song number after it.
// Each row's texts are made from its song when the grid first needs them, and the rest
// while the window is idle, so a list of the whole library costs the window no wait.
void WriteSongRows(const LibraryState &library, TStringGrid *grid, const std::vector<int> &rows,
                   bool plainTrack) {
    grid->Grid()->SetNumberedRows(rows, [&library, plainTrack](int k) {
        if (k < 0 || static_cast<std::size_t>(k) >= library.Songs.size())
            return QStringList();
        const TSong &song = library.Songs[static_cast<std::size_t>(k)];
        QStringList cells = SongGridRow(k, song);
        if (plainTrack)
            cells[kColTrack] = QString::number(song.Track);
        return cells;
    });
}

void LibraryWindow::HideVolumePanel() const {
    if (Ports.HidePanelVolume)
        Ports.HidePanelVolume();
}

void LibraryWindow::LeavePlaylistMode() {
    HideVolumePanel();
    QueueData.ActivePlaylistName.clear();
    GridShowsWholeLibrary = false;
    if (SB_Save)
        SB_Save->setEnabled(false);
    if (MI_RemoveFromPlaylist)
        MI_RemoveFromPlaylist->setEnabled(false);
}

void LibraryWindow::LB_Artist1Click() {
    // Many clicks before the loop is idle make one refill, which reads the selection then.
    if (ArtistRefillPending)
        return;
    ArtistRefillPending = true;
    QTimer::singleShot(0, this, [this] {
        ArtistRefillPending = false;
        StartArtistFill();
    });
}

void LibraryWindow::LB_Artist1Clicked() {
    StopArtistFill(); // a fill made at once supersedes one still under way
    const std::shared_ptr<ArtistFillRun> run = BeginArtistFill();
    if (!run)
        return;
    run->Builder.Step({});
    run->Fill = run->Builder.Take();
    ShowArtistFill(*run, true);
}

// Reads the selection and the cover settings the fill is made for; null when the grid
// already shows what was asked or nothing is chosen.
std::shared_ptr<LibraryWindow::ArtistFillRun> LibraryWindow::BeginArtistFill() {
    const bool wasWholeLibrary = GridShowsWholeLibrary;
    LeavePlaylistMode();
    const int index = LB_Artist1->currentRow();
    if (index < 0)
        return nullptr;
    // "All" as the current item lists the library whatever else is selected; selected
    // with others but not current, it is one more name like any other.
    const bool all = index == 0;
    if (all && wasWholeLibrary && SG_All->RowCount() >= Lib.SongCount) {
        GridShowsWholeLibrary = true;
        return nullptr;
    }
    LB_Artist1->setCursor(Qt::WaitCursor);
    const bool withThumbs = !CB_ShowAllThumbs->isChecked();
    ArtistSelection selection;
    selection.All = all;
    if (!all) {
        selection.Names = SelectedArtistItems(LB_Artist1);
        if (selection.Names.isEmpty())
            selection.Names << LB_Artist1->item(index)->text();
    }
    const QString cacheDir = Settings ? Settings->CoverCacheDir : Core.ConfigDir + "/cache";
    auto run = std::make_shared<ArtistFillRun>(
        ArtistFillBuilder(Lib.Songs, Lib.SongCount, std::move(selection), withThumbs, cacheDir,
                          withThumbs ? ListedFolderExists(cacheDir) : FileExists()));
    run->All = all;
    run->WithThumbs = withThumbs;
    return run;
}

void LibraryWindow::ShowArtistFill(const ArtistFillRun &run, bool sizeColumns) {
    ShowArtistRows(run, sizeColumns, true);
    ShowArtistAlbums(run.Fill);
}

// The grid's rows, and the thumbnails unless they are added later a few at a time.
void LibraryWindow::ShowArtistRows(const ArtistFillRun &run, bool sizeColumns, bool withThumbs) {
    const ArtistGridFill &fill = run.Fill;
    ArtistFillShowing = true;
    if (GridSelectionAll)
        GridSelectionAll->Enabled = false;
    if (run.WithThumbs)
        ThumbControl1->clear();
    WriteSongRows(Lib, SG_All, fill.Rows, false);
    if (withThumbs)
        for (const ThumbEntry &thumb : fill.Thumbs) {
            AddThumb(thumb.File, thumb.Text, thumb.Caption);
        }
    if (!fill.Rows.empty())
        SG_All->SetRow(1);
    if (GridSelectionAll) {
        GridSelectionAll->Enabled = true;
        GridSelectionAll->Reset();
    }
    if (sizeColumns)
        AutosizeAllColumns();
    // The cover browser stays in front only when it shows the chosen artists' albums.
    if (!PageShown(TabSheetCovers) || CB_ShowAllThumbs->isChecked())
        ShowPage(TabSheetBrowser);
    SG_AllClick();
    LB_Artist1->unsetCursor();
    GridShowsWholeLibrary = run.All;
    ArtistFillShowing = false;
}

void LibraryWindow::ShowArtistAlbums(const ArtistGridFill &fill) {
    LB_Albums2->clear();
    LB_Albums2->addItems(fill.Albums);
    LB_Albums2->insertItem(0, Vertaal("All"));
    LB_Albums2->setCurrentRow(0);
}

// The first part runs at once, so a small library is listed in the turn of the click.
void LibraryWindow::StartArtistFill() {
    StopArtistFill();
    if (!ArtistFillTurns) {
        ArtistFillTurns = new WorkInTurns(this, kWindowTurnNs);
        // Any other listing in the grid (an album, a playlist, a search) is newer than the click.
        connect(SG_All->model(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
            if (!ArtistFillShowing)
                StopArtistFill();
        });
    }
    ArtistFill = BeginArtistFill();
    if (ArtistFill)
        ArtistFillTurns->Start(
            [this, run = ArtistFill](const std::function<bool()> &stop) { return ArtistFillTurn(run, stop); });
}

void LibraryWindow::StopArtistFill() {
    if (ArtistFill)
        LB_Artist1->unsetCursor();
    ArtistFill.reset();
    if (ArtistFillTurns)
        ArtistFillTurns->Stop();
}

// True once the run is done or superseded.
bool LibraryWindow::ArtistFillTurn(const std::shared_ptr<ArtistFillRun> &run, const std::function<bool()> &stop) {
    using Stage = ArtistFillRun::Stage;
    while (run == ArtistFill && !stop()) {
        switch (run->At) {
        case Stage::Build:
            if (run->Builder.Step(stop)) {
                run->Fill = run->Builder.Take();
                run->At = Stage::ShowAlbums;
            }
            break;
        // The album list first: when a newer listing takes the grid before the rows are
        // shown, the list still names the albums of the artists chosen last.
        case Stage::ShowAlbums:
            ShowArtistAlbums(run->Fill);
            run->At = Stage::ShowRows;
            break;
        case Stage::ShowRows:
            ShowArtistRows(*run, false, false);
            run->At = Stage::Thumbs;
            break;
        case Stage::Thumbs:
            if (run->NextThumb < run->Fill.Thumbs.size()) {
                const ThumbEntry &thumb = run->Fill.Thumbs[run->NextThumb++];
                AddThumb(thumb.File, thumb.Text, thumb.Caption);
            } else {
                run->At = Stage::SizeColumns;
            }
            break;
        case Stage::SizeColumns:
            if (run->NextColumn < SG_All->ColCount()) {
                SizeColumnToContents(SG_All, run->NextColumn++);
            } else {
                CapColumns(SG_All, SG_All->width(), kSongGridTitleDivisor);
                ArtistFill.reset();
            }
            break;
        }
    }
    return run != ArtistFill;
}

void LibraryWindow::LB_Artist1DblClick() {
    QueueData.PlayFromFirstRow = true;
    if (SG_All->RowCount() > 1)
        SG_AllDblClick();
    QueueData.PlayFromFirstRow = false;
}

void LibraryWindow::LB_Artist1KeyPress(QChar key) {
    if (key == '/' && PageShown(SG_Play))
        ToggleSearchPanel(SearchPanelQueue);
    else if (key == '/' && PageShown(TabSheetBrowser))
        ToggleSearchPanel(SearchPanelBrowser);
    if (key == '\r' || key == ' ') {
        LB_Artist1Clicked();
        QApplication::processEvents();
        if (key == '\r')
            SG_AllDblClick();
    }
}

void LibraryWindow::LB_Artist1MouseDown(Qt::MouseButtons buttons, int y) {
    if (!(buttons & Qt::RightButton))
        return;
    const QModelIndex at = LB_Artist1->indexAt(QPoint(1, y));
    if (at.isValid())
        LB_Artist1->setCurrentRow(at.row(), QItemSelectionModel::NoUpdate);
}

void LibraryWindow::FillAlbumsOfArtist() {
    LB_Albums2->clear();
    const int index = LB_Artist1->currentRow();
    if (index < 0)
        return;
    LB_Albums2->addItems(
        AlbumsOfArtist(Lib.Songs, Lib.SongCount, index == 0, LB_Artist1->item(index)->text()));
    LB_Albums2->insertItem(0, Vertaal("All"));
}

void LibraryWindow::FillArtistsOfAlbum() {
    LB_Artists2->clear();
    if (QListWidgetItem *item = LB_Albums1->currentItem())
        LB_Artists2->addItems(ArtistsOfAlbum(Lib.Songs, Lib.SongCount, item->text()));
}

void LibraryWindow::LB_Albums1Click() {
    QListWidgetItem *item = LB_Albums1->currentItem();
    if (LB_Albums1->count() == 0 || !item)
        return;
    LeavePlaylistMode();
    LB_Artists2->clear();
    WriteSongRows(Lib, SG_All, SongsWithAlbum(Lib.Songs, Lib.SongCount, item->text()), true);
    if (GridSelectionAll)
        GridSelectionAll->Reset();
    LB_Artists2->addItems(ArtistsOfAlbum(Lib.Songs, Lib.SongCount, item->text()));
    ShowPage(TabSheetBrowser);
    AutosizeAllColumns();
}

void LibraryWindow::LB_Albums2Click() {
    const bool wasWholeLibrary = GridShowsWholeLibrary;
    LeavePlaylistMode();
    const int albumIndex = LB_Albums2->currentRow(), artistIndex = LB_Artist1->currentRow();
    if (albumIndex < 0 || artistIndex < 0)
        return;
    if (albumIndex == 0 && artistIndex == 0 && wasWholeLibrary) {
        GridShowsWholeLibrary = true;
        return;
    }
    const QString a = LB_Artist1->item(artistIndex)->text(), b = LB_Albums2->item(albumIndex)->text();
    WriteSongRows(Lib, SG_All,
                  SongsOfArtistAlbum(Lib.Songs, Lib.SongCount, artistIndex == 0, a, albumIndex == 0, b),
                  false);
    AutosizeAllColumns();
    ShowPage(TabSheetBrowser);
    GridShowsWholeLibrary = artistIndex == 0 && albumIndex == 0;
    for (auto [menu, folders] : {std::pair{MI_CopyToLocal1, &Settings->IncludeLocaleDirs},
                                 std::pair{MI_CopyToExternal1, &Settings->IncludeExternalDirs}}) {
        menu->clear();
        if (folders->Count() == 0)
            continue;
        menu->setEnabled(true);
        for (const QString &base : folders->List())
            for (const CopyTarget &target : CopyTargetsFor(base, a, b))
                menu->addAction(target.Caption)->setData(target.Folder);
    }
}

void LibraryWindow::SG_AllClick() {
    HideVolumePanel();
    if (Ports.ShowFileName)
        Ports.ShowFileName(SG_All->RowCount() >= 2 ? SongGridFilePath(std::max(SG_All->Row(), 1)) : QString(), 1);
}

QString LibraryWindow::SongGridFilePath(int row) const {
    return SG_All->Cells(kColPath, row) + SG_All->Cells(kColFileName, row);
}

void LibraryWindow::AutosizeAllColumns() {
    if (SongGridColumns)
        SongGridColumns->Stop();
    SizeColumns(SG_All, SG_All->width(), kSongGridTitleDivisor);
}

void LibraryWindow::AutoSizePlayColumns() {
    if (QueueColumns)
        QueueColumns->Stop();
    SizeColumns(SG_Play, PlayColumnsWidth(SG_Play), kQueueTitleDivisor);
    SG_Play->setColumnWidth(6, 0);
}

void LibraryWindow::AutosizeAllColumnsInTurns() {
    if (!SongGridColumns)
        SongGridColumns = new ColumnsInTurns(
            SG_All, [this] { CapColumns(SG_All, SG_All->width(), kSongGridTitleDivisor); });
    SongGridColumns->Start();
}

void LibraryWindow::AutoSizePlayColumnsInTurns() {
    if (!QueueColumns)
        QueueColumns = new ColumnsInTurns(SG_Play, [this] {
            CapColumns(SG_Play, PlayColumnsWidth(SG_Play), kQueueTitleDivisor);
            SG_Play->setColumnWidth(6, 0);
        });
    QueueColumns->Start();
}

std::vector<int> LibraryWindow::GetSongsFromAlbum(const QString &artist, const QString &album) {
    QListWidgetItem *thumb = ThumbControl1->currentItem();
    if (ThumbControl1->count() == 0 || !thumb)
        return {};
    AlbumSearch search;
    search.ThumbText = thumb->data(kThumbTextRole).toString();
    search.Artist = artist;
    search.Album = album;
    search.ShowAllThumbs = CB_ShowAllThumbs->isChecked();
    search.ArtistIndex = LB_Artist1->currentRow();
    search.SelectedArtists = SelectedArtistItems(LB_Artist1);
    std::vector<int> found = ::GetSongsFromAlbum(Lib.Songs, Lib.SongCount, search);
    Lib.FilesFound.clear();
    for (int k : found)
        Lib.FilesFound << QString::number(k);
    return found;
}

void LibraryWindow::MI_DeleteAlbumClick() {
    QString artist, album;
    if (QListWidgetItem *thumb = ThumbControl1->currentItem()) {
        if (const std::optional<int> k =
                Lib.LibrarySong(SongNumberFromText(thumb->data(kThumbTextRole).toString()))) {
            artist = AsciiUpper(Lib.Songs[static_cast<std::size_t>(*k)].Artist.Text());
            album = AsciiUpper(Lib.Songs[static_cast<std::size_t>(*k)].Album.Text());
        }
    }
    const std::vector<int> numbers = GetSongsFromAlbum(artist, album);
    QListWidget *list = FormShowMyDialog->CheckListBox1;
    list->clear();
    for (int k : numbers) {
        auto *line = new QListWidgetItem(DeleteListLine(Lib.Songs[static_cast<std::size_t>(k)]), list);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(Qt::Checked);
    }
    const bool yes = FormShowMyDialog->ShowWith(Vertaal("WARNING"), album, "",
                                                Vertaal("ARE YOU SURE YOU WANT TO DELETE THIS ALBUM?"),
                                                Vertaal("YES"), Vertaal("NO"), true);
    if (yes) {
        std::vector<bool> ticked;
        for (int i = 0; i < list->count(); ++i)
            ticked.push_back(list->item(i)->checkState() == Qt::Checked);
        const AlbumDeleteResult result =
            DeleteAlbumSongs(Lib.Songs, Lib.SongCount, numbers, ticked, FileOps::Real());
        if (!result.Deleted.empty()) {
            Lib.SongsChanged = true;
            emit Lib.LibraryChanged();
        }
        if (!result.Failed.isEmpty())
            ShowMessage(Vertaal("These files could not be deleted:") + "\n" + result.Failed.join("\n"));
        if (result.AllTicked && result.Failed.isEmpty())
            CB_ShowAllThumbsChange();
    }
    Lib.FilesFound.clear();
    list->clear();
}

void LibraryWindow::CB_ShowAllThumbsChange() {
    // The thumbnails of every album, or of the chosen artists' albums; the grid stays.
    ThumbControl1->clear();
    ArtistSelection selection;
    const int index = LB_Artist1->currentRow();
    selection.All = CB_ShowAllThumbs->isChecked() || index == 0;
    if (!selection.All) {
        if (index < 0)
            return;
        selection.Names = SelectedArtistItems(LB_Artist1);
    }
    const QString cacheDir = Settings ? Settings->CoverCacheDir : Core.ConfigDir + "/cache";
    const ArtistGridFill fill =
        FillForArtists(Lib.Songs, Lib.SongCount, selection, true, cacheDir, ListedFolderExists(cacheDir));
    for (const ThumbEntry &thumb : fill.Thumbs) {
        AddThumb(thumb.File, thumb.Text, thumb.Caption);
    }
}

void LibraryWindow::SG_AllHeaderClick(int column) {
    if (column < 0) {
        if (SongGridSortColumn < 0)
            column = 0;
        else
            column = SongGridSortColumn; // sorted again in the present order
    } else {
        SongGridSortDescending = column == SongGridSortColumn ? !SongGridSortDescending : false;
    }
    if (column >= SG_All->ColCount())
        return;
    SongGridSortColumn = column;
    QStringList cells;
    for (int row = 1; row < SG_All->RowCount(); ++row)
        cells << SG_All->Cells(column, row);
    // Rows are exchanged, so each row's selection state travels with it.
    ApplyRowOrder(SortedRowOrder(cells, column == kColTrack, SongGridSortDescending),
                  [this](int a, int b) { SG_All->Grid()->ExchangeRows(a + 1, b + 1); });
}

// The order SG_AllHeaderClick(-1) would give the rows WriteSongRows writes for these songs:
// element i is the index of the song that goes to place i. Like the click, it makes the
// column the one last sorted; nothing when the grid has no such column.
std::optional<std::vector<int>> LibraryWindow::LastSongGridSortOrder(const std::vector<int> &songs) {
    const int column = SongGridSortColumn < 0 ? 0 : SongGridSortColumn;
    if (column >= SG_All->ColCount())
        return std::nullopt;
    SongGridSortColumn = column;
    QStringList cells;
    cells.reserve(static_cast<qsizetype>(songs.size()));
    for (int k : songs)
        cells << (k >= 0 && static_cast<std::size_t>(k) < Lib.Songs.size()
                      ? SongGridCell(k, Lib.Songs[static_cast<std::size_t>(k)], column)
                      : QString());
    return SortedRowOrder(cells, column == kColTrack, SongGridSortDescending);
}

void LibraryWindow::SG_AllColRowMoved(int, int) {
    if (!QueueData.ActivePlaylistName.isEmpty() && SB_Save)
        SB_Save->setEnabled(true);
}

void LibraryWindow::LB_ArtiestClick() {
    if (!ArtistCaption)
        return;
    const QString playing = ArtistCaption->text();
    for (int i = 0; i < LB_Artist1->count(); ++i) {
        if (QString::compare(LB_Artist1->item(i)->text(), playing, Qt::CaseInsensitive) != 0)
            continue;
        ShowPage(LB_Artist1);
        LB_Artist1->setCurrentRow(i);
        LB_Artist1->scrollToItem(LB_Artist1->item(i), QAbstractItemView::PositionAtTop);
        LB_Artist1Click();
        return;
    }
}

void LibraryWindow::LB_Albums1KeyPress(QChar key) {
    if (key != '\r')
        return;
    QApplication::processEvents();
    SG_AllDblClick();
}

void LibraryWindow::LB_Albums2KeyPress(QChar key) {
    if (key == '\r')
        SG_AllDblClick();
    else if (key == '/' && PageShown(SG_Play))
        ToggleSearchPanel(SearchPanelQueue);
}

void LibraryWindow::LB_AlbumsMouseDown(QListWidget *list, Qt::MouseButtons buttons, int y) {
    if (!(buttons & Qt::RightButton))
        return;
    const QModelIndex at = list->indexAt(QPoint(1, y));
    list->setCurrentRow(at.isValid() ? at.row() : -1);
}

void LibraryWindow::LB_Artists2Click() {
    HideVolumePanel();
    if (MI_RemoveFromPlaylist)
        MI_RemoveFromPlaylist->setEnabled(false);
}
