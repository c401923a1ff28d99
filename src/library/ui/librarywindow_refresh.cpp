// The lists and grids brought up to date after tags or files of songs changed: the artist
// and album lists rebuilt with their current items kept, the changed songs' cells written
// again in place, the captions that show a changed song, and the song details window's
// save handed to the tag editor. The rules live in library/listrefresh.
#include "library/ui/librarywindow.h"

#include "core/debuglog.h"
#include "library/librarystate.h"
#include "library/listrefresh.h"
#include "library/queuestate.h"
#include "library/songgridrows.h"
#include "library/ui/formdetails.h"
#include "playback/playbackstate.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

TListBoxState SaveListBoxState(const QListWidget *list) {
    TListBoxState state;
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    state.TopIndex = top.isValid() ? top.row() : 0;
    state.ItemIndex = list->currentRow();
    if (const QListWidgetItem *item = list->currentItem())
        state.ItemText = item->text();
    return state;
}

bool FullyVisible(const QListWidget *list, const QListWidgetItem *item) {
    return list->viewport()->rect().contains(list->visualItemRect(item));
}

// Only the current item is selected afterwards, whatever was selected before.
void ApplyListBoxState(QListWidget *list, const TListBoxState &state) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    const ListBoxPlacement place = RestoreListBoxState(items, state);
    list->clearSelection();
    list->setCurrentRow(-1);
    if (place.Index < 0)
        return;
    list->setCurrentRow(place.Index, QItemSelectionModel::ClearAndSelect);
    QListWidgetItem *item = list->item(place.Index);
    if (!place.EnsureVisible)
        list->scrollToItem(list->item(place.Top), QAbstractItemView::PositionAtTop);
    else if (!FullyVisible(list, item))
        list->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

std::vector<std::optional<int>> RowNumbers(const TStringGrid *grid) {
    std::vector<std::optional<int>> numbers;
    for (int r = 1; r < grid->RowCount(); ++r)
        numbers.push_back(grid->RowNumber(r));
    return numbers;
}

std::optional<int> CurrentRowSong(const TStringGrid *grid) {
    return grid->RowCount() >= 2 && grid->Row() >= 1 ? grid->RowNumber(grid->Row()) : std::nullopt;
}

void WriteTagCells(TStringGrid *grid, int row, const TSong &song) {
    grid->SetCells(kColArtist, row, song.Artist.Text());
    grid->SetCells(kColTrack, row, TrackText(song.Track));
    grid->SetCells(kColTitle, row, song.Title.Text());
    grid->SetCells(kColAlbum, row, song.Album.Text());
}

constexpr int kQueueYearColumn = 5;

void WriteQueueCells(TStringGrid *queue, int row, const TSong &song) {
    WriteTagCells(queue, row, song);
    queue->SetCells(kQueueYearColumn, row, song.Year.Text());
}

void SizeToContent(TStringGrid *grid, int first, int last) {
    for (int c = first; c <= last; ++c)
        grid->resizeColumnToContents(c);
}

} // namespace

