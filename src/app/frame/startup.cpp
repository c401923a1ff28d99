// The program's spine: the main window's create, show, activate and close handlers.
#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "audio/engine.h"
#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/folders.h"
#include "core/safefile.h"
#include "core/schedulepath.h"
#include "core/settings.h"
#include "core/ui/formconfig.h"
#include "core/ui/formlog.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/formwizard.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/ui/librarywindow.h"
#include "online/downloadqueue.h"
#include "online/ui/archivepage.h"
#include "online/ui/onlinewindow.h"
#include "playback/playstate.h"
#include "playback/ui/formeq.h"
#include "playback/ui/playbackwindow.h"
#include "remote/ui/remotewindow.h"
#include "rip/ripwav.h"
#include "rip/ui/ripwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QMetaObject>
#include <QStringDecoder>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <functional>
#include <vector>

namespace {
const char *const kConfigFileName = "VYKMusicPlayer.ini";
constexpr int kNoticeFallbackMs = 2000;

void ClearSharedLists(LibraryState &library) {
    for (QStringList *list : {&library.FilesFound, &library.M3UFiles, &library.M3UFilesFound,
                              &library.ArtistList, &library.AlbumList})
        list->clear();
}

// The ".dir" files directly in the folder whose names are no valid UTF-8, shown with the
// bytes that are not replaced by the replacement character.
QStringList UndecodableFolderSetNames(const QString &folder) {
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!name.endsWith(".dir"))
            continue;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(name);
        if (utf8.hasError())
            names << text;
    }
    ::closedir(dir);
    names.sort();
    return names;
}

void SetGlobalStartValues(LibraryState &library, QueueState &queueData) {
    library.PlaylistMinRating = 0;
    queueData.PlayFromFirstRow = library.SongsChanged = false;
    queueData.QueueCount = 0;
    queueData.songrowplaying = 1;
    queueData.songplaying = 0;
}
} // namespace

void TForm1::FormCreate() {
    Core.StartingUp = true;
    SetMessageMainWindow(this);
    // Notices of the start-up (the audio checks here, the sequence's later) wait until the
    // window is up, so they have a window to sit on and are not hidden under the splash. A
    // window that is not shown before the event loop runs lets them go at once.
    HoldMessages();
    QTimer::singleShot(0, this, [this] {
        if (!SequenceStarted)
            ReleaseHeldMessages();
    });
    Core.IsFullscreen = false;
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    ClearSharedLists(Lib);
    delete Settings;
    Settings = new TSettings;
    Core.Translation = TTranslation(); // a run starts with no language looked up yet
    Core.SetFolders(FixFolders(Core.Options.ProgramPath()));
    SetGlobalStartValues(Lib, QueueData);
    SetSettingsStartValues();
    SetBuiltInOptionValues(Core.HomeDir, Core);
    StartAudioLibrary();

    CreateConfigFolders(Core.ConfigDir);
    // What a crash of an earlier run left: the temporaries of its settings, database and
    // list writes, the WAV files of a rip (about 50 MB a track), and its work folder (swept
    // as this run's own is made).
    RemoveStaleSaveTemporaries(Core.ConfigDir);
    for (const QString &folder : ConfigSubFolders())
        RemoveStaleSaveTemporaries(Core.ConfigDir + "/" + folder);
    RemoveStaleRipFolders(Core.TempDir);
    Core.MakeWorkFolder();
    // The ".part" files of downloads that a crash cut short, which only this list knows:
    // they lie in folders the user chose, beside files that are none of the program's.
    RemoveStalePartialDownloads(PartialDownloadListPath(Core.ConfigDir));
    KeepPartialDownloadList(PartialDownloadListPath(Core.ConfigDir));
    Core.ArchiveDir = Core.ConfigDir + "/archive";
    Settings->CoverCacheDir = Core.ConfigDir + "/cache";
    Settings->SongtextDir = Core.ConfigDir + "/songtext";
    Settings->RadioDir = Core.ConfigDir + "/radio/";
    SetScheduleFile(Core.ConfigDir + "/radio/schedule");
    Settings->SaveLyricsInTag = true;
    Settings->CacheExternal = true;

    PageControl1->setCurrentIndex(0);
    ShellListView1Mask = "*.mp3;*.ogg;*.flac;*.m4a;*.aac;*.mp4;*.ape;*.opus;*.dff;*.wav";
    Library().CreateGridSelections();
}

