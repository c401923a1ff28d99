// The own playlists: listing, opening, saving, removing rows, creating, copying, renaming
// and deleting them through the name dialog, saving the queue as a playlist, and the
// commands that append rows to one.
#include "library/ui/librarywindow.h"

#include "core/corestate.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/playlistfile.h"
#include "library/queuestate.h"
#include "library/ui/formnewplaylist.h"
#include "library/ui/librarypages.h"
#include "library/ui/queueview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

namespace {
// A menu caption shows "&" as it is instead of taking it for a shortcut mark.
QString MenuCaption(const QString &text) {
    return QString(text).replace("&", "&&");
}
} // namespace

// Only builds the path; PlaylistDialogOk creates the folder before it writes a playlist there.
QString PlaylistFolder(const QString &configDir) {
    return QDir(configDir).filePath("playlist");
}

void LibraryWindow::Tell(const QString &caption, const QString &line1, const QString &line3) const {
    if (FormShowMyDialog)
        FormShowMyDialog->ShowWith(caption, line1, "", line3, QString(), Vertaal("Thanks"), false);
}

void LibraryWindow::LaadSpeellijsten() {
    LB_Playlist->clear();
    LB_Playlist->addItems(ListPlaylists(PlaylistFolder(Core.ConfigDir)));
    // RebuildPlaylistSubmenus uses both menus without a check of its own, so the list may be
    // loaded before they exist only because of this test.
    if (MI_AddToPlaylist1 && MI_AddToPlaylist2) {
        RebuildPlaylistSubmenus();
        MI_AddToPlaylist1->setEnabled(LB_Playlist->count() > 0);
        MI_AddToPlaylist2->setEnabled(LB_Playlist->count() > 0);
    }
}

// Shows the opened playlist's rows in the song grid.
static void ShowOpenedPlaylist(const LibraryState &library, const QueueState &queueData, TStringGrid *grid) {
    // Row 0 is the header, so the songs start at row 1. The row number set beside the cells is
    // what KeptPlaylistRows later reads to find the song again.
    grid->SetRowCount(static_cast<int>(queueData.OpenedPlaylist.Songs.size()) + 1);
    int row = 1;
    for (int song : queueData.OpenedPlaylist.Songs) {
        const TSong &s = library.Songs[static_cast<size_t>(song)];
        grid->SetCells(0, row, QString::number(song));
        grid->SetCells(1, row, s.Artist.Text());
        grid->SetCells(2, row, TrackText(s.Track));
        grid->SetCells(3, row, s.Title.Text());
        grid->SetCells(4, row, s.Album.Text());
        grid->SetCells(5, row, s.Path.Text());
        grid->SetCells(6, row, s.FileName.Text());
        grid->SetRowNumber(row, song);
        ++row;
    }
}

void LibraryWindow::LB_PlaylistClick() {
    HideVolumePanel();
    if (SB_Save)
        SB_Save->setEnabled(false);
    ShowPage(TabSheetBrowser);
    QListWidgetItem *item = LB_Playlist->currentItem();
    if (!item)
        return;
    // The submenus are null until they are built, so menuAction is asked only of those that exist,
    // and null entries are skipped.
    for (QAction *menu :
         {MI_AddToPlaylist1 ? MI_AddToPlaylist1->menuAction() : nullptr, MI_RemoveFromPlaylist, MenuItem65,
          MI_AddToPlaylist2 ? MI_AddToPlaylist2->menuAction() : nullptr})
        if (menu)
            menu->setEnabled(true);
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), item->text());
    const auto lines = path ? ReadPlaylistLines(*path) : std::nullopt;
    if (!lines) {
        ShowMessage(Vertaal("The playlist could not be read") + ": " + item->text());
        return;
    }
    // The names and the copy change only after the file has been read; a playlist that can't be
    // read leaves the one opened before in place. Both names being equal marks the grid as showing
    // this playlist.
    QueueData.OpenedPlaylistName = QueueData.ActivePlaylistName = item->text();
    QueueData.OpenedPlaylist = MatchPlaylist(*lines, Lib.Songs, Lib.SongCount);
    ShowOpenedPlaylist(Lib, QueueData, SG_All);
    GridShowsWholeLibrary = false;
    AutosizeAllColumns();
    if (MenuItem65)
        MenuItem65->setText(Vertaal("Add selected to") + " " + QString(item->text()).replace("&", "&&"));
}

