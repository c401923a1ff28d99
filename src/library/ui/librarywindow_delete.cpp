// "Delete item(s)" of the song grid and "Delete item" of the queue: the chosen songs'
// files are deleted from the disk and the songs from the library, after the questions.
#include "library/ui/librarywindow.h"

#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/songdeletion.h"
#include "library/songgridrows.h"

#include <QListWidget>

// Deleting runs in stages: the selected rows become candidates, the user ticks them in a check
// list, songs still in the queue are asked about, and only then are files removed. Line i of the
// check list belongs to candidate i throughout, so neither may be reordered or filtered alone.
// FindSongRow looks a song up by the number column, and its callers take a result above 0 as
// found. A song leaves the queue, the grid and the library only after its file has gone.
int LibraryWindow::FindSongRow(const TStringGrid *grid, int song) {
    const int column = grid->Grid()->NumberColumn();
    return FindSongRowIn(grid->RowCount(), [grid, column](int row) { return grid->Cells(column, row); }, song);
}

// The songs of the selected rows whose row still names the record: a number left in a row
// from before the library was rebuilt must never delete another song's file.
std::vector<DeleteCandidate> LibraryWindow::DeleteCandidates(const TStringGrid *grid,
                                                             const TGridSelection *selection) const {
    std::vector<DeleteCandidate> candidates;
    for (int row : SelectedRows(grid, selection)) {
        const std::optional<int> song = Lib.LibrarySong(grid->RowNumber(row));
        if (!song)
            continue;
        const TSong &record = Lib.Songs[static_cast<std::size_t>(*song)];
        // The two grids show different columns, so each has its own comparison: path and file name
        // in the song grid, columns 1 and 3 in the queue.
        const bool named = grid == SG_All ? RowNamesSong(record, grid->Cells(kColPath, row), grid->Cells(kColFileName, row))
                                          : QueueRowNamesSong(record, grid->Cells(1, row), grid->Cells(3, row));
        // Candidates start ticked, like the lines later made for them.
        if (named)
            candidates.push_back({*song, true});
    }
    return candidates;
}

void LibraryWindow::DeleteSelectedSongs(TStringGrid *grid) {
    if (!FormShowMyDialog || !grid)
        return;
    std::vector<DeleteCandidate> candidates =
        DeleteCandidates(grid, grid == SG_All ? GridSelectionAll : GridSelectionPlay);
    QListWidget *list = FormShowMyDialog->CheckListBox1;
    list->clear();
    // One line for each candidate, in the same order, so that the ticks can be matched by index
    // afterwards.
    for (const DeleteCandidate &candidate : candidates) {
        auto *line = new QListWidgetItem(Lib.Songs[static_cast<std::size_t>(candidate.Song)].FileName.Text(), list);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(Qt::Checked);
    }
    const bool yes = FormShowMyDialog->ShowWith(Vertaal("Delete Songs"),
                                                Vertaal("Are you sure you want to delete the selected song(s)"), " ",
                                                " ", Vertaal("YES"), Vertaal("NO"), true);
    // The dialog is shared, so its list is emptied on each way out.
    if (!yes) {
        list->clear();
        return;
    }
    // With three candidates and the second line unticked, candidates[1].Ticked becomes false and
    // that song is passed over below.
    for (int i = 0; i < list->count() && i < static_cast<int>(candidates.size()); ++i)
        candidates[static_cast<std::size_t>(i)].Ticked = list->item(i)->checkState() == Qt::Checked;
    // Asked only for the song grid: whoever deletes from the queue already knows the song is in
    // it.
    if (grid == SG_All) {
        const auto isQueued = [this](int song) { return FindSongRow(SG_Play, song) > 0; };
        const auto ask = [this](int song) {
            const QString name = Lib.Songs[static_cast<std::size_t>(song)].FileName.Text();
            const int answer = FormShowMyDialog->ShowWith(
                Vertaal("Delete Songs"), Vertaal("%s, is in the current Playing Queue.").replace("%s", name),
                Vertaal("Deleting the song removes it from the Playing Queue too."), Vertaal("ARE YOU SURE?"),
                Btns{kModalYes, Vertaal("YES"), kModalYesToAll, Vertaal("YES TO ALL"), kModalNo, Vertaal("NO"),
                     kModalCancel, Vertaal("CANCEL")},
                true);
            // An answer other than the three named ones, such as closing the dialog, counts as
            // Cancel.
            switch (answer) {
            case kModalYes:
                return QueuedAnswer::Yes;
            case kModalYesToAll:
                return QueuedAnswer::YesToAll;
            case kModalNo:
                return QueuedAnswer::No;
            default:
                return QueuedAnswer::Cancel;
            }
        };
        // The check list stays on show through the questions: a NO takes the song's tick away.
        const auto untick = [list](std::size_t index) {
            if (QListWidgetItem *line = list->item(static_cast<int>(index)))
                line->setCheckState(Qt::Unchecked);
        };
        // False gives up the whole command. No file has been touched yet, so songs already
        // answered with YES stay as well.
        if (!ConfirmQueuedSongs(candidates, isQueued, ask, untick)) {
            list->clear();
            return;
        }
        // Only the lines still ticked at the end are deleted.
        for (int i = 0; i < list->count() && i < static_cast<int>(candidates.size()); ++i)
            candidates[static_cast<std::size_t>(i)].Ticked = list->item(i)->checkState() == Qt::Checked;
    }
    // The choice now lives in the candidates alone, so the list can go before the deleting starts.
    list->clear();
    QStringList failed;
    bool anyDeleted = false;
    for (const DeleteCandidate &candidate : candidates) {
        if (!candidate.Ticked)
            continue;
        TSong &song = Lib.Songs[static_cast<std::size_t>(candidate.Song)];
        ShowMessage("Deleting: " + song.FileName.Text());
        const QString file = song.FullPath();
        // Only the song's own file in its own folder; a failed delete leaves the song listed.
        if (song.FileName.Text().contains('/') || !SongFiles.Remove || !SongFiles.Remove(file)) {
            failed << file;
            continue;
        }
        // Reached only when the file was removed, so a failure leaves the queue and the grid as
        // they were.
        RunQueueEdit([&] { QueueData.PlayQueue.RemoveSong(candidate.Song); });
        // The row is searched afresh for each song, since removing a row moves those below it:
        // after row 3 goes, the song from row 5 is in row 4.
        const int row = FindSongRow(SG_All, candidate.Song);
        if (row > 0)
            SG_All->Grid()->DeleteRow(row);
        // The record is marked but stays in Lib.Songs. Taking it out would shift the numbers that
        // the remaining candidates, the grids and the queue hold.
        song.Deleted = true;
        anyDeleted = true;
    }
    // Announced once after the loop, and not at all when every delete failed.
    if (anyDeleted) {
        Lib.SongsChanged = true;
        emit Lib.LibraryChanged();
    }
    if (!failed.isEmpty())
        ShowMessage(Vertaal("These files could not be deleted:") + "\n" + failed.join("\n"));
}

void LibraryWindow::MI_SGALL_DeleteClick() {
    DeleteSelectedSongs(SG_All);
}

void LibraryWindow::MenuItem70Click() {
    DeleteSelectedSongs(SG_Play);
}