void TForm1::SetSettingsStartValues() {
    // The remote control stays off until the user switches it on: nothing checks who
    // the peer is, so a fresh install must not obey every host on the network.
    Settings->NetworkControl = false;
    Settings->DeleteDotUnderscoreFiles = false;
    Settings->Device = 1;
    Settings->ShowCover = true;
    Settings->CoverAboveLyrics = true;
    Settings->TimerResponse = 80;
    if (Core.Options.Parameter(0) == "-cdb") {
        bool isNumber = false;
        int buffer = Core.Options.Parameter(1).toInt(&isNumber);
        Settings->DeviceBuffer = isNumber ? buffer : 250;
    }
}

void TForm1::StartAudioLibrary() {
    if ((Audio::GetVersion() >> 16) != (Audio::kVersion >> 16))
        ShowMessage("An incorrect version of the BASS Library was loaded");
    Audio::SetConfig(Audio::ConfigOption::DeviceBuffer, Settings->DeviceBuffer);
    if (!Audio::Init(-1, 44100, 0))
        ShowMessage("Error initializing audio!");
    // The engine has its codecs built in: no plug-in is loaded, least of all from the
    // working folder.
    Audio::SetConfig(Audio::ConfigOption::NetPlaylist, 1);
}

void TForm1::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    FormShow();
}

void TForm1::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm1::closeEvent(QCloseEvent *event) {
    // Once the close has run (or the session ended) the files are written: whatever closes
    // the window then (the program's end) only closes it.
    if (SessionEnded) {
        event->accept();
        return;
    }
    bool canClose = true;
    FormCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return;
    }
    event->accept();
    SessionEnded = true; // the close has run: a quit or a signal afterwards writes nothing again
    // A library read, scan or tag re-read under way stops at its next file; what it had
    // built so far was not written over the database on disk.
    Library().StopLibraryWork();
    Radio.TopTracksList.clear();
    if (OnClosed)
        OnClosed();
}

// A signal to end or the desktop session's end: the normal close, without a question, so
// the library and the settings of the session are kept.
void TForm1::EndSession() {
    if (SessionEnded)
        return;
    QuestionsAllowed = false;
    bool canClose = true;
    FormCloseQuery(canClose);
    SessionEnded = true;
    Library().StopLibraryWork();
    EndModalWindows();
    Radio.TopTracksList.clear();
    if (OnClosed)
        OnClosed();
}

namespace {
// Once the session has ended, every modal window that shows (one a handler opens after the
// window in front gave way) gives way at once too: nobody is there to answer it.
class ModalWindowsGiveWay : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<QDialog *>(watched); dialog && dialog->isModal())
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        return false;
    }
};
} // namespace

// The window in front at the session's end (the wizard, a question, a notice, a file
// chooser) would hold the program in its own loop until someone answered: each one is
// closed as if cancelled, the innermost first, and every loop returns. Runs once, at the
// session's end.
void TForm1::EndModalWindows() {
    QApplication::instance()->installEventFilter(new ModalWindowsGiveWay(this));
    for (int shown = 0; shown < 64; ++shown) {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        if (modal->isVisible())
            modal->hide(); // one that refused to close is taken away all the same
    }
}

// The session manager asks the program to keep its data before the session ends; the
// program goes on running until it is told to end.
void TForm1::SaveSession() {
    if (SessionEnded || HelpShown || Core.Options.Parameter(0) == "-exit")
        return;
    const bool asked = QuestionsAllowed;
    QuestionsAllowed = false;
    WriteFilesAtClose();
    QuestionsAllowed = asked;
}

namespace {
std::function<bool()> trayCheck;
}

void TForm1::SetTrayAvailability(std::function<bool()> available) {
    trayCheck = std::move(available);
}

bool TForm1::TrayAvailable() {
    return trayCheck ? trayCheck() : QSystemTrayIcon::isSystemTrayAvailable();
}