void LibraryWindow::LB_PlaylistDblClick() {
    LB_PlaylistClick();
    // If another playlist was open and this one couldn't be read, ActivePlaylistName still holds
    // the other name, and nothing is played from the old rows.
    if (!QueueData.ActivePlaylistName.isEmpty() && LB_Playlist->currentItem() &&
        LB_Playlist->currentItem()->text() == QueueData.ActivePlaylistName) {
        SG_AllClick();
        SG_AllDblClick();
    }
}

// The grid row of each opened-playlist row, read from the song grid as it stands now: a
// row moved by the user still names its song, and rows keep their line through moves
// because each grid row carries its index in OpenedPlaylist in the Songs order.
static std::vector<int> KeptPlaylistRows(const QueueState &queueData, TStringGrid *grid,
                                         TGridSelection *selection, bool dropSelected) {
    // Holds indexes into OpenedPlaylist.Songs in the order of the grid, not song numbers, so that
    // RewritePlaylistLines can find the line behind each.
    std::vector<int> kept;
    // A song may be in the playlist twice, so each index is given out once. With Songs {7, 3, 7}
    // and the grid moved to 7, 7, 3, the result is 0, 2, 1; without this mark both sevens would
    // yield 0.
    std::vector<bool> used(queueData.OpenedPlaylist.Songs.size(), false);
    for (int row = 1; row < grid->RowCount(); ++row) {
        if (dropSelected && selection && selection->IsSelected(1, row))
            continue;
        const std::optional<int> song = grid->RowNumber(row);
        if (!song)
            continue;
        for (size_t i = 0; i < queueData.OpenedPlaylist.Songs.size(); ++i)
            if (!used[i] && queueData.OpenedPlaylist.Songs[i] == song) {
                used[i] = true;
                kept.push_back(static_cast<int>(i));
                break;
            }
    }
    return kept;
}

void LibraryWindow::SB_SaveClick() {
    if (SB_Save)
        SB_Save->setEnabled(false);
    if (QueueData.ActivePlaylistName.isEmpty())
        return;
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), QueueData.ActivePlaylistName);
    // No selection is passed and nothing is dropped: saving writes the current row order, while
    // MI_RemoveFromPlaylistClick uses the same helper to leave rows out.
    const QStringList lines =
        RewritePlaylistLines(QueueData.OpenedPlaylist, KeptPlaylistRows(QueueData, SG_All, nullptr, false));
    if (!path || !WritePlaylistLines(*path, lines)) {
        ShowMessage(Vertaal("The playlist could not be saved") + ": " + QueueData.ActivePlaylistName);
        return;
    }
    // Matched again so that Songs follows the order just saved; the next call of KeptPlaylistRows
    // returns indexes into it. After a failed write the old copy stays, still matching the old
    // file.
    QueueData.OpenedPlaylist = MatchPlaylist(lines, Lib.Songs, Lib.SongCount);
}

void LibraryWindow::MI_RemoveFromPlaylistClick() {
    if (SG_All->RowCount() < 2) {
        ShowMessage("Nothing to do");
        return;
    }
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), QueueData.OpenedPlaylistName);
    // The names differ once an M3U playlist has been clicked, because that clears the active one.
    // The grid rows then don't belong to OpenedPlaylist, and rewriting the file from them would
    // lose its songs.
    if (!path || !QFileInfo::exists(*path) || QueueData.OpenedPlaylistName != QueueData.ActivePlaylistName)
        return;
    const std::vector<int> kept = KeptPlaylistRows(QueueData, SG_All, GridSelectionAll, true);
    // Counted before OpenedPlaylist is replaced below: ten songs with seven kept give three
    // removed.
    const int removed =
        static_cast<int>(QueueData.OpenedPlaylist.Songs.size()) - static_cast<int>(kept.size());
    const QStringList lines = RewritePlaylistLines(QueueData.OpenedPlaylist, kept);
    // The file is written first; if that fails, the grid and OpenedPlaylist stay as they were.
    if (!WritePlaylistLines(*path, lines)) {
        ShowMessage(Vertaal("The playlist could not be saved") + ": " + QueueData.OpenedPlaylistName);
        return;
    }
    const std::vector<int> selected = SelectedRows(SG_All, GridSelectionAll);
    // Goes backward because deleting a row moves up those below it: with rows 2 and 5 selected,
    // taking out 2 first would leave the other at 4. This relies on SelectedRows listing them in
    // ascending order.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row)
        SG_All->Grid()->DeleteRow(*row);
    QueueData.OpenedPlaylist = MatchPlaylist(lines, Lib.Songs, Lib.SongCount);
    Tell(QueueData.OpenedPlaylistName,
         QString::number(removed) + " " + Vertaal("Songs removed from the playlist") + ":",
         QueueData.OpenedPlaylistName);
}

