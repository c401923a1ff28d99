// The own playlists on the main window: listing, opening, saving, removing rows,
// creating, copying, renaming and deleting, and saving the queue as a playlist.
#include "core/corestate.h"
#include "core/ui/form1.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/ui/queueview.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>

// Only joins the path; nothing is created or checked on disk. PlaylistDialogOk makes the folder
// before it writes to it.
QString PlaylistFolder(const QString &configDir) {
    return QDir(configDir).filePath("playlist");
}

// Uses the question dialog of SB_DeleteClick as a plain notice: the second line and the text in
// the YES position stay empty, and "Thanks" takes the position of NO. The answer is ignored, and
// without a dialog the notice is skipped.
static void Tell(TForm1 *form, const QString &caption, const QString &line1, const QString &line3) {
    if (form->FormShowMyDialog)
        form->FormShowMyDialog->ShowWith(caption, line1, "", line3, QString(), form->Vertaal("Thanks"), false);
}

void TForm1::LaadSpeellijsten() {
    // Clearing also drops the current item, so handlers that read currentItem() find none until a
    // playlist is chosen again.
    LB_Playlist->clear();
    LB_Playlist->addItems(ListPlaylists(PlaylistFolder(Core.ConfigDir)));
    if (MI_AddToPlaylist1 && MI_AddToPlaylist2) {
        RebuildPlaylistSubmenus();
        MI_AddToPlaylist1->setEnabled(LB_Playlist->count() > 0);
        MI_AddToPlaylist2->setEnabled(LB_Playlist->count() > 0);
    }
}

// Shows the opened playlist's rows in the song grid.
static void ShowOpenedPlaylist(const LibraryState &library, const QueueState &queueData, TStringGrid *grid) {
    // Row 0 is the header, hence the extra row: three songs need four rows, and an empty playlist
    // leaves just the header.
    grid->SetRowCount(static_cast<int>(queueData.OpenedPlaylist.Songs.size()) + 1);
    int row = 1;
    // The numbers index library.Songs unchecked, so OpenedPlaylist must have been matched against
    // the library as it is now.
    for (int song : queueData.OpenedPlaylist.Songs) {
        const TSong &s = library.Songs[static_cast<size_t>(song)];
        grid->SetCells(0, row, QString::number(song));
        grid->SetCells(1, row, s.Artist.Text());
        grid->SetCells(2, row, TrackText(s.Track));
        grid->SetCells(3, row, s.Title.Text());
        grid->SetCells(4, row, s.Album.Text());
        grid->SetCells(5, row, s.Path.Text());
        grid->SetCells(6, row, s.FileName.Text());
        // KeptPlaylistRows reads this number back to find the row's playlist line; a row without
        // it would be left out of the next save.
        grid->SetRowNumber(row, song);
        ++row;
    }
}

void TForm1::LB_PlaylistClick() {
    if (SB_Save)
        SB_Save->setEnabled(false);
    PageControl2->setCurrentIndex(0);
    QListWidgetItem *item = LB_Playlist->currentItem();
    if (!item)
        return;
    for (QAction *menu :
         {MI_AddToPlaylist1 ? MI_AddToPlaylist1->menuAction() : nullptr, MI_RemoveFromPlaylist, MenuItem65,
          MI_AddToPlaylist2 ? MI_AddToPlaylist2->menuAction() : nullptr})
        if (menu)
            menu->setEnabled(true);
    // An unusable name and an unreadable file both end as an empty optional and share one message.
    // The return comes before any playlist state is touched, so the playlist opened earlier stays
    // in place.
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), item->text());
    const auto lines = path ? ReadPlaylistLines(*path) : std::nullopt;
    if (!lines) {
        ShowMessage(Vertaal("The playlist could not be read") + ": " + item->text());
        return;
    }
    // Both names are set together; MI_RemoveFromPlaylistClick refuses to work once they differ.
    QueueData.OpenedPlaylistName = QueueData.ActivePlaylistName = item->text();
    QueueData.OpenedPlaylist = MatchPlaylist(*lines, Lib.Songs, Lib.SongCount);
    ShowOpenedPlaylist(Lib, QueueData, SG_All);
    GridShowsWholeLibrary = false;
    AutosizeAllColumns();
    // Qt takes a single & in a menu text as the shortcut marker, so it is doubled: "R&B" is passed
    // as "R&&B" and shows as "R&B".
    if (MenuItem65)
        MenuItem65->setText(Vertaal("Add selected to") + " " + QString(item->text()).replace("&", "&&"));
}