void TForm1::FormShow() {
    // Once, at the first show, whether or not an activation came first.
    if (!SequenceStarted) {
        SequenceStarted = true;
        SequenceRunning = true;
        HoldMessages();
        StartupSequence();
        SequenceRunning = false;
        StopHoldingMessages();
        // An activation handled inside the sequence left the start-up actions for its end.
        if (StartupActionsWaiting) {
            StartupActionsWaiting = false;
            QueueStartupActions();
        }
        // Where no activation comes (a desktop that does not give the window the focus) the
        // notices still show once the window is on the screen.
        QTimer::singleShot(kNoticeFallbackMs, this, [] { ReleaseHeldMessages(); });
    }
    // Every show: the splash and the wizard are closed when still visible.
    if (FormSplash && FormSplash->isVisible())
        FormSplash->close();
    if (FormWizard && FormWizard->isVisible())
        FormWizard->close();
}

void TForm1::ShowSplashProgress(const QString &text) {
    if (FormSplash)
        FormSplash->Label1->setText(Vertaal(text) + " ...");
    QApplication::processEvents();
}

void TForm1::ApplyTabPosition(QTabWidget *pages, int position) {
    switch (position) {
    case 0:
        pages->setTabPosition(QTabWidget::South);
        break;
    case 1:
        pages->setTabPosition(QTabWidget::West);
        break;
    case 2:
        pages->setTabPosition(QTabWidget::East);
        break;
    case 3:
        pages->setTabPosition(QTabWidget::North);
        break;
    default:
        break; // other values leave it as it is
    }
}

void TForm1::AddLibrariesFromFolderSets() {
    const QStringList names = QDir(Core.ConfigDir).entryList({"*.dir"}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QString upper = name.toUpper();
        if (upper != "DEFAULT.DIR" && upper != "WORK.DIR")
            Library().CB_Library->addItem(name.left(name.size() - 4));
    }
    // The folder listing skips names that are not valid text; the user hears of them once.
    const QStringList unshown = UndecodableFolderSetNames(Core.ConfigDir);
    if (!unshown.isEmpty())
        ShowMessage(Vertaal("These libraries cannot be shown in the library chooser: their file name is not "
                            "valid text. Rename them to use them:") +
                    "\n" + unshown.join("\n"));
}

void TForm1::ChooseLibraryFromOption() {
    QComboBox *chooser = Library().CB_Library;
    if (Core.Options.HasOption('l', "library")) {
        QString name = Core.Options.OptionValue('l', "library");
        int index = name.isEmpty() ? -1 : chooser->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        int chosen = std::max(index, 0);
        if (chosen != Settings->LibraryIndex) {
            chooser->setCurrentIndex(chosen);
            Settings->LibraryIndex = static_cast<uint8_t>(chosen);
            Library().LoadLibraryFolderSet(chosen);
        }
    }
    chooser->setCurrentIndex(Settings->LibraryIndex);
}

void TForm1::ListLyricsPlugins() {
    Online().ListLyricsPlugins(Core.PluginDir, FormConfig);
    Online().BuildConfigControls(FormConfig);
}

// The steps in their order; each subsystem's part is one step of its own. A session that
// ends during a step (a signal, the desktop's logout) ends the sequence after it: the
// program goes, and nothing is fetched, read or started for a window nobody sees.
void TForm1::StartupSequence() {
    if (EndWithHelpText())
        return;
    const std::vector<std::function<void()>> steps = {
        [this] { ReadConfigOrRunWizard(); },
        [this] { StartOutputDevice(); },
        [this] { ApplyCommandLineOverrides(); },
        [this] { Playback().StartPlaybackControls(Settings->TimerResponse); },
        [this] { ShowSplash(); },
        [this] { StartLibraries(); },
        [this] { VertaalForm1(); },
        // Before the lists are filled: a font set on a full list lays all of it out again.
        [this] { ApplyFontSizes(); },
        [this] { StartLibrary(); },
        [this] {
            Playback().LB_ArtiestResize();
            ApplyTabPosition(PageControl1, Settings->ArtistTabPosition);
            ApplyTabPosition(PageControl2, Settings->PlaylistTabPosition);
            ShowQueueModes();
        },
        [this] { StartEqualizer(); },
        [this] { StartLibraryLists(); },
        [this] { StartRadio(); },
        [this] {
            Playback().StartVuDisplay();
            // On the settled layout: the window's rows take their heights once the start-up is done.
            QMetaObject::invokeMethod(this, &TForm1::PlaceFirstLayout, Qt::QueuedConnection);
            FitArtistsSplitter();
            FormSplash->hide();
        },
        [this] { Library().SB_ReloadPlaylistClick(); },
        [this] { ListLyricsPlugins(); },
        [this] { StartRemote(); },
        [this] { Playback().StartVuThread(); },
    };
    for (const std::function<void()> &step : steps) {
        if (SessionEnded)
            return;
        step();
    }
    if (SessionEnded)
        return;
    Core.StartingUp = false;
    SequenceCompleted = true;
}