void LibraryWindow::SB_DeleteClick() {
    QListWidgetItem *item = LB_Playlist->currentItem();
    if (!item || !FormShowMyDialog)
        return;
    // A copy of the text, since the item itself is deleted before the method ends.
    const QString name = item->text();
    if (!FormShowMyDialog->ShowWith(Vertaal("Warning"), Vertaal("Delete Playlist"), name,
                                    Vertaal("ARE YOU SURE?"), Vertaal("YES"), Vertaal("NO"), false))
        return;
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), name);
    if (!path || !DeletePlaylistFile(*path)) {
        ShowMessage(Vertaal("The playlist could not be deleted") + ": " + name);
        return;
    }
    // The entry goes only after its file is gone, so a failed deletion leaves the playlist in the
    // list. takeItem gives up ownership, so the item must be deleted here.
    delete LB_Playlist->takeItem(LB_Playlist->row(item));
    if (LB_Playlist->count() > 0) {
        if (MI_AddToPlaylist1)
            MI_AddToPlaylist1->setEnabled(true);
        // Setting the row is no click, so LB_PlaylistClick is called to open the first remaining
        // playlist. Otherwise the grid would go on showing the deleted one.
        LB_Playlist->setCurrentRow(0);
        LB_PlaylistClick();
    } else {
        // With no playlist left, only the header row remains in the grid.
        SG_All->SetRowCount(1);
        LeavePlaylistMode();
        if (MI_AddToPlaylist1)
            MI_AddToPlaylist1->setEnabled(false);
    }
    if (MI_AddToPlaylist1 && MI_AddToPlaylist2)
        RebuildPlaylistSubmenus();
}

// Does the work behind the name dialog: mode 1 creates an empty playlist, 2 copies the selected
// one, 3 renames it and 4 writes the queue. Returns true only when the file operation succeeded
// and the list box has been updated; each refusal shows its reason first.
bool LibraryWindow::PlaylistDialogOk(const QString &name, int mode) {
    const auto target = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), name);
    if (!target) {
        ShowMessage(Vertaal("Please choose another name.") + " \"" + name + "\"");
        return false;
    }
    // Keeps every mode from overwriting a playlist. It also refuses a rename to the unchanged name
    // while that file exists.
    if (QFileInfo::exists(*target)) {
        ShowMessage("\"" + name + "\" does already exists.  Please choose another name.");
        return false;
    }
    QDir().mkpath(PlaylistFolder(Core.ConfigDir));
    QListWidgetItem *selected = LB_Playlist->currentItem();
    // Without a selection there is no source, so modes 2 and 3 leave done false and end in the
    // message below; modes 1 and 4 don't need one.
    const auto source = selected ? PlaylistFilePath(PlaylistFolder(Core.ConfigDir), selected->text()) : std::nullopt;
    bool done = false;
    switch (mode) {
    case 1:
        done = CreatePlaylistFile(*target);
        break;
    case 2:
        done = source && CopyPlaylistFile(*source, *target);
        break;
    case 3:
        done = source && RenamePlaylistFile(*source, *target);
        break;
    case 4: {
        QStringList lines;
        // Queue entries for which LibrarySong finds no song are left out, so the playlist can be
        // shorter than the queue.
        for (int number : QueueData.PlayQueue.Songs())
            if (const std::optional<int> song = Lib.LibrarySong(number))
                lines << PlaylistLineFor(Lib.Songs[static_cast<size_t>(*song)]);
        done = WritePlaylistLines(*target, lines);
        break;
    }
    default:
        break;
    }
    if (!done) {
        ShowMessage(Vertaal("The playlist could not be written") + ": " + name);
        return false;
    }
    // Mode 3 gets here only with a source, so selected is not null. Both names are compared with
    // the old text, so setText must come last; a stale name would make later saves go to a file
    // that no longer exists.
    if (mode == 3) {
        if (QueueData.OpenedPlaylistName == selected->text())
            QueueData.OpenedPlaylistName = name;
        if (QueueData.ActivePlaylistName == selected->text())
            QueueData.ActivePlaylistName = name;
        selected->setText(name);
    } else {
        LB_Playlist->addItem(name);
    }
    return true;
}

