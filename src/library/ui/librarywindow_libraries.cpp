// The music libraries: loading the chosen library's folders, switching libraries, and the
// genre box.
#include "library/ui/librarywindow.h"

#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/foldersets.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/songremap.h"
#include "library/ui/formdetails.h"
#include "library/ui/librarydatabase.h"
#include "library/ui/libraryprogress.h"
#include "library/ui/queueview.h"
#include "library/ui/ratingstars.h"
#include "tags/genres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

namespace {
// A stored position that names no library any more falls back to the Default library.
int LibraryIndexIn(const QComboBox *chooser, int libraryIndex) {
    return libraryIndex < 0 || libraryIndex >= chooser->count() || libraryIndex > 255 ? 0 : libraryIndex;
}

// The folder set of a library, or nothing when its file exists but cannot be read or is
// not a folder-set file; the user is told then, so the folders do not silently vanish.
std::optional<FolderSet> ReadLibraryFolderSet(CoreState &core, const QComboBox *chooser, int libraryIndex) {
    const QString file = FolderSetFileName(core.ConfigDir, libraryIndex, chooser->itemText(libraryIndex));
    QString error;
    std::optional<FolderSet> set = ReadFolderSetFile(file, &error);
    if (!set) {
        DebugLogAlways("Could not read the music folders: " + error);
        ShowMessage(core.Vertaal("Could not read the music folders of this library.") + "\r" + error);
    }
    return set;
}

// The grids make the texts of their rows only when they are read for as long as it lives:
// while a library is rebuilt the window's thread then has nothing of its own to do, so it
// answers at once whenever it gets the processor, and the texts of rows about to be
// dropped are never made.
class IdleRowFillsHeld {
public:
    explicit IdleRowFillsHeld(std::initializer_list<TStringGrid *> grids) : Grids(grids) {
        for (TStringGrid *grid : Grids)
            grid->Grid()->HoldIdleFill(true);
    }
    ~IdleRowFillsHeld() {
        for (TStringGrid *grid : Grids)
            grid->Grid()->HoldIdleFill(false);
    }
    IdleRowFillsHeld(const IdleRowFillsHeld &) = delete;
    IdleRowFillsHeld &operator=(const IdleRowFillsHeld &) = delete;

private:
    std::vector<TStringGrid *> Grids;
};
} // namespace

void LibraryWindow::LoadLibraryFolderSet(int libraryIndex) {
    Settings->IncludeLocaleDirs.Clear();
    Settings->ExcludeLocaleDirs.Clear();
    Settings->IncludeExternalDirs.Clear();
    Settings->ExcludeExternalDirs.Clear();
    libraryIndex = LibraryIndexIn(CB_Library, libraryIndex);
    Settings->LibraryIndex = static_cast<uint8_t>(libraryIndex);
    // An unreadable file leaves the library without folders this run; the file stays as it is.
    if (const std::optional<FolderSet> set = ReadLibraryFolderSet(Core, CB_Library, libraryIndex))
        ApplyFolderSet(*set, *Settings);
}

void LibraryWindow::CB_LibrarySelect() {
    if (!Core.StartingUp && CB_Library->currentIndex() >= 0)
        Settings->LibraryIndex = static_cast<uint8_t>(CB_Library->currentIndex());
}

