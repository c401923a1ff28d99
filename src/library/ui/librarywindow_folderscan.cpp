// The library's folder scan: lists the library's folders and builds the song array.
#include "library/ui/librarywindow.h"

#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/formsplash.h"
#include "core/ui/showmessage.h"
#include "library/folderscan.h"
#include "library/librarystate.h"
#include "library/songdetails.h"
#include "library/ui/libraryprogress.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <mutex>
#include <utility>
#include <vector>

namespace {

// What a scan running on a worker tells the splash. Its lines are shown on the window's
// thread, handed over in their order by queued calls; of the progress lines only the
// latest one still waiting is shown, so a fast scan does not flood the window's loop. Log
// lines go straight to the debug log, which takes them from any thread.
class SplashObserver : public ScanObserver {
public:
    SplashObserver(TFormSplash *splash, CoreState &core, const std::atomic<bool> &stop)
        : Splash(splash), Core(core), Stop(stop) {}
    void Status(const QString &text) override {
        QMetaObject::invokeMethod(
            &WindowSide, [this, text] { SetLibrarySplashStatus(Splash, Core.Vertaal(text)); },
            Qt::QueuedConnection);
    }
    void Progress(const QString &text, int position, int maximum) override {
        const std::lock_guard<std::mutex> lock(Mutex);
        Waiting.Text = text;
        Waiting.Position = position;
        if (maximum > 0)
            Waiting.Maximum = maximum; // a range set by a line not shown still holds
        if (ProgressPosted)
            return;
        ProgressPosted = true;
        QMetaObject::invokeMethod(
            &WindowSide, [this] { ShowWaitingProgress(); }, Qt::QueuedConnection);
    }
    void Log(const QString &line) override { DebugLog(line); }
    void Warn(const QString &line) override { DebugLogAlways(line); }
    bool Stopped() const override { return Stop.load(std::memory_order_relaxed); }
    // The window's loop turns on its own while the worker scans.

private:
    struct ProgressLine {
        QString Text;
        int Position = 0, Maximum = 0;
    };
    void ShowWaitingProgress() {
        ProgressLine line;
        {
            const std::lock_guard<std::mutex> lock(Mutex);
            line = std::exchange(Waiting, ProgressLine{});
            ProgressPosted = false;
        }
        SetLibrarySplashProgress(Splash, line.Text, line.Position, line.Maximum);
    }

    TFormSplash *Splash;
    CoreState &Core;
    const std::atomic<bool> &Stop;
    // Lives on the window's thread: the queued calls run there, and those still waiting
    // when the observer goes are dropped with it.
    QObject WindowSide;
    std::mutex Mutex;
    ProgressLine Waiting;
    bool ProgressPosted = false;
};

} // namespace

void LibraryWindow::StopLibraryWork() {
    WorkStopped = true;
}

void LibraryWindow::GetAllMusicFiles() {
    // The folders are read off the window's thread from a copy of the settings' folders:
    // listing 100,000 files costs the splash no repaint.
    // The worker also makes the empty song array of that size, which costs as much.
    const ScanFolders folders = ScanFoldersOf(*Settings);
    FileListing listing;
    std::vector<TSong> emptySongs;
    {
        SplashObserver observer(FormSplash, Core, WorkStopped);
        RunWhileRepainting([&] {
            listing = ListMusicFiles(folders, observer);
            emptySongs.resize(static_cast<std::size_t>(listing.Paths.size()) + 2);
        });
    }
    // A listing the program's end broke off is no library to keep.
    if (listing.Stopped)
        Lib.DatabaseLoaded = false;
    Lib.FilesFound = std::move(listing.Paths);
    FoundExternal = std::move(listing.External);
    Lib.ListedFolders = std::move(listing.Listed);
    Lib.UnreadableFolders = listing.Unreadable;
    Lib.LocalSongCount = listing.LocalCount;
    Lib.SongCount = static_cast<int>(Lib.FilesFound.size());
    Lib.Songs = std::move(emptySongs);
    QApplication::restoreOverrideCursor();
    TellMissingFolders(MissingMusicFolders(folders));
    // Named once per scan, whatever the number of songs inside.
    if (!listing.Unreadable.isEmpty())
        ShowMessage(Vertaal("These folders could not be read, so their songs are kept as they were:") + "\n" +
                    listing.Unreadable.join("\n"));
    if (!listing.LeftOut.isEmpty())
        ShowMessage(
            QString::number(listing.LeftOut.size()) + " " +
            Vertaal("music files were left out of the library: their folder or name is longer than 255 "
                    "bytes, or their name is not valid text. The debug log names them."));
}