void LibraryWindow::ShowPlaylistDialog(int mode) {
    PlaylistDialogMode = mode;
    FormNewPlaylist->Translate = [this](const QString &text) { return Vertaal(text); };
    // The callback is set for this one run and cleared after exec, which returns when the dialog
    // is closed. Callers learn of a new playlist from the grown list box.
    FormNewPlaylist->OnOk = [this](const QString &name) {
        return PlaylistDialogOk(name, PlaylistDialogMode);
    };
    FormNewPlaylist->exec();
    FormNewPlaylist->OnOk = nullptr;
}

void LibraryWindow::RebuildPlaylistSubmenus() {
    // Clearing deletes the menu's own actions together with their connections, so no entry for a
    // deleted or renamed playlist stays behind.
    MI_AddToPlaylist1->clear();
    MI_AddToPlaylist2->clear();
    for (int i = 0; i < LB_Playlist->count(); ++i) {
        const QString name = LB_Playlist->item(i)->text();
        // The caption has its "&" doubled, but the lambda keeps the plain name, which is what
        // leads to the file: "R&B" is shown through "R&&B" and appended to as "R&B".
        connect(MI_AddToPlaylist1->addAction(MenuCaption(name)), &QAction::triggered, this,
                [this, name] { OnSubItemHasClick(name); });
        connect(MI_AddToPlaylist2->addAction(MenuCaption(name)), &QAction::triggered, this,
                [this, name] { OnSubItem2HasClick(name); });
    }
}

void LibraryWindow::SB_NewClick() {
    const int before = LB_Playlist->count();
    ShowPlaylistDialog(1);
    // A cancelled dialog leaves the count as it was; a created playlist raises it by one, say from
    // 3 to 4.
    if (LB_Playlist->count() > before) {
        RebuildPlaylistSubmenus();
        MI_AddToPlaylist1->setEnabled(true);
        MI_AddToPlaylist2->setEnabled(true);
    }
}

void LibraryWindow::SB_CopyClick() {
    QListWidgetItem *item = LB_Playlist->currentItem();
    if (!item) {
        ShowMessage(Vertaal("Please select the Playlist you want to copy"));
        return;
    }
    // Filled in before the dialog opens: "Jazz" is offered as "Jazz (copy)", as the unchanged name
    // would be refused.
    FormNewPlaylist->Edit1->setText(item->text() + " (copy)");
    const int before = LB_Playlist->count();
    ShowPlaylistDialog(2);
    if (LB_Playlist->count() > before)
        RebuildPlaylistSubmenus();
}

void LibraryWindow::SB_RenameClick() {
    QListWidgetItem *item = LB_Playlist->currentItem();
    if (!item) {
        ShowMessage(Vertaal("Please select the Playlist you want to rename"));
        return;
    }
    FormNewPlaylist->Edit1->setText(item->text());
    ShowPlaylistDialog(3);
    // A rename doesn't change the number of entries, so the submenus are rebuilt even after a
    // cancelled dialog.
    RebuildPlaylistSubmenus();
    if (!QueueData.ActivePlaylistName.isEmpty())
        MenuItem65->setText(Vertaal("Add selected to") + " " + MenuCaption(QueueData.OpenedPlaylistName));
}

void LibraryWindow::MenuItem64Click() {
    if (QueueData.PlayQueue.Count() < 1)
        return;
    const int before = LB_Playlist->count();
    ShowPlaylistDialog(4);
    // Both submenus list every playlist, the new one included.
    if (LB_Playlist->count() > before) {
        RebuildPlaylistSubmenus();
        MI_AddToPlaylist1->setEnabled(true);
        MI_AddToPlaylist2->setEnabled(true);
    }
}