// The help text ends the run before anything is read.
bool TForm1::EndWithHelpText() {
    if (!Core.Options.HasOption("h") && !Core.Options.HasOption("help"))
        return false;
    PrintCommandLineHelp();
    Core.StartingUp = false;
    HelpShown = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    return true;
}

// The configuration, or the wizard on a first run or an outdated file.
void TForm1::ReadConfigOrRunWizard() {
    const bool iniExists = QFile::exists(Core.ConfigDir + "/" + kConfigFileName);
    // The wizard fetches the default cover and the station list from the configured hosts.
    Hosts = LoadWebHosts(WebHostsPath());
    ApplyWebHosts();
    bool wizardShown = false;
    if (Core.Options.HasOption("startwizard") || !iniExists) {
        wizardShown = true;
        const bool saved = RunWizard(!iniExists);
        // A first run has nothing on disk to protect: its defaults may be written at close.
        // Not when the session ended while the wizard was shown: nothing was chosen, and
        // the next start shows the wizard again.
        if (!SessionEnded)
            ConfigLoaded = saved || !iniExists;
    } else {
        ReadConfig();
    }
    // An outdated file asks once; the wizard shown already counts.
    if (Settings->LamePath == "wizard" && !wizardShown && !SessionEnded && RunWizard(false) && !SessionEnded)
        ConfigLoaded = true;
}

void TForm1::StartOutputDevice() {
    Audio::SetDevice(Settings->Device);
    Audio::Init(Settings->Device, 44100, 0);
    if (Core.Options.HasOption("cdb"))
        Audio::SetConfig(Audio::ConfigOption::DeviceBuffer, Settings->DeviceBuffer);
}

// The options that override the file.
void TForm1::ApplyCommandLineOverrides() {
    if (Core.Options.HasOption("shuffle"))
        Settings->Shuffle = true;
    if (Core.Options.HasOption("noshuffle"))
        Settings->Shuffle = false;
    Settings->InAHurry = Core.Options.HasOption("iminahurry");
}

// The splash shows the progress from here on.
void TForm1::ShowSplash() {
    FormSplash->show();
    FormConfig->CB_MinimizeOnClose->setChecked(Settings->MinimizeOnClose);
    FormSplash->LabelVersie->setText("2018-05-01");
    QApplication::processEvents();
}

// The music libraries to choose from, and the one chosen.
void TForm1::StartLibraries() {
    AddLibrariesFromFolderSets();
    ChooseLibraryFromOption();
}

// The library: the database, the folder scan and the tags, then the folder tree and the
// playlists.
void TForm1::StartLibrary() {
    ShowSplashProgress("Loading music database");
    LibraryWindow &library = Library();
    // Until the songs are built, a close writes no database over the complete one on disk.
    const LibraryRebuild rebuilding(Lib);
    library.ReadDatabase();
    library.GetAllMusicFiles();
    if (Settings->InAHurry) {
        library.UseDatabaseAsLibrary();
        library.LB_Artist1->addItems(Lib.ArtistList);
        library.LB_Artist1->insertItem(0, Vertaal("All"));
        library.LB_Albums1->addItems(Lib.AlbumList);
    } else {
        library.GetMusicDetails();
    }
    library.RefreshVirtualFSTree();
    library.LaadSpeellijsten();
}

