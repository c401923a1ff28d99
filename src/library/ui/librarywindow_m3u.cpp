// The M3U playlists below the music folders: the search on its own thread, the list on the
// Playlists page, opening one into the song grid, playing and deleting it.
#include "core/ui/named.h"
#include "library/ui/librarywindow.h"

#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/m3uplaylist.h"
#include "library/queuestate.h"
#include "library/songgridrows.h"
#include "library/ui/librarypages.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QThread>
#include <QToolButton>
#include <algorithm>
#include <atomic>

// One search: the thread works on its own copy of the folders and writes only its own
// result. When the window goes first, the search is told to stop and waited for, so it
// never reports to a window that is gone.
class LibraryWindow::M3USearchRun : public QObject {
public:
    // As a child of the window, the run is destroyed with it while the search is still going;
    // otherwise it deletes itself once the result is delivered.
    M3USearchRun(LibraryWindow &window, M3USearchFolders folders) : QObject(&window) {
        // The lambda owns the folders, so settings changed later don't reach a running search.
        // Found needs no lock: the thread fills it, and the window reads it only after the thread
        // has finished.
        Thread = QThread::create([this, folders = std::move(folders)] { Found = FindM3UFiles(folders, &Cancel); });
        Thread->setStackSize(4u << 20);
        // With this object as context, the handler runs in the window's thread, where widgets may
        // be touched. M3USearch is cleared first so that a new search can start, and deleteLater
        // keeps the object alive until the handler has returned.
        connect(Thread, &QThread::finished, this, [this, &window] {
            window.M3USearch = nullptr;
            window.ShowPlaylists(Found);
            deleteLater();
        });
        Thread->start();
    }
    // Cancel must be set before the wait, or closing the window could last as long as the whole
    // search. After a normal end the wait is short.
    ~M3USearchRun() override {
        Cancel = true;
        Thread->wait();
        delete Thread;
    }

private:
    QThread *Thread = nullptr;
    // Atomic because the window's thread sets it while the search runs on the other thread with a
    // pointer to it.
    std::atomic<bool> Cancel{false};
    QStringList Found;
};