void LibraryWindow::RefreshLists(bool rebuildLists, bool rebuildFolders) {
    if (rebuildLists) {
        QListWidget *const lists[] = {LB_Artist1, LB_Albums1, LB_Artists2, LB_Albums2};
        // Refilling the lists is no click: the song grid stays as it is.
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        std::vector<TListBoxState> states;
        for (QListWidget *list : lists) {
            quiet.push_back(std::make_unique<QSignalBlocker>(list));
            states.push_back(SaveListBoxState(list));
        }
        const BrowseNameLists names = LibraryNameLists(Lib.Songs);
        LB_Artist1->clear();
        LB_Artist1->addItems(names.Artists);
        LB_Artist1->insertItem(0, Vertaal("All"));
        LB_Albums1->clear();
        LB_Albums1->addItems(names.Albums);
        ApplyListBoxState(LB_Artist1, states[0]);
        ApplyListBoxState(LB_Albums1, states[1]);
        FillArtistsOfAlbum();
        FillAlbumsOfArtist();
        ApplyListBoxState(LB_Artists2, states[2]);
        ApplyListBoxState(LB_Albums2, states[3]);
    }

    // The file-name caption follows the file it shows only when the folders are rebuilt.
    const std::optional<int> gridSong = rebuildFolders ? CurrentRowSong(SG_All) : std::nullopt;
    const std::optional<int> queueSong = rebuildFolders ? CurrentRowSong(SG_Play) : std::nullopt;

    bool tagColumns = false, fileColumns = false;
    for (const RowRewrite &rewrite : RowsToRewrite(RowNumbers(SG_All), Lib.Songs, true)) {
        const TSong &song = Lib.Songs[size_t(rewrite.Song)];
        if (rewrite.Tags)
            WriteTagCells(SG_All, rewrite.Row, song);
        if (rewrite.Files) {
            SG_All->SetCells(kColPath, rewrite.Row, song.Path.Text());
            SG_All->SetCells(kColFileName, rewrite.Row, song.FileName.Text());
        }
        tagColumns |= rewrite.Tags;
        fileColumns |= rewrite.Files;
    }
    if (tagColumns)
        SizeToContent(SG_All, kColArtist, kColAlbum);
    if (fileColumns)
        SizeToContent(SG_All, kColPath, kColFileName);

    const std::vector<RowRewrite> queueRows = RowsToRewrite(RowNumbers(SG_Play), Lib.Songs, false);
    for (const RowRewrite &rewrite : queueRows)
        WriteQueueCells(SG_Play, rewrite.Row, Lib.Songs[size_t(rewrite.Song)]);
    if (!queueRows.empty())
        SizeToContent(SG_Play, kColArtist, kQueueYearColumn);

    const bool libraryPlays = Playback.IsPlaying && (Playback.Stream == kStreamDeckA ||
                                                     Playback.Stream == kStreamDeckB ||
                                                     Playback.Stream == kStreamReverse);
    const int captionSource = Ports.FileNameSource ? Ports.FileNameSource() : 0;
    for (std::size_t i = 0; i < Lib.Songs.size(); ++i) {
        TSong &song = Lib.Songs[i];
        const int n = static_cast<int>(i);
        // The captions are those of the song that plays, whichever queue row is current.
        if (song.TagsChanged && libraryPlays && n == QueueData.songplaying && Ports.ShowSongCaptions)
            Ports.ShowSongCaptions(song);
        if (song.FileChanged && Ports.ShowFileName &&
            ((gridSong == n && captionSource == 1) || (queueSong == n && captionSource == 2)))
            Ports.ShowFileName(song.FullPath(), captionSource);
        song.TagsChanged = song.FileChanged = false;
    }
    if (rebuildFolders)
        RefreshVirtualFSTree();
}

void LibraryWindow::UpdateArtistGrids(int n) {
    if (n < 0 || n >= static_cast<int>(Lib.Songs.size()))
        return;
    const TSong &song = Lib.Songs[size_t(n)];
    // Only the first row of each grid, and not the song grid's folder: a song listed twice
    // shows its second row as it was.
    if (const int row = FirstRowOfSong(RowNumbers(SG_All), n); row > 0) {
        WriteTagCells(SG_All, row, song);
        SG_All->SetCells(kColFileName, row, song.FileName.Text());
        AutosizeAllColumns();
    }
    if (const int row = FirstRowOfSong(RowNumbers(SG_Play), n); row > 0) {
        WriteQueueCells(SG_Play, row, song);
        AutoSizePlayColumns();
    }
}

void LibraryWindow::FormDetailsCloseQuery() {
    const int n = FormDetails->SelectedSong;
    // The window may have stayed open while the library was read again: a number that no
    // longer names the file shown saves nothing.
    if (!Lib.IsPlayableSong(n) || Lib.Songs[size_t(n)].FullPath() != FormDetails->ShownFile) {
        DebugLog(QString("Song details: song %1 is no longer %2, nothing saved").arg(n).arg(FormDetails->ShownFile));
        return;
    }
    if (Ports.SaveSongDetails)
        Ports.SaveSongDetails(n, FormDetails->Edits(), FormDetails->CB_id3->isChecked());
}