// Appends the lines to the playlist and tells how many went in; a missing file only warns.
void LibraryWindow::AppendToPlaylist(const QString &name, const QStringList &lines,
                                     const QString &warningCaption) {
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), name);
    if (!path || !QFileInfo::exists(*path)) {
        Tell(Vertaal(warningCaption), Vertaal("No playlist selected"),
             Vertaal("Please select a playlist and try again"));
        return;
    }
    // With no lines the file isn't touched, and the notice below reports 0 songs.
    if (!lines.isEmpty() && !AppendPlaylistLines(*path, lines)) {
        ShowMessage(Vertaal("The playlist could not be saved") + ": " + name);
        return;
    }
    // Only after a successful write, or a later save would bring in lines that were reported as
    // failed.
    KeepAppendedLines(name, lines);
    Tell(name, QString::number(lines.size()) + " " + Vertaal("Songs added to the playlist") + ":",
         name);
}

// The opened playlist's copy of its file learns the lines appended to it, so "Remove song(s)
// from playlist" and "Save", which rewrite the file from that copy, keep them. They have no
// row in the grid and stay at the end, as lines without a song do.
void LibraryWindow::KeepAppendedLines(const QString &name, const QStringList &lines) {
    // Compared with the opened name, not the active one, because the copy stays in memory while an
    // M3U playlist is shown. Other playlists are read from their files when opened.
    if (name == QueueData.OpenedPlaylistName)
        QueueData.OpenedPlaylist.Lines << lines;
}

QStringList LibraryWindow::SelectedQueueLines() const {
    QStringList lines;
    // Goes from grid row to queue entry to library song; rows without a library song add no line.
    for (int row : SelectedRows(SG_Play, GridSelectionPlay))
        if (const std::optional<int> song = Lib.LibrarySong(QueueData.PlayQueue.SongAt(row)))
            lines << PlaylistLineFor(Lib.Songs[static_cast<size_t>(*song)]);
    return lines;
}

void LibraryWindow::OnSubItemHasClick(const QString &playlist) {
    QStringList lines;
    // Takes the path from the grid row itself, unlike the queue commands, which look the song up
    // in the library.
    for (int row : SelectedRows(SG_All, GridSelectionAll))
        lines << SongGridFilePath(row);
    AppendToPlaylist(playlist, lines, "WARNING");
}

void LibraryWindow::OnSubItem2HasClick(const QString &playlist) {
    AppendToPlaylist(playlist, SelectedQueueLines(), "Warning");
}

void LibraryWindow::MenuItem65Click() {
    // The target is the playlist selected in the list now, which need not be the one named in the
    // menu caption.
    if (QListWidgetItem *item = LB_Playlist->currentItem())
        AppendToPlaylist(item->text(), SelectedQueueLines(), "WARNING");
}

void LibraryWindow::LB_PlaylistMouseDown(Qt::MouseButtons buttons, int y) {
    if (!(buttons & Qt::RightButton))
        return;
    // The x of 1 lets only the height of the press decide which row is meant. The row becomes
    // current without being opened, so the menu acts on it while the grid stays.
    const QModelIndex at = LB_Playlist->indexAt(QPoint(1, y));
    if (at.isValid())
        LB_Playlist->setCurrentRow(at.row());
}

void LibraryWindow::LB_PlaylistDragDrop(int index) {
    const int row = SG_Play->Row();
    const std::optional<int> song = Lib.LibrarySong(QueueData.PlayQueue.SongAt(row));
    // Index is checked against the list because a drop may hit no entry, and row 0 of the queue
    // grid is its header. The song is looked up before these tests but used only after them.
    if (index < 0 || index >= LB_Playlist->count() || row < 1 || !song)
        return;
    const QString name = LB_Playlist->item(index)->text();
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), name);
    const TSong &s = Lib.Songs[static_cast<size_t>(*song)];
    if (!path || !AppendPlaylistLines(*path, {PlaylistLineFor(s)})) {
        ShowMessage(Vertaal("The playlist could not be saved") + ": " + name);
        return;
    }
    KeepAppendedLines(name, {PlaylistLineFor(s)});
    Tell(name, Vertaal("Added the following song to the playlist"), s.FileName.Text());
}