// An empty library whose folders are all gone says why; the records stay for their return.
// Told once the window is up (not over the splash of the start-up), and once per scan.
void LibraryWindow::TellMissingFolders(const QStringList &folders) {
    MissingFolders = folders;
    if (folders.isEmpty() || MissingFoldersWatch)
        return;
    MissingFoldersWatch = new QTimer(this);
    MissingFoldersWatch->setInterval(100);
    connect(MissingFoldersWatch, &QTimer::timeout, this, [this] {
        if (Core.StartingUp || !SG_All->window()->isVisible())
            return;
        MissingFoldersWatch->deleteLater();
        MissingFoldersWatch = nullptr;
        if (MissingFolders.isEmpty())
            return;
        const QString text = Vertaal("The music folders of this library are missing, so no songs are listed:") +
                             "\n" + MissingFolders.join("\n");
        MissingFolders.clear();
        ShowMessage(text);
    });
    MissingFoldersWatch->start();
}

void LibraryWindow::GetMusicDetails() {
    FileListing listing;
    listing.Paths = Lib.FilesFound;
    listing.External = FoundExternal;
    listing.External.resize(static_cast<std::size_t>(Lib.FilesFound.size()), false);
    listing.LocalCount = Lib.LocalSongCount;
    listing.Listed = Lib.ListedFolders;
    listing.Unreadable = Lib.UnreadableFolders;

    const TagReaders readers = BuiltInTagReaders();
    SongFiller filler;
    filler.FromTags = [&readers](TSong &song) { GetId3FromFilename(song, readers); };
    filler.FromFileName = [](TSong &song) { GetDetailsFromFilename(song); };

    if (FormSplash)
        FormSplash->ProgressBar1->setVisible(true);
    // The songs are built off the window's thread, which meanwhile only repaints (no user
    // input reaches the half-built library). The worker gets the database records to
    // itself for that time and the settings it needs as copies.
    const QStringList externalFolders = Settings->IncludeExternalDirs.List();
    const int databaseCount = Lib.max_records;
    std::vector<TSong> database = std::move(Lib.DBSongs);
    SongsBuilt built;
    {
        SplashObserver observer(FormSplash, Core, WorkStopped);
        RunWhileRepainting(
            [&] { built = BuildSongs(listing, database, databaseCount, filler, externalFolders, observer); });
    }
    Lib.DBSongs = std::move(database);
    // Songs past the point where the program's end stopped the build are blank.
    if (built.Stopped)
        Lib.DatabaseLoaded = false;
    if (FormSplash)
        FormSplash->ProgressBar1->setVisible(false);

    std::vector<TSong> blank = std::exchange(Lib.Songs, std::move(built.Songs));
    Lib.SongCount = built.SongCount;
    Lib.LocalSongCount = built.LocalSongCount;
    Lib.KeptRecords = std::move(built.Carried);
    if (built.Changed)
        Lib.SongsChanged = true;
    // The blank array the listing made goes on a worker too: freeing 100,000 songs holds
    // the window for tens of milliseconds.
    RunWhileRepainting([&blank] { std::vector<TSong>().swap(blank); });
    AddNamesWhileRepainting(LB_Artist1, built.Artists);
    LB_Artist1->insertItem(0, Vertaal("All"));
    AddNamesWhileRepainting(LB_Albums1, built.Albums);
    emit Lib.LibraryChanged();
}