void TForm1::ShowQueueModes() {
    Library().ShowQueueModes();
}

void TForm1::StartEqualizer() {
    // Until the box is applied here or switched by the user it does not hold the stored
    // switch, and the close writes the stored one.
    TFormEQ *FormEQ = Playback().FormEQ;
    connect(FormEQ->CB_EQ, &QCheckBox::toggled, this, [this] { EQSwitchApplied = true; });
    if (Lib.SongCount > 0) {
        FormEQ->CB_EQ->setChecked(Settings->EQOn);
        EQSwitchApplied = true;
        FormEQ->SetEQPreset();
        FormEQ->ComboBox1->setCurrentIndex(EQPresetIndex);
        FormEQ->ComboBox1Select();
    }
}

void TForm1::StartLibraryLists() {
    Library().SG_Play->SetColWidth(6, 0);
    Library().FillGenreBox();
}

// Radio, schedule, podcasts and the archive lists.
void TForm1::StartRadio() {
    ShowSplashProgress("Loading online radio listing");
    Online().ReadRadioFilesAtStartup();
    ShowSplashProgress("Loading online radio recording schedule");
    Online().ReadScheduleAtStartup();
    Online().ApplyScheduleSettings(ScheduleSettings);
    ShowSplashProgress("Loading online Internet Archive");
    Online().ReadPodcastsAtStartup();
    Online().Archive->ArchiveDir = Core.ArchiveDir;
    if (!QFile::exists(Core.ArchiveDir + "/archive.revision"))
        Online().SpeedButton33Click();
}

void TForm1::FitArtistsSplitter() {
    if (TabSheetArtists->height() - 42 < Splitter2->sizes().value(0))
        Splitter2->setSizes({std::max(TabSheetArtists->height() - 52, 0), Splitter2->sizes().value(1)});
}

void TForm1::ApplyFontSizes() {
    FormConfig->SpinEditFontGrids->setValue(Settings->FontSizeGrids);
    FormConfig->SpinEditFontMemo->setValue(Settings->FontSizeMemo);
    FormConfig->SpinEditFontGridsChange();
    FormConfig->SpinEditFontMemoChange();
}

// The remote control when switched on.
void TForm1::StartRemote() {
    if (!Settings->NetworkControl) {
        FormConfig->CB_NetworkControl->setChecked(false);
        return;
    }
    // The box is the saved switch: left unchecked, the next Save of the options would
    // switch the remote control off.
    FormConfig->CB_NetworkControl->setChecked(true);
    if (Remote().ListenerRunning()) {
        Remote().StopListener();
        DebugLogAlways("Stopped listening ...");
        return;
    }
    Remote().StartListener();
    const QList<QHostAddress> addresses = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    for (const QHostAddress &address : addresses) {
        DebugLogAlways(address.toString());
        FormConfig->Memo_IP->appendPlainText(address.toString());
    }
    DebugLogAlways("Started listening ...");
}

// The first activation queues the start-up actions, once, whenever it arrives: before the
// show, inside the start-up sequence (its splash repaints let events through) or after it.
void TForm1::FormActivate() {
    if (ActivationQueued || HelpShown)
        return;
    // Within the sequence the flag stays up until its end: the library chooser's handlers
    // must not switch libraries while the sequence fills them.
    if (SequenceStarted && !SequenceRunning)
        Core.StartingUp = false;
    ActivationQueued = true;
    QueueStartupActions();
}

