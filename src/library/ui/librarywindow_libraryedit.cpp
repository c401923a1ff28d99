// Editing the library in use from the main window: a folder of the file browser added to
// it, and the tags of every song read again.
#include "core/ui/named.h"
#include "library/ui/librarywindow.h"

#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/showmessage.h"
#include "library/folderoverlap.h"
#include "library/foldersets.h"
#include "library/librarystate.h"
#include "library/songdetails.h"
#include "library/tagrescan.h"
#include "library/ui/libraryprogress.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QTreeView>
#include <algorithm>

void LibraryWindow::BuildFolderMenu() {
    PM_Folder = Named("PM_Folder", new QMenu(ShellTreeView1));
    MI_AddFolderToConfig = PM_Folder->addAction("Add selected folder to locale VykMusicPlayer folders");
    connect(MI_AddFolderToConfig, &QAction::triggered, this, [this] { MI_AddFolderToConfigClick(); });
    ShellTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The press of the right button made the row under it current (and may have scrolled
    // it into view meanwhile); the menu key acts on the current row as well.
    connect(ShellTreeView1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (ShellTreeView1->currentIndex().isValid())
            PM_Folder->popup(ShellTreeView1->viewport()->mapToGlobal(pos));
    });
}

void LibraryWindow::MI_AddFolderToConfigClick() {
    if (!ShellTreeView1 || !FolderModel)
        return;
    ShowBrowserFolderInTree();
    if (!ShellTreeView1->currentIndex().isValid())
        return;
    const QString folder = FolderModel->filePath(ShellTreeView1->currentIndex());
    if (folder.isEmpty())
        return;
    for (const bool external : {false, true}) {
        const FolderList &listed = external ? Settings->IncludeExternalDirs : Settings->IncludeLocaleDirs;
        const FolderOverlap overlap = FindFolderOverlap(folder, listed.List());
        if (overlap != FolderOverlap::None) {
            ShowMessage(FolderOverlapMessage(overlap, folder, external));
            return;
        }
    }
    const int answer = FormShowMyDialog->ShowWith(
        Vertaal("WARNING"), Vertaal("Do you want to add the folder to LOCAL or EXTERNAL folders"),
        Vertaal("EXTERNAL is the best choice for NETWORK or USB drives"), folder,
        Btns{kModalYes, Vertaal("LOCAL"), kModalNo, Vertaal("EXTERNAL")}, false);
    // A closed box adds nothing: only a chosen button decides where the folder goes.
    if (answer == kModalYes)
        Settings->IncludeLocaleDirs.Add(folder, true);
    else if (answer == kModalNo)
        Settings->IncludeExternalDirs.Add(folder, true);
    else
        return;

    // The library's folder-set file too: the next load of the library reads that file, so
    // a folder only in the configuration would be lost at the next switch.
    const int library = Settings->LibraryIndex;
    const QString file = FolderSetFileName(Core.ConfigDir, library, CB_Library->itemText(library));
    QString error;
    DebugLogAlways("Saving Library to " + file);
    if (!WriteFolderSetFile(file, FolderSetOf(*Settings), &error))
        ShowMessage(Vertaal("The music folders could not be saved:") + "\n" + error);
    if (Ports.WriteConfig && !Ports.WriteConfig())
        ShowMessage(Vertaal("The settings could not be saved."));

    FormShowMyDialog->ShowWith("Reload MP3 Files", Vertaal("You have changed the folders"),
                               Vertaal("Files will be reloaded"), "UNTESTED - Needs some extra love", "",
                               Vertaal("OK"), false);
    ReloadLibraryInUse();
}

void LibraryWindow::ReloadLibraryInUse() {
    if (CB_Library->currentIndex() != Settings->LibraryIndex && Settings->LibraryIndex < CB_Library->count()) {
        const QSignalBlocker quiet(CB_Library);
        CB_Library->setCurrentIndex(Settings->LibraryIndex);
    }
    CB_LibraryChange(); // the same library: its queue, selection and rating keep their songs
}

void LibraryWindow::RescanAllTags() {
    LB_Artist1->clear();
    LB_Albums1->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (FormSplash) {
        FormSplash->Label1->setText(Vertaal("Rereading ALL ID3-Tags - BE PATIENT"));
        FormSplash->show();
        FormSplash->ProgressBar1->setVisible(true);
        FormSplash->ProgressBar1->setMaximum(std::max(Lib.SongCount, 1));
    }
    LibraryRepaint();
    LibraryRepaint();
    const TagReaders readers = BuiltInTagReaders();
    SongFiller filler;
    filler.FromTags = [&readers](TSong &song) { GetId3FromFilename(song, readers); };
    filler.FromFileName = [](TSong &song) { GetDetailsFromFilename(song); };
    const TagRescan result = RescanSongTags(
        Lib.Songs, Lib.SongCount, filler,
        [this](int song, const QString &artist) { LibrarySplashProgress(FormSplash, artist, song); },
        [this] { return WorkStopped.load(); });
    if (FormSplash) {
        FormSplash->ProgressBar1->setVisible(false);
        FormSplash->hide();
    }
    QApplication::restoreOverrideCursor();
    LB_Artist1->addItems(result.Artists);
    LB_Artist1->insertItem(0, Vertaal("All"));
    LB_Albums1->addItems(result.Albums);
    // Written with the next save of the music database.
    if (result.Songs > 0)
        Lib.SongsChanged = true;
    emit Lib.LibraryChanged();
}