void LibraryWindow::BuildM3UControls() {
    auto *page = static_cast<QBoxLayout *>(TabSheetPlaylists->layout());
    auto *buttons = new QHBoxLayout;
    SB_ReloadPlaylist = Named("SB_ReloadPlaylist", new QToolButton(TabSheetPlaylists));
    SB_ReloadPlaylist->setText("Reload M3U playlists");
    SpeedButton16 = Named("SpeedButton16", new QToolButton(TabSheetPlaylists));
    SpeedButton16->setText("Delete");
    buttons->addWidget(SB_ReloadPlaylist);
    buttons->addWidget(SpeedButton16);
    buttons->addStretch(1);
    page->addLayout(buttons);
    LB_M3U = Named("LB_M3U", new QListWidget(TabSheetPlaylists));
    page->addWidget(LB_M3U, 1);
    connect(SB_ReloadPlaylist, &QToolButton::clicked, this, [this] { SB_ReloadPlaylistClick(); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { SpeedButton16Click(); });
    connect(LB_M3U, &QListWidget::itemClicked, this, [this] { LB_M3UClick(); });
    connect(LB_M3U, &QListWidget::itemDoubleClicked, this, [this] { LB_M3UDblClick(); });
}

void LibraryWindow::SB_ReloadPlaylistClick() {
    // A non-null M3USearch marks a running search; ShowPlaylists enables the button again when it
    // ends.
    if (M3USearch)
        return;
    SB_ReloadPlaylist->setText(Vertaal("Searching for M3U playlists"));
    SB_ReloadPlaylist->setEnabled(false);
    Lib.M3UFilesFound.clear();
    M3USearch = new M3USearchRun(*this, M3USearchFoldersOf(*Settings));
}

// Rebuilds the box so that row i stands for Lib.M3UFiles[i]. The box shows bare file names, so
// this shared index is the way back to the full path, even when two folders hold playlists of the
// same name.
void LibraryWindow::ShowPlaylists(const QStringList &found) {
    Lib.M3UFilesFound = found;
    DebugLog("M3U Playlists found: " + QString::number(Lib.M3UFilesFound.size()));
    DebugLog("Loading M3U Playlists into ListBox");
    Lib.M3UFiles = Lib.M3UFilesFound;
    LB_M3U->clear();
    for (const QString &file : Lib.M3UFiles)
        LB_M3U->addItem(QFileInfo(file).fileName());
    SB_ReloadPlaylist->setEnabled(true);
    SB_ReloadPlaylist->setText(Vertaal("Reload M3U playlists"));
    Lib.M3UFilesFound.clear();
}

// The file of the selected entry, or nothing when none is selected.
static QString SelectedM3U(const QListWidget *list, const QStringList &files) {
    const int row = list->currentRow();
    return list->currentItem() && row >= 0 && row < files.size() ? files[row] : QString();
}

void LibraryWindow::LB_M3UClick() {
    // With no active name, SB_SaveClick returns at once and MI_RemoveFromPlaylistClick refuses, so
    // the M3U songs shown next can't be written into the own playlist opened before.
    QueueData.ActivePlaylistName.clear();
    if (SB_Save)
        SB_Save->setEnabled(false);
    HideVolumePanel();
    const QString file = SelectedM3U(LB_M3U, Lib.M3UFiles);
    if (file.isEmpty())
        return;
    if (MI_RemoveFromPlaylist)
        MI_RemoveFromPlaylist->setEnabled(false);
    if (!QFileInfo::exists(file))
        return;
    ShowPage(TabSheetBrowser);
    const std::optional<QStringList> entries = ReadM3UEntries(file);
    if (!entries) {
        ShowMessage(Vertaal("The playlist could not be read") + ": " + file);
        return;
    }
    const TOpenedM3U opened = MatchM3U(*entries, Lib.Songs, Lib.SongCount);
    // A zero answer ends the warnings for this opening only; the next click on the playlist starts
    // them again.
    for (const QString &missing : opened.Missing)
        if (!FormShowMyDialog || !FormShowMyDialog->ShowWith(Vertaal("WARNING"), missing, Vertaal("does not exist"),
                                                             "", Vertaal("OK"), Vertaal("Dont Show Again"), false))
            break;
    // Entries naming a device or a FIFO are no missing songs: one notice for the playlist.
    if (!opened.NotFiles.isEmpty() && FormShowMyDialog)
        FormShowMyDialog->ShowWith(Vertaal("WARNING"),
                                   QString::number(opened.NotFiles.size()) + " " +
                                       Vertaal("entries of the playlist are no music files and were left out:"),
                                   opened.NotFiles.first() + (opened.NotFiles.size() > 1 ? ", ..." : ""), "",
                                   Btns{kModalYes, Vertaal("OK")}, false);
    // Row 0 is the header, so three songs need four rows and fill rows 1 to 3.
    SG_All->SetRowCount(static_cast<int>(opened.Songs.size()) + 1);
    int row = 1;
    for (int song : opened.Songs) {
        const TSong &s = Lib.Songs[static_cast<size_t>(song)];
        const QStringList cells{QString::number(song), s.Artist.Text(),
                                s.Track ? QString::number(s.Track) : QString(), s.Title.Text(),
                                s.Album.Text(), s.Path.Text(), s.FileName.Text()};
        for (int column = 0; column < cells.size(); ++column)
            SG_All->SetCells(column, row, cells[column]);
        SG_All->SetRowNumber(row, song);
        ++row;
    }
    GridShowsWholeLibrary = false;
    AutosizeAllColumns();
}

// The first click of a double click has already run LB_M3UClick and filled the grid; pending
// events are handled before SG_AllDblClick acts on it.
void LibraryWindow::LB_M3UDblClick() {
    QCoreApplication::processEvents();
    SG_AllDblClick();
}

void LibraryWindow::SpeedButton16Click() {
    const QString file = SelectedM3U(LB_M3U, Lib.M3UFiles);
    if (file.isEmpty() || !QFileInfo::exists(file) || !FormShowMyDialog)
        return;
    if (!FormShowMyDialog->ShowWith(Vertaal("WARNING"), Vertaal("Delete file") + ":", file, Vertaal("ARE YOU SURE?"),
                                    Vertaal("YES"), Vertaal("NO"), false))
        return;
    if (!QFile::remove(file)) {
        ShowMessage(Vertaal("The file could not be deleted") + ": " + file);
        return;
    }
    // The entry leaves the file list and the box at the same index, or the rows below would open
    // the wrong files. takeItem hands over the item, hence the delete.
    const int row = LB_M3U->currentRow();
    Lib.M3UFiles.removeAt(row);
    delete LB_M3U->takeItem(row);
    // Deleting row 4 of five entries leaves four, and min(4, 3) selects row 3. This is not a
    // click, so the song grid keeps what it shows.
    if (LB_M3U->count() > 0)
        LB_M3U->setCurrentRow(std::min(row, LB_M3U->count() - 1));
}
