// The library's music-database routines: reading at start-up and switch, writing at close.
#include "library/ui/librarywindow.h"

#include "core/corestate.h"
#include "core/damagedfile.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/listrefresh.h"
#include "library/musicdatabase.h"
#include "library/pathprefix.h"
#include "library/ui/librarydatabase.h"
#include "library/ui/libraryprogress.h"

#include <QComboBox>
#include <QDir>
#include <vector>

DatabaseSetup DatabaseSetupOf(const QString &configDir, const LibraryState &library, int libraryIndex,
                              const QString &chooserText) {
    DatabaseSetup setup;
    setup.ConfigDir = configDir;
    setup.LibraryIndex = libraryIndex;
    setup.ChooserText = chooserText;
    setup.SaveDbOnExternal = Settings->SaveDbOnExternal;
    setup.CacheExternal = Settings->CacheExternal;
    setup.ExternalDirs = Settings->IncludeExternalDirs;
    setup.Listed = library.ListedFolders;
    setup.Removed = library.RemovedFolders;
    return setup;
}

namespace {
DatabaseSetup CurrentDatabaseSetup(const QString &configDir, const LibraryState &library, const QComboBox *chooser) {
    return DatabaseSetupOf(configDir, library, Settings->LibraryIndex, chooser ? chooser->currentText() : QString());
}
} // namespace

namespace {
bool Written(const DatabaseWrite &write) {
    for (const QString &failure : write.Failures)
        DebugLogAlways("Could not write the music database " + failure);
    return write.Ok;
}
} // namespace

bool WriteMusicDatabaseOf(const QString &configDir, const LibraryState &library, int libraryIndex,
                          const QString &chooserText) {
    // The settings are read here, on the window's thread; the worker only reads the songs,
    // which nothing changes meanwhile: the window takes no input until the write is done.
    const DatabaseSetup setup = DatabaseSetupOf(configDir, library, libraryIndex, chooserText);
    DatabaseWrite write;
    RunWhileRepainting(
        [&] { write = WriteMusicDatabases(setup, library.Songs, library.SongCount, library.KeptRecords); });
    return Written(write);
}

bool KeepCarriedChanges(LibraryState &library, bool whileRepainting) {
    const int carried = library.CarriedSong;
    if (!library.CarriedFrom || carried != library.SongCount || !library.IsPlayableSong(carried))
        return true;
    const TSong &now = library.Songs[static_cast<std::size_t>(carried)];
    LibraryState::CarriedHome &home = *library.CarriedFrom;
    if (now == home.AsWritten)
        return true;
    DatabaseWrite write;
    auto replace = [&] { write = ReplaceSongRecord(home.Database, home.AsWritten, now); };
    if (whileRepainting)
        RunWhileRepainting(replace);
    else
        replace();
    if (!Written(write))
        return false;
    home.AsWritten = now;
    return true;
}

void LibraryWindow::ReadDatabase() {
    Lib.ArtistList.clear();
    Lib.AlbumList.clear();
    LibrarySplashStatus(FormSplash, "Reading DB");
    // A stored position beyond the chooser's libraries means the Default library.
    if (CB_Library && Settings->LibraryIndex >= CB_Library->count()) {
        CB_Library->setCurrentIndex(0);
        LoadLibraryFolderSet(0);
    }

    const DatabaseSetup setup = CurrentDatabaseSetup(Core.ConfigDir, Lib, CB_Library);
    DebugLog(">>BEGIN<< TForm1.ReadDatabase;");
    DebugLog("max_records (before library chosen)=" + QString::number(Lib.max_records));
    DebugLog("librarychosen=" +
             DatabaseNamesFor(setup.ConfigDir, setup.LibraryIndex, setup.ChooserText).Library);

    // The files are read off the window's thread: the splash keeps repainting meanwhile.
    DatabaseRead read;
    RunWhileRepainting([&read, &setup] { read = ReadMusicDatabases(setup); });
    for (const QString &line : read.Log)
        DebugLogAlways(line);
    // An existing database that could not be read must not be replaced at close by a
    // library built without it.
    Lib.DatabaseLoaded = read.LibraryLoaded && !WorkStopped;
    if (!read.LibraryLoaded)
        ShowMessage(
            Vertaal(
                "The music library could not be read. It will not be saved over, so nothing in it is lost:") +
            "\n" + read.LibraryFile);
    if (read.LibraryLoaded && read.LibraryDropped > 0)
        ReportDamagedDatabase(read.LibraryFile, read.LibraryDropped);
    Lib.DBSongs = std::move(read.Records);
    Lib.max_records = static_cast<int>(Lib.DBSongs.size());
    Lib.DBSongs.resize(Lib.DBSongs.size() + 1);

    if (Settings->InAHurry) {
        BrowseNameLists names = NameListsOf(Lib.DBSongs, static_cast<std::size_t>(Lib.max_records), true);
        Lib.ArtistList = std::move(names.Artists);
        Lib.AlbumList = std::move(names.Albums);
    }
    DebugLog("max_records (after External)=" + QString::number(Lib.max_records));
    DebugLog(">>END<< TForm1.ReadDatabase;");
}

// The close writes the database without the records that could not be read: the file as
// it was goes aside first, and the user hears once how many songs' records were lost.
void LibraryWindow::ReportDamagedDatabase(const QString &file, int dropped) {
    const DamagedCopy copy = KeepDamagedCopy(file);
    if (copy.Known)
        return; // told when the copy was kept
    QString text = Vertaal("The music library file is damaged. Records left out:") + " " + QString::number(dropped) +
                   "\n" + file;
    if (!copy.Path.isEmpty())
        text += "\n" + Vertaal("The damaged file is kept as:") + "\n" + copy.Path;
    ShowMessage(text);
}

void LibraryWindow::UseDatabaseAsLibrary() {
    Lib.SongCount = Lib.max_records;
    // The records become the library as they are: nothing matches files against them in a
    // hurry, and a large library is neither copied nor held twice. The reader left room for
    // the two spare slots, so they cost no move either.
    const std::size_t records = static_cast<std::size_t>(Lib.SongCount);
    Lib.Songs = std::move(Lib.DBSongs);
    Lib.DBSongs.assign(1, TSong{});
    Lib.Songs.resize(records + 2);
    Lib.LocalSongCount = 0;
    const QStringList external = Settings->IncludeExternalDirs.List();
    QStringList cleanExternal;
    for (const QString &dir : external)
        cleanExternal << QDir::cleanPath(dir);
    for (int i = 0; i < Lib.SongCount; ++i) {
        TSong &song = Lib.Songs[static_cast<std::size_t>(i)];
        // Without external folders no path needs cleaning: a large library starts sooner.
        song.External = false;
        if (!cleanExternal.isEmpty()) {
            const QString path = QDir::cleanPath(song.Path.Text());
            song.External = std::any_of(cleanExternal.begin(), cleanExternal.end(),
                                        [&](const QString &dir) { return PathIsUnder(path, dir); });
        }
        if (!song.External)
            ++Lib.LocalSongCount;
    }
    emit Lib.LibraryChanged();
}

// At the close, on the window's thread: nothing else may run while the program ends.
// The record carried from another library goes back into that library's database.
bool LibraryWindow::WriteMusicDatabase() {
    const bool written = Written(WriteMusicDatabases(CurrentDatabaseSetup(Core.ConfigDir, Lib, CB_Library),
                                                     Lib.Songs, Lib.SongCount, Lib.KeptRecords));
    return KeepCarriedChanges(Lib, false) && written;
}