void LibraryWindow::CB_LibraryChange() {
    // Events run while the library is rebuilt; a second change then waits for none.
    if (Core.StartingUp || Switching || CB_Library->currentIndex() < 0)
        return;
    Switching = true;
    StopQueueFill(); // its song numbers are the old library's
    const IdleRowFillsHeld heldFills{SG_All, SG_Play};
    const bool timerWasRunning = Ports.PauseHeartbeat && Ports.PauseHeartbeat();
    const int leaving = Settings->LibraryIndex;
    const int chosen = LibraryIndexIn(CB_Library, CB_Library->currentIndex());
    // A refused switch leaves the library in use loaded and current, the chooser included.
    auto stay = [&] {
        if (leaving < CB_Library->count()) {
            const QSignalBlocker quiet(CB_Library);
            CB_Library->setCurrentIndex(leaving);
        }
        Settings->LibraryIndex = static_cast<uint8_t>(leaving);
        if (timerWasRunning && Ports.ResumeHeartbeat)
            Ports.ResumeHeartbeat();
        Switching = false;
    };

    // Read first: a damaged folder set must not cost the library in use anything.
    const std::optional<FolderSet> set = ReadLibraryFolderSet(Core, CB_Library, chosen);
    if (!set) {
        stay();
        return;
    }
    // The library being left keeps what changed in this session (ratings, play counts):
    // only the library in use at close would be written otherwise; so does the library a
    // record carried at an earlier switch came from, before it may be read again. When that
    // fails the user chooses, as at the close, between losing the changes and staying.
    const bool leftKnown = leaving < CB_Library->count();
    const QString leftName = leftKnown ? CB_Library->itemText(leaving) : QString();
    QString unsaved;
    if (Lib.DatabaseWritable() && !Settings->InAHurry && leftKnown &&
        !WriteMusicDatabaseOf(Core.ConfigDir, Lib, leaving, leftName))
        unsaved = leftName;
    else if (!Settings->InAHurry && !KeepCarriedChanges(Lib, true))
        unsaved = Lib.CarriedFrom->Database.ChooserText;
    if (!unsaved.isEmpty()) {
        const bool switchAnyway = FormShowMyDialog->ShowWith(
            Vertaal("WARNING"),
            Vertaal("Could not save") + " " + Vertaal("the music database") + " (" + unsaved + ").",
            Vertaal("Changes made in this session will be lost when you switch now."),
            Vertaal("Switch anyway?"), Vertaal("YES"), Vertaal("NO"), false);
        if (!switchAnyway) {
            stay();
            return;
        }
    }

    // Where a record carried from the library being left is kept: taken while the settings
    // still hold that library's folders.
    std::optional<LibraryState::CarriedHome> leftHome;
    if (leftKnown)
        leftHome = LibraryState::CarriedHome{DatabaseSetupOf(Core.ConfigDir, Lib, leaving, leftName), TSong{}};

    // From here to the end the song array is rebuilt: a close meanwhile leaves the chosen
    // library's database as it is on disk.
    const LibraryRebuild rebuilding(Lib);
    Settings->IncludeLocaleDirs.Clear();
    Settings->ExcludeLocaleDirs.Clear();
    Settings->IncludeExternalDirs.Clear();
    Settings->ExcludeExternalDirs.Clear();
    Settings->LibraryIndex = static_cast<uint8_t>(chosen);
    ApplyFolderSet(*set, *Settings);
    // What the reload finds is told once the library is listed, not under the splash.
    const MessagesHeldWhile toldAfterTheReload;
    if (FormSplash) {
        // The library being loaded, not the last load's progress line.
        FormSplash->Label1->setText(Vertaal("Reloading ..."));
        FormSplash->Label2->setText(CB_Library->itemText(chosen));
        FormSplash->show();
    }
    LibraryRepaint();

    // Read again, the library in use keeps its queue; another library keeps only the
    // playing song, alone, as row 1. Its record is copied before the song numbers of the
    // old library lose their meaning; every number held is found again by path afterwards.
    const bool reload = chosen == leaving;
    int keptRow = 0;
    int carriedNumber = -1;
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
            carriedNumber = number;
        }
    }
    // A record carried once more still belongs to the library it first came from.
    std::optional<LibraryState::CarriedHome> carriedHome = leftHome;
    if (carriedNumber >= 0 && carriedNumber == Lib.CarriedSong)
        carriedHome = Lib.CarriedFrom;
    else if (carriedHome)
        carriedHome->AsWritten = carried;
    const int heldSongs = Lib.CarriedSong >= 0 ? Lib.CarriedSong + 1 : Lib.SongCount;

    ClearWhileRepainting(LB_Artist1);
    ClearWhileRepainting(LB_Albums1);
    // The grid and the cover browser hold song numbers of the old array. The grid's texts
    // are freed with the old songs.
    QVector<QStringList> oldRows = SG_All->Grid()->TakeDataRows();
    GridShowsWholeLibrary = false; // the grid shows no song now: "All" lists the new library
    ThumbControl1->clear();
    Lib.LocalSongCount = 0;
    Lib.CarriedSong = -1;
    Lib.CarriedFrom.reset();
    // The old songs leave the library here; a worker notes their paths and frees them (and
    // the grid's texts), which for 100,000 songs would hold the window for a second.
    std::vector<TSong> oldSongs = std::exchange(Lib.Songs, std::vector<TSong>(2));
    std::vector<TSong> oldRecords = std::exchange(Lib.DBSongs, std::vector<TSong>(1));
    QStringList oldFiles = std::exchange(Lib.FilesFound, QStringList());
    Lib.max_records = 0;
    std::optional<SongRemap> remap;
    RunWhileRepainting([&] {
        remap.emplace(oldSongs, heldSongs);
        std::vector<TSong>().swap(oldSongs);
        std::vector<TSong>().swap(oldRecords);
        QVector<QStringList>().swap(oldRows);
        QStringList().swap(oldFiles);
    });

    ReadDatabase();
    GetAllMusicFiles();
    GetMusicDetails();
    RefreshVirtualFSTree();
    // Read on the worker while the window's thread only reads the songs too.
    RunWhileRepainting([&] { remap->Rebuilt(Lib.Songs, Lib.SongCount); });

    // The playing song whose file is no song of the rebuilt library plays on from the
    // spare slot.
    const bool carry = carriedNumber >= 0 && remap->Map(carriedNumber) < 0;
    if (carry) {
        if (Lib.Songs.size() < static_cast<std::size_t>(Lib.SongCount) + 1)
            Lib.Songs.resize(static_cast<std::size_t>(Lib.SongCount) + 1);
        Lib.Songs[static_cast<std::size_t>(Lib.SongCount)] = carried;
        Lib.CarriedSong = Lib.SongCount;
        Lib.CarriedFrom = carriedHome;
    }
    auto renumber = [&](int old) {
        const int found = remap->Map(old);
        return found < 0 && carry && old == carriedNumber ? Lib.SongCount : found;
    };
    if (keptRow > 0) {
        if (reload) {
            QueueData.PlayQueue.RemapSongs(renumber);
            const int playingRow = QueueData.PlayQueue.PlayingRow();
            QueueData.songrowplaying =
                playingRow > 0 ? playingRow : std::min(QueueData.songrowplaying, QueueData.PlayQueue.Count());
        } else if (carriedNumber >= 0) {
            QueueData.PlayQueue.KeepOnly(keptRow, renumber(carriedNumber));
            QueueData.songrowplaying = 1;
        } else {
            QueueData.PlayQueue.Clear(); // no record to keep: no row may name a song of the new library
            QueueData.songrowplaying = 0;
        }
    }
    if (QueueData.songplaying >= 0) { // a file from outside the library stays -1
        const int playing = renumber(QueueData.songplaying);
        if (playing >= 0)
            QueueData.songplaying = playing;
    }
    SelectedSong = SelectedSong >= 0 ? remap->Map(SelectedSong) : SelectedSong;
    if (RatedSong >= 0) {
        RatedSong = renumber(RatedSong);
        // Stars of a song that left with the old library would take clicks that keep nothing.
        if (RatedSong < 0)
            PlayingStars->Show(0);
    }
    // An open details window edits its song's record: it follows the song, or closes when
    // the song is gone.
    if (FormDetails && FormDetails->SelectedSong >= 0) {
        // Its stars rate the number it shows: an old number would rate another song.
        FormDetails->FollowSong(renumber(FormDetails->SelectedSong));
        if (FormDetails->SelectedSong < 0)
            FormDetails->hide();
    }
    // The paths of 200,000 songs are freed off the window's thread too.
    RunWhileRepainting([&] { remap.reset(); });
    ShowPlayQueue();
    // The carried record joined the new library and the queue's rows changed.
    emit Lib.LibraryChanged();
    if (keptRow > 0)
        emit QueueData.QueueChanged();
    if (CB_ShowAllThumbs->isChecked())
        CB_ShowAllThumbsChange();
    if (LB_Artist1->count() > 0)
        LB_Artist1->setCurrentRow(0);

    if (FormSplash)
        FormSplash->hide();
    if (timerWasRunning && Ports.ResumeHeartbeat)
        Ports.ResumeHeartbeat();
    Switching = false;
}

void LibraryWindow::FillGenreBox() {
    for (const char *genre : ID3v1Genres)
        CB_Genre->addItem(QString::fromLatin1(genre));
}
