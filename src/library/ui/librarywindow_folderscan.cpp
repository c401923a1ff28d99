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

namespace {

class SplashObserver : public ScanObserver {
public:
    SplashObserver(TFormSplash *splash, CoreState &core) : Splash(splash), Core(core) {}
    void Status(const QString &text) override { LibrarySplashStatus(Splash, Core.Vertaal(text)); }
    void Progress(const QString &text, int position, int maximum) override {
        LibrarySplashProgress(Splash, text, position, maximum);
    }
    void Log(const QString &line) override { DebugLog(line); }
    void Warn(const QString &line) override { DebugLogAlways(line); }
    void KeepResponsive() override { LibraryRepaint(); }

private:
    TFormSplash *Splash;
    CoreState &Core;
};

} // namespace

void LibraryWindow::GetAllMusicFiles() {
    SplashObserver observer(FormSplash, Core);
    FileListing listing = ListMusicFiles(ScanFoldersOf(*Settings), observer);
    Lib.FilesFound = std::move(listing.Paths);
    FoundExternal = std::move(listing.External);
    Lib.ListedFolders = std::move(listing.Listed);
    Lib.LocalSongCount = listing.LocalCount;
    Lib.SongCount = static_cast<int>(Lib.FilesFound.size());
    Lib.Songs.assign(std::max<std::size_t>(static_cast<std::size_t>(Lib.SongCount) + 2, 2), TSong{});
    QApplication::restoreOverrideCursor();
    TellMissingFolders(MissingMusicFolders(ScanFoldersOf(*Settings)));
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
    SplashObserver observer(FormSplash, Core);
    FileListing listing;
    listing.Paths = Lib.FilesFound;
    listing.External = FoundExternal;
    listing.External.resize(static_cast<std::size_t>(Lib.FilesFound.size()), false);
    listing.LocalCount = Lib.LocalSongCount;
    listing.Listed = Lib.ListedFolders;

    const TagReaders readers = BuiltInTagReaders();
    SongFiller filler;
    filler.FromTags = [&readers](TSong &song) { GetId3FromFilename(song, readers); };
    filler.FromFileName = [](TSong &song) { GetDetailsFromFilename(song); };

    if (FormSplash)
        FormSplash->ProgressBar1->setVisible(true);
    SongsBuilt built = BuildSongs(listing, Lib.DBSongs, Lib.max_records, filler,
                                  Settings->IncludeExternalDirs.List(), observer);
    if (FormSplash)
        FormSplash->ProgressBar1->setVisible(false);

    Lib.Songs = std::move(built.Songs);
    Lib.SongCount = built.SongCount;
    Lib.LocalSongCount = built.LocalSongCount;
    Lib.KeptRecords = std::move(built.Carried);
    if (built.Changed)
        Lib.SongsChanged = true;
    LB_Artist1->addItems(built.Artists);
    LB_Artist1->insertItem(0, Vertaal("All"));
    LB_Albums1->addItems(built.Albums);
    emit Lib.LibraryChanged();
}
