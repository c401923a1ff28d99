// The "Show" commands of the song grid's and the queue's menus, opening a song's folder, and
// the album and artist lists' play, tag and go-to commands. The listings come from
// library/songfilters; this file moves them into the grid and the lists.
#include "library/ui/librarywindow.h"

#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/namelist.h"
#include "library/queuestate.h"
#include "library/songfilters.h"
#include "library/songgridrows.h"
#include "library/ui/formfiletools.h"
#include "library/ui/librarypages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QListWidget>
#include <QSignalBlocker>
#include <QUrl>

namespace {
// The record a grid row's number names, when it names a song of the library.
const TSong *RowSong(const LibraryState &library, const TStringGrid *grid, int row) {
    const std::optional<int> song = library.LibrarySong(grid->RowNumber(row));
    return song ? &library.Songs[static_cast<std::size_t>(*song)] : nullptr;
}

// The first item of the list that is the same name as the text, by the rule the lists merge
// names by; -1 when none.
int ItemIndex(const QListWidget *list, const QString &text, int from = 0) {
    for (int i = from; i < list->count(); ++i)
        if (SameName(list->item(i)->text(), text))
            return i;
    return -1;
}

void MakeCurrent(QListWidget *list, int index) {
    list->setCurrentRow(index);
    if (QListWidgetItem *item = list->item(index))
        list->scrollToItem(item);
}

const SongField kGenre = [](const TSong &song) { return song.Genre.Text(); };
const SongField kYear = [](const TSong &song) { return song.Year.Text(); };
} // namespace

void LibraryWindow::FillSongGrid(const std::vector<int> &songs, bool plainTrack) {
    // A listing that is no playlist: Save and "Remove song(s) from playlist" must not write
    // it over the playlist that was shown before.
    LeavePlaylistMode();
    SG_All->setUpdatesEnabled(false);
    SG_All->SetRowCount(static_cast<int>(songs.size()) + 1);
    for (std::size_t r = 0; r < songs.size(); ++r) {
        const int k = songs[r];
        const TSong &song = Lib.Songs[static_cast<std::size_t>(k)];
        QStringList cells = SongGridRow(k, song);
        if (plainTrack)
            cells[kColTrack] = song.Track ? QString::number(song.Track) : QString();
        for (int c = 0; c < kSongGridColumns; ++c)
            SG_All->SetCells(c, static_cast<int>(r) + 1, cells[c]);
        SG_All->SetRowNumber(static_cast<int>(r) + 1, k);
    }
    SG_All->setUpdatesEnabled(true);
    AutosizeAllColumns();
}

void LibraryWindow::ShowSameArtist(const QString &artist) {
    ShowPage(LB_Artist1);
    MakeCurrent(LB_Artist1, ItemIndex(LB_Artist1, artist));
    LB_Artist1Click();
}

void LibraryWindow::ShowSameAlbum(const QString &album) {
    if (album.isEmpty())
        return;
    ShowPage(LB_Albums1);
    MakeCurrent(LB_Albums1, ItemIndex(LB_Albums1, album));
    LB_Albums1Click();
}

void LibraryWindow::MI_SGALL_SameArtistClick() {
    if (SG_All->RowCount() > 1)
        ShowSameArtist(SG_All->Cells(kColArtist, SG_All->Row()));
}
void LibraryWindow::MI_SGALL_SameAlbumClick() {
    if (SG_All->RowCount() > 1)
        ShowSameAlbum(SG_All->Cells(kColAlbum, SG_All->Row()));
}
void LibraryWindow::MI_SGALL_SameGenreClick() {
    if (const TSong *song = RowSong(Lib, SG_All, SG_All->Row()); song && !song->Genre.Text().isEmpty())
        FillSongGrid(SongsSharingField(Lib.Songs, Lib.SongCount, song->Genre.Text(), kGenre));
}
void LibraryWindow::MI_SGALL_SameYearClick() {
    if (const TSong *song = RowSong(Lib, SG_All, SG_All->Row()); song && !song->Year.Text().isEmpty())
        FillSongGrid(SongsSharingField(Lib.Songs, Lib.SongCount, song->Year.Text(), kYear));
}

