// The main window's music libraries: loading the chosen library's folders, switching libraries.
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/corestate.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/showmessage.h"
#include "library/foldersets.h"
#include "library/librarystate.h"
#include "library/ui/librarydatabase.h"
#include "library/ui/libraryprogress.h"
#include "library/ui/queueview.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {
// A stored position that names no library any more falls back to the Default library.
int LibraryIndexIn(const QComboBox *chooser, int libraryIndex) {
    return libraryIndex < 0 || libraryIndex >= chooser->count() || libraryIndex > 255 ? 0 : libraryIndex;
}

// The folder set of a library, or nothing when its file exists but cannot be read or is
// not a folder-set file; the user is told then, so the folders do not silently vanish.
std::optional<FolderSet> ReadLibraryFolderSet(const TForm1 &form, int libraryIndex) {
    const QString file = FolderSetFileName(form.Core.ConfigDir, libraryIndex, form.CB_Library->itemText(libraryIndex));
    QString error;
    std::optional<FolderSet> set = ReadFolderSetFile(file, &error);
    if (!set) {
        DebugLogAlways("Could not read the music folders: " + error);
        ShowMessage(form.Vertaal("Could not read the music folders of this library.") + "\r" + error);
    }
    return set;
}
} // namespace

void TForm1::LoadLibraryFolderSet(int libraryIndex) {
    Settings->IncludeLocaleDirs.Clear();
    Settings->ExcludeLocaleDirs.Clear();
    Settings->IncludeExternalDirs.Clear();
    Settings->ExcludeExternalDirs.Clear();
    libraryIndex = LibraryIndexIn(CB_Library, libraryIndex);
    Settings->LibraryIndex = static_cast<uint8_t>(libraryIndex);
    // An unreadable file leaves the library without folders this run; the file stays as it is.
    if (const std::optional<FolderSet> set = ReadLibraryFolderSet(*this, libraryIndex))
        ApplyFolderSet(*set, *Settings);
}

void TForm1::CB_LibrarySelect() {
    if (!Core.StartingUp && CB_Library->currentIndex() >= 0)
        Settings->LibraryIndex = static_cast<uint8_t>(CB_Library->currentIndex());
}

void TForm1::CB_LibraryChange() {
    // Events run while the library is rebuilt; a second change then waits for none.
    static bool switching = false;
    if (Core.StartingUp || switching || CB_Library->currentIndex() < 0)
        return;
    switching = true;
    const bool timerWasRunning = PlayerEntries.HeartbeatRunning();
    PlayerEntries.SetHeartbeat(false);
    const int leaving = Settings->LibraryIndex;
    const int chosen = LibraryIndexIn(CB_Library, CB_Library->currentIndex());
    // A refused switch leaves the library in use loaded and current, the chooser included.
    auto stay = [&] {
        if (leaving < CB_Library->count()) {
            const QSignalBlocker quiet(CB_Library);
            CB_Library->setCurrentIndex(leaving);
        }
        Settings->LibraryIndex = static_cast<uint8_t>(leaving);
        if (timerWasRunning)
            PlayerEntries.SetHeartbeat(true);
        switching = false;
    };

    // Read first: a damaged folder set must not cost the library in use anything.
    const std::optional<FolderSet> set = ReadLibraryFolderSet(*this, chosen);
    if (!set) {
        stay();
        return;
    }
    // The library being left keeps what changed in this session (ratings, play counts):
    // only the library in use at close would be written otherwise. When that fails the
    // user chooses, as at the close, between losing the changes and staying.
    if (Lib.DatabaseLoaded && !Settings->InAHurry && leaving < CB_Library->count() &&
        !WriteMusicDatabaseOf(Core.ConfigDir, Lib, leaving, CB_Library->itemText(leaving))) {
        const bool switchAnyway = FormShowMyDialog->ShowWith(
            Vertaal("WARNING"),
            Vertaal("Could not save") + " " + Vertaal("the music database") + " (" +
                CB_Library->itemText(leaving) + ").",
            Vertaal("Changes made in this session will be lost when you switch now."),
            Vertaal("Switch anyway?"), Vertaal("YES"), Vertaal("NO"), false);
        if (!switchAnyway) {
            stay();
            return;
        }
    }

    Settings->IncludeLocaleDirs.Clear();
    Settings->ExcludeLocaleDirs.Clear();
    Settings->IncludeExternalDirs.Clear();
    Settings->ExcludeExternalDirs.Clear();
    Settings->LibraryIndex = static_cast<uint8_t>(chosen);
    ApplyFolderSet(*set, *Settings);
    if (FormSplash) {
        FormSplash->show();
        FormSplash->Label1->setText(Vertaal("Reloading ..."));
    }
    LibraryRepaint();

    // The playing song stays in the queue, alone, as row 1; its record is copied before
    // the song numbers of the old library lose their meaning.
    int keptRow = 0;
    bool carry = false;
    TSong carried;
    if (QueueData.PlayQueue.Count() > 0) {
        keptRow = QueueData.PlayQueue.PlayingRow();
        if (keptRow < 1)
            keptRow = QueueData.songrowplaying >= 1 && QueueData.songrowplaying <= QueueData.PlayQueue.Count()
                          ? QueueData.songrowplaying
                          : 1;
        const int number = QueueData.PlayQueue.SongAt(keptRow);
        if (Lib.IsPlayableSong(number)) {
            carried = Lib.Songs[static_cast<std::size_t>(number)];
            carry = true;
        }
    }

    LB_Artist1->clear();
    LB_Albums1->clear();
    // The grid holds song numbers of the old array; they name other songs after the rebuild.
    SG_All->SetRowCount(1);
    Lib.LocalSongCount = 0;
    Lib.CarriedSong = -1;
    Lib.Songs.assign(2, TSong{});
    Lib.DBSongs.assign(1, TSong{});
    Lib.FilesFound.clear();
    Lib.max_records = 0;

    ReadDatabase();
    GetAllMusicFiles();
    GetMusicDetails();
    FillVirtualFSTree();

    if (carry) {
        if (Lib.Songs.size() < static_cast<std::size_t>(Lib.SongCount) + 1)
            Lib.Songs.resize(static_cast<std::size_t>(Lib.SongCount) + 1);
        Lib.Songs[static_cast<std::size_t>(Lib.SongCount)] = carried;
        Lib.CarriedSong = Lib.SongCount;
        QueueData.PlayQueue.KeepOnly(keptRow, Lib.SongCount);
        if (QueueData.songplaying >= 0) // a file from outside the library stays -1
            QueueData.songplaying = Lib.SongCount;
        QueueData.songrowplaying = 1;
    } else if (keptRow > 0) {
        QueueData.PlayQueue.Clear(); // no record to keep: no row may name a song of the new library
        QueueData.songrowplaying = 0;
    }
    ShowPlayQueue();
    // The carried record joined the new library and the queue lost the old one's rows.
    emit Lib.LibraryChanged();
    if (keptRow > 0)
        emit QueueData.QueueChanged();
    if (LB_Artist1->count() > 0)
        LB_Artist1->setCurrentRow(0);

    if (FormSplash)
        FormSplash->hide();
    if (timerWasRunning)
        PlayerEntries.SetHeartbeat(true);
    switching = false;
}