void TForm1::QueueStartupActions() {
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The actions need the lists the sequence fills: when it is still running (or
            // has not begun) they wait for its end.
            if (SequenceRunning || !SequenceStarted) {
                StartupActionsWaiting = true;
                return;
            }
            if (!HelpShown && !SessionEnded)
                HandleStartupOptions(this);
            // After the actions, so a notice waiting for a click does not hold up what the
            // command line asked to start.
            QMetaObject::invokeMethod(this, [] { ReleaseHeldMessages(); }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TForm1::FormCloseQuery(bool &canClose) {
    if (Core.Options.Parameter(0) == "-exit" || HelpShown) {
        canClose = true;
        return;
    }
    // A minimized window comes back only through a tray icon; without one the close goes on.
    const bool tray = TrayAvailable();
    if (QuestionsAllowed && tray && FormConfig->CB_MinimizeOnClose->isChecked()) {
        canClose = false;
        showMinimized();
        return;
    }

    canClose = true;
    if (QuestionsAllowed && Radio.Plannedrecordings > 0 && tray) {
        bool hideWindow = FormShowMyDialog->ShowWith(
            Vertaal("WARNING"), Vertaal("There is a shedule planned."), "", Vertaal("Choose HIDE or QUIT"),
            Vertaal("HIDE"), Vertaal("QUIT"), false);
        if (hideWindow) {
            MI_Fullscreen->setText(Vertaal("SHOW"));
            this->hide();
            canClose = false;
            if (Playback().Timer1->isActive() &&
                FormShowMyDialog->ShowWith(
                    Vertaal("WARNING"), Vertaal("Vyk Music Player is still playing music."),
                    Vertaal("Do you want the music to STOP?"), Vertaal("Choose STOP or KEEP PLAYING"),
                    Vertaal("STOP"), Vertaal("KEEP PLAYING"), false))
                Playback().SB_StopClick();
        }
    } else if (QuestionsAllowed && Radio.Plannedrecordings > 0) {
        // Without a tray a hidden window could not be brought back, nor the program ended:
        // the choice is to quit or to keep the window.
        canClose = FormShowMyDialog->ShowWith(Vertaal("WARNING"), Vertaal("There is a shedule planned."), "",
                                              Vertaal("Choose QUIT or Cancel"), Vertaal("QUIT"),
                                              Vertaal("Cancel"), false);
    }
    // Asked only while the close still goes ahead: after HIDE the download simply goes on.
    if (canClose && Radio.DownloadBusy()) {
        const bool keepOpen =
            QuestionsAllowed && FormShowMyDialog->ShowWith(Vertaal("WARNING"), Vertaal("You are downloading a PODCAST."),
                                                           "", Vertaal("Do you want to stop the download?"),
                                                           Vertaal("NO"), Vertaal("YES"), false);
        canClose = !keepOpen;
        if (canClose)
            Radio.Downloads.Abort(); // no half file is left behind: the ".part" goes too
    }
    if (canClose)
        canClose = EncodersAllowClose();
    if (!canClose)
        return;

    hide();
    Playback().Timer1->stop();
    if (Audio::Handle channel = PlayState.ChannelToFadeAtClose(PlayState.Stream))
        Audio::ChannelSlideAttribute(channel, Audio::Attribute::Volume, 0.0f, 1000);
    canClose = WriteFilesAtClose();
    if (canClose && RipPart)
        Rip().RemoveWavFolder(); // the WAV files of this run's rips
}

// Writes what was loaded; a failed write is shown, and the user chooses between closing
// anyway and keeping the window, so no invisible process is left behind. At the end of a
// session nobody is there to answer: the failure goes to the log and the close goes on.
bool TForm1::WriteFilesAtClose() {
    QStringList failed;
    // A library half rebuilt (the close came in the middle of a start-up read, a switch or
    // a reload) is left as the complete file on disk.
    if (!Settings->InAHurry && Lib.DatabaseWritable() && !Library().WriteMusicDatabase())
        failed << Vertaal("the music database");
    if (ConfigLoaded && !WriteConfig())
        failed << Vertaal("the settings");
    if (failed.isEmpty())
        return true;
    if (!QuestionsAllowed) {
        DebugLogAlways("Could not save " + failed.join(", "));
        return true;
    }
    bool closeAnyway = FormShowMyDialog->ShowWith(
        Vertaal("WARNING"), Vertaal("Could not save") + " " + failed.join(", ") + ".",
        Vertaal("Changes made in this session will be lost when you close now."), Vertaal("Close anyway?"),
        Vertaal("YES"), Vertaal("NO"), false);
    if (!closeAnyway)
        show();
    return closeAnyway;
}

void TForm1::StopBackgroundWork() {
    // The cover searches download, and a download logs from its own thread.
    Artwork().StopCoverWork();
}