void LibraryWindow::MenuItem60Click() {
    if (const TSong *song = RowSong(Lib, SG_Play, SG_Play->Row()))
        ShowSameArtist(song->Artist.Text());
}
void LibraryWindow::MenuItem74Click() {
    if (const TSong *song = RowSong(Lib, SG_Play, SG_Play->Row()))
        ShowSameAlbum(song->Album.Text());
}
void LibraryWindow::MenuItem75Click() {
    const TSong *song = RowSong(Lib, SG_Play, SG_Play->Row());
    if (!song || song->Genre.Text().isEmpty())
        return;
    // The queue's "Show" writes the track as every other grid fill does ("07").
    FillSongGrid(SongsSharingField(Lib.Songs, Lib.SongCount, song->Genre.Text(), kGenre), false);
    ShowPage(TabSheetBrowser);
}
void LibraryWindow::MenuItem76Click() {
    const TSong *song = RowSong(Lib, SG_Play, SG_Play->Row());
    if (!song || song->Year.Text().isEmpty())
        return;
    // The queue's "Show" writes the track as every other grid fill does ("07").
    FillSongGrid(SongsSharingField(Lib.Songs, Lib.SongCount, song->Year.Text(), kYear), false);
    ShowPage(TabSheetBrowser);
}

// The desktop's file manager gets the folder as one file URL: no command line is made from
// the name, and a name beginning with "-" cannot be taken for an option.
void LibraryWindow::OpenFolder(const QString &folder) {
    if (!folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
void LibraryWindow::MI_SGALL_OpenFolderClick() {
    if (SG_All->RowCount() > 1)
        OpenFolder(SG_All->Cells(kColPath, SG_All->Row()));
}
void LibraryWindow::MenuItem73Click() {
    if (const TSong *song = RowSong(Lib, SG_Play, SG_Play->Row()))
        OpenFolder(song->Path.Text());
}

void LibraryWindow::MenuItem170Click() {
    if (!FormFileTools)
        return;
    FormFileTools->Library = &Lib;
    FormFileTools->Settings = FormFileCheckingSettings;
    FormFileTools->show();
    FormFileTools->raise();
    FormFileTools->activateWindow();
}

bool LibraryWindow::MI_GoToAlbumClick() {
    const int chosen = LB_Albums2->currentRow();
    if (chosen <= 0 || LB_Albums2->item(chosen)->text() == Vertaal("Unknown"))
        return false;
    // The artist's album list may spell the album as another of its songs does.
    const int found = ItemIndex(LB_Albums1, LB_Albums2->item(chosen)->text(), 1);
    if (found < 0)
        return false;
    QApplication::processEvents();
    MakeCurrent(LB_Albums1, found);
    ShowPage(LB_Albums1);
    LB_Albums1Click();
    return true;
}

void LibraryWindow::MI_PlayAlbumClick() {
    MI_GoToAlbumClick();
    SG_AllDblClick();
}

void LibraryWindow::TagWholeGrid() {
    if (SG_All->RowCount() <= 1 || !Ports.TagSongs)
        return;
    LibraryPorts::RowNumbers numbers;
    for (int row = 1; row < SG_All->RowCount(); ++row)
        numbers.push_back(SG_All->RowNumber(row));
    Ports.TagSongs(numbers);
}

void LibraryWindow::MI_OpenAlbumInTagger1Click() {
    MI_GoToAlbumClick();
    QApplication::processEvents();
    MI_TagAlbum2Click();
}

void LibraryWindow::MI_PlayAlbum2Click() {
    LB_Albums1Click();
    QApplication::processEvents();
    SG_AllDblClick();
}

void LibraryWindow::MI_TagAlbum2Click() {
    LB_Albums1Click();
    QApplication::processEvents();
    TagWholeGrid();
}

// The artist under the pointer alone, listed at once (no deferred refill of a selection).
void LibraryWindow::ListCurrentArtistAlone() {
    const int current = LB_Artist1->currentRow();
    if (current < 0)
        return;
    {
        const QSignalBlocker quiet(LB_Artist1);
        LB_Artist1->clearSelection();
        LB_Artist1->item(current)->setSelected(true);
    }
    LB_Artist1Clicked();
    QApplication::processEvents();
}

void LibraryWindow::MI_PlayArtist1Click() {
    if (LB_Artist1->currentRow() < 0)
        return;
    ListCurrentArtistAlone();
    SG_AllDblClick();
}

void LibraryWindow::MI_TagArtist1Click() {
    if (LB_Artist1->currentRow() < 0)
        return;
    ListCurrentArtistAlone();
    TagWholeGrid();
}