void TForm1::LB_PlaylistDblClick() {
    LB_PlaylistClick();
    // LB_PlaylistClick returns nothing, so success is judged by the active name. If another
    // playlist was active and the clicked one could not be read, the names differ and the grid's
    // click handlers are not run.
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
    std::vector<int> kept;
    // Marks lines already claimed, so that a song listed twice gets two different lines. With
    // Songs {5, 9, 5} and the grid showing 9, 5, 5, the result is {1, 0, 2}.
    std::vector<bool> used(queueData.OpenedPlaylist.Songs.size(), false);
    for (int row = 1; row < grid->RowCount(); ++row) {
        if (dropSelected && selection && selection->IsSelected(1, row))
            continue;
        // This is the library number of the song, not its place in the playlist; the loop below
        // looks for the first unclaimed line with that number.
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

void TForm1::SB_SaveClick() {
    if (SB_Save)
        SB_Save->setEnabled(false);
    if (QueueData.ActivePlaylistName.isEmpty())
        return;
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), QueueData.ActivePlaylistName);
    // No selection is passed, so every numbered row is kept and the grid's present order becomes
    // the order of the file.
    const QStringList lines =
        RewritePlaylistLines(QueueData.OpenedPlaylist, KeptPlaylistRows(QueueData, SG_All, nullptr, false));
    if (!path || !WritePlaylistLines(*path, lines)) {
        ShowMessage(Vertaal("The playlist could not be saved") + ": " + QueueData.ActivePlaylistName);
        return;
    }
    // The file now has a new line order, so the list is matched again; otherwise the indexes from
    // the next KeptPlaylistRows would point into the old order.
    QueueData.OpenedPlaylist = MatchPlaylist(lines, Lib.Songs, Lib.SongCount);
}

void TForm1::MI_RemoveFromPlaylistClick() {
    if (SG_All->RowCount() < 2) {
        ShowMessage("Nothing to do");
        return;
    }
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), QueueData.OpenedPlaylistName);
    if (!path || !QFileInfo::exists(*path) || QueueData.OpenedPlaylistName != QueueData.ActivePlaylistName)
        return;
    // The kept lines are worked out while the selected rows are still in the grid, and the file is
    // written before any row goes, so a failed write leaves grid and list as they were.
    const std::vector<int> kept = KeptPlaylistRows(QueueData, SG_All, GridSelectionAll, true);
    const int removed =
        static_cast<int>(QueueData.OpenedPlaylist.Songs.size()) - static_cast<int>(kept.size());
    const QStringList lines = RewritePlaylistLines(QueueData.OpenedPlaylist, kept);
    if (!WritePlaylistLines(*path, lines)) {
        ShowMessage(Vertaal("The playlist could not be saved") + ": " + QueueData.OpenedPlaylistName);
        return;
    }
    // Runs from the bottom up because deleting a row shifts those below it: with rows 2 and 3
    // selected, deleting 2 first would turn 3 into 2.
    for (int row = SG_All->RowCount() - 1; row >= 1; --row)
        if (GridSelectionAll && GridSelectionAll->IsSelected(1, row))
            SG_All->Grid()->DeleteRow(row);
    QueueData.OpenedPlaylist = MatchPlaylist(lines, Lib.Songs, Lib.SongCount);
    Tell(this, QueueData.OpenedPlaylistName,
         QString::number(removed) + " " + Vertaal("Songs removed from the playlist") + ":",
         QueueData.OpenedPlaylistName);
}

void TForm1::SB_DeleteClick() {
    QListWidgetItem *item = LB_Playlist->currentItem();
    if (!item || !FormShowMyDialog)
        return;
    const QString name = item->text();
    if (!FormShowMyDialog->ShowWith(Vertaal("Warning"), Vertaal("Delete Playlist"), name,
                                    Vertaal("ARE YOU SURE?"), Vertaal("YES"), Vertaal("NO"), false))
        return;
    const auto path = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), name);
    if (!path || !DeletePlaylistFile(*path)) {
        ShowMessage(Vertaal("The playlist could not be deleted") + ": " + name);
        return;
    }
    // takeItem hands ownership to the caller, so the item must be deleted here. The file goes
    // first, which keeps the entry listed when deletion fails.
    delete LB_Playlist->takeItem(LB_Playlist->row(item));
    if (LB_Playlist->count() > 0) {
        if (MI_AddToPlaylist1)
            MI_AddToPlaylist1->setEnabled(true);
        // Opens the first remaining playlist, so that the grid and the names move off the deleted
        // one.
        LB_Playlist->setCurrentRow(0);
        LB_PlaylistClick();
    } else {
        SG_All->SetRowCount(1);
        LeavePlaylistMode();
        if (MI_AddToPlaylist1)
            MI_AddToPlaylist1->setEnabled(false);
    }
    if (MI_AddToPlaylist1 && MI_AddToPlaylist2)
        RebuildPlaylistSubmenus();
}

// Carries out the name dialog's request: mode 1 creates, 2 copies and 3 renames the selected
// playlist, 4 saves the queue. Any other mode leaves done false and is reported as a failed write.
// Returns true only when the file work succeeded and the list shows the new name.
bool TForm1::PlaylistDialogOk(const QString &name, int mode) {
    const auto target = PlaylistFilePath(PlaylistFolder(Core.ConfigDir), name);
    if (!target) {
        ShowMessage(Vertaal("Please choose another name.") + " \"" + name + "\"");
        return false;
    }
    if (QFileInfo::exists(*target)) {
        ShowMessage("\"" + name + "\" does already exists.  Please choose another name.");
        return false;
    }
    QDir().mkpath(PlaylistFolder(Core.ConfigDir));
    QListWidgetItem *selected = LB_Playlist->currentItem();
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
        // Queue numbers are first turned into library indexes; entries that have none are skipped,
        // so the file can hold fewer lines than the queue.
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
    // A successful rename implies a selected item, since source depends on it. The old text is
    // compared before setText replaces it, and names that matched follow the file, so a later save
    // goes to the new path.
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
