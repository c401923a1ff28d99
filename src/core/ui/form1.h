// form1.h — the main window. One class; its methods are defined in the folder of the
// subsystem they belong to (core/ui for start-up and the frame, library/ui for the grids,
// playback/ui for the transport, and so on).
#pragma once
#include "artwork/coverstate.h"
#include "core/ui/stringgrid.h"
#include "playback/playbackstate.h"
#include "remote/remotestate.h"
#include "rip/ripstate.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "online/radiostate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <array>
#include <functional>
#include <optional>
#include <memory>
#include <vector>

class CoreState;
struct ConfigWindowState;
class TFormAbout;
class TFormConfig;
class TFormDownLoadOverView;
class TFormLog;
class TFormShowMyDialog;
class TFormSplash;
class TFormWizard;
class PlayerCore;
class QueuePort;
class ArtworkWindow;
class RemoteWindow;
class RemoteSnapshot;
class RemoteActions;
class TagEditorWindow;
class RipWindow;
class OnlineWindow;
class LibraryWindow;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // core is the run's state, owned by the program body; it outlives the window.
    explicit TForm1(CoreState &core, QWidget *parent = nullptr);
    ~TForm1() override;

    // State the frame owns and hands to the subsystems' objects (built before them).
    PlaybackState PlayState;
    CoverState Covers;
    RemoteState RemoteLink;
    // The subsystems' window-side objects.
    ArtworkWindow &Artwork() { return *ArtworkPart; }
    RemoteWindow &Remote() { return *RemotePart; }
    // The core's state and forms. CreateForms creates the forms in its order and hands
    // them here; they live until DestroyForms.
    CoreState &Core;
    TFormWizard *FormWizard = nullptr;
    TFormSplash *FormSplash = nullptr;
    TFormConfig *FormConfig = nullptr;
    TFormShowMyDialog *FormShowMyDialog = nullptr;
    TFormDownLoadOverView *FormDownLoadOverView = nullptr;
    TFormAbout *FormAbout = nullptr;
    TFormLog *FormLog = nullptr;
    // The library in memory and the play queue; constructed before every window that uses them.
    LibraryState Lib;
    QueueState QueueData;

    // Start-up and shutdown (core/ui/startup.cpp).
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormCloseQuery(bool &canClose);
    void FormDestroy() {}
    // Whether the start-up sequence ran to its end (false after the help text or an error).
    bool StartupCompleted() const { return SequenceCompleted; }
    // Set when the close really went ahead, so the program body can end the event loop.
    std::function<void()> OnClosed;
    // Joins the background work that logs, before the windows (the log's among them) go.
    void StopBackgroundWork();

    // The tag editor's side of the program (tageditor/ui).
    TagEditorWindow &TagEditor() { return *TagEditorPart; }
    RipWindow &Rip() { return *RipPart; }
    void ConnectRipToCoreForms(); // once the options dialog and the wizard exist
    RipState RipData; // the CD read, its tracks and the DVD title

    // Translation (core).
    QString Vertaal(const QString &text) const;
    void VertaalForm1();

    // Configuration file (core). ReadConfig sets ConfigLoaded when it read a current file;
    // WriteConfig replaces the file safely and says whether it did.
    void ReadConfig();
    bool WriteConfig();
    bool ConfigLoaded = false;

    // Name slugs, HTML entities, downloads, the browser and archives (core).
    static QString ConvertArtist(const QString &artist, bool removeSpaces);
    static QString ConvertTitle(const QString &title);
    static QString ConvertAlbum(const QString &album);
    static QString ReplaceHTMLQoutes(const QString &text);
    static bool DownloadFile(const QString &url, const QString &file);
    static bool DownloadHTTP(const QString &url, const QString &file); // safe on worker threads
    // Opens an http or https address in the desktop's browser; anything else is refused.
    static void BrowseTo(const QString &url);
    // Tests see the address instead of a browser; pass nullptr to restore.
    static void SetBrowserLauncher(std::function<bool(const QUrl &)> launcher);
    static bool UnZipIt(const QString &archive, const QString &destination);
    static bool ZipIt(const QString &sourceFolder, const QString &archive);

    // The library's side of the window (library/ui).
    LibraryWindow &Library() { return *LibraryPart; }

    // Playback (playback/ui).
    void SB_StopClick();
    void LB_ArtiestResize();
    void Panel_VUClick();
    void StartVuThread();

    // Window frame (core/ui).
    void SetFullscreen();
    void MI_FullscreenClick(); // tray "Fullscreen" (F11): full screen, or shows a hidden window
    void MenuItem58Click();    // tray "Exit": the normal close, even with "Minimize On Close"
    void TrayIcon1Click();
    QAction *MI_About = nullptr, *MenuItem58 = nullptr;
    void ShowCoverPlayerModal(); // the media-mode window FormCoverPlayer

    // Online: the radio page, playing stations, the plan, lyrics plug-ins and the
    // encyclopedia articles (online/ui). The radio page shows the caption LB_Filename,
    // which the song routines write too.
    RadioState Radio;
    OnlineWindow &Online() { return *OnlineObject; }
    const OnlineWindow &Online() const { return *OnlineObject; }
    void SB_RadioRecordClick(); // forwards to the online object: the user's record click
    QLabel *LB_Filename = nullptr;

    // Controls the start-up touches.
    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
    QWidget *TabSheetArtists = nullptr;
    QSplitter *Splitter1 = nullptr, *Splitter2 = nullptr, *Splitter3 = nullptr, *Splitter5 = nullptr;
    // The stored positions of Splitter1, 3, 2 and 5 while the user has not dragged them; -1 after.
    std::array<int, 4> UnmovedSplitterPositions{-1, -1, -1, -1};
    QSlider *TB_ThumbSize = nullptr;
    QTimer *Timer1 = nullptr;
    QSlider *VolumeBar = nullptr;
    QProgressBar *ProgressBarSpeed = nullptr;
    QLabel *LB_Artiest = nullptr, *LB_Titel = nullptr;
    std::array<QLabel *, 5> Ster{};
    QAction *MI_Fullscreen = nullptr;
    QAction *MI_VU_at_top = nullptr, *MI_VU_at_center = nullptr, *MI_VU_at_bottom = nullptr,
            *MI_VU_showpeaks = nullptr, *MI_VU_Active4 = nullptr;
    QString ShellListView1Mask;

    // Playback: the play routine, the transport and the heartbeat (playback/ui).
    void BuildPlaybackControls(TStringGrid *queueGrid);
    void Play(int index);
    void PlayFromFile(const QString &file);
    void SG_PlayDblClick();
    void SB_PlayClick();
    void SB_PauzeClick();
    void SB_NextClick();
    void SB_PreviousClick();
    void SB_ReverseClick();
    void Timer1Timer();
    void SpeedButton10Click(); // volume up
    void SpeedButton11Click(); // volume down
    void ShowPlayerState(); // captions, time texts and the position bar from the player
    static QString SecToTime(int64_t seconds);
    static int64_t TimeToSec(const QString &text);
    PlayerCore *Player = nullptr;
    QueuePort *QueueOfGrid = nullptr;
    QLabel *LB_CD = nullptr, *LB_on = nullptr, *Label_Extra = nullptr, *LabelTime = nullptr,
           *LabelElapsedTime = nullptr, *LB_Trimmed = nullptr;
    QSlider *TrackBar2 = nullptr; // the position bar, in per-mille of the song
    QToolButton *SB_Play = nullptr, *SB_Pauze = nullptr, *SB_Stop = nullptr, *SB_Next = nullptr,
                *SB_Previous = nullptr, *SB_Reverse = nullptr;
    QAction *ActionPlay = nullptr, *ActionPauze = nullptr, *ActionStop = nullptr, *ActionPrevious = nullptr,
            *ActionNext = nullptr;
    bool SeekBarPressedWhileRunning = false;

    // The song grid's "Fading options" (playback/ui): the fade byte of the songs the
    // selected rows carry.
    void MI_SGALL_SetFadeClick(const std::vector<std::optional<int>> &rowNumbers);
    void MI_SGALL_RemoveFadeClick(const std::vector<std::optional<int>> &rowNumbers);
    // Equalizer button (playback/ui): shows or hides the equalizer window; its picture
    // shows the switch (0 on, 1 off, as the window sets it).
    void BuildEqualizerButton();
    void SpeedButton8Click();
    void ShowEqualizerSwitch(bool on);
    QToolButton *SpeedButton8 = nullptr;
    int SpeedButton8ImageIndex = 1;

    // Playback: volume panel, tempo control, seek bar, time labels, caption line and tray
    // notice (playback/ui/form1_playback_controls.cpp).
    void BuildPlaybackExtras();
    void SpeedButton3Click(); // shows or hides the volume panel
    void ProgressBarSpeedWheel(int steps);
    void Label35MouseEnter();
    void Label35MouseLeave();
    void TrackBar2MouseDown();
    void TrackBar2MouseUp(int x);
    void TrackBar2MouseWheel(int delta);
    void JumpInTrackBar();
    void LabelElapsedTimeClick();
    void ShowTrayNotice(const QString &text);
    // The balloon shows always, or with "only when minimized" only while the window is
    // hidden or minimized.
    static bool BalloonWanted(bool onlyMinimized, bool windowVisible, bool minimized);
    bool ConfirmStopRecording(bool fromPlayRoutine);
    void HideVolumePanel();
    QWidget *PanelVolume = nullptr, *CaptionLine = nullptr;
    QToolButton *SpeedButton3 = nullptr, *SpeedButton10 = nullptr, *SpeedButton11 = nullptr;
    QLabel *Label34 = nullptr, *Label35 = nullptr, *Label36 = nullptr;
    QMenu *PM_Panel = nullptr; // the tray menu
    QAction *MI_Play = nullptr, *MI_Pauze = nullptr, *MI_Stop = nullptr, *MI_Prev = nullptr, *MI_Next = nullptr;
    class QSystemTrayIcon *TrayIcon1 = nullptr;
    QString TrayBalloonHint;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void BuildArtwork();       // core/ui/form1_artworkports.cpp
    void BuildRemoteControl(); // core/ui/form1_remoteactions.cpp
    void BuildRip();           // core/ui/frame/form1_ripports.cpp
    void AddRippedSong(const TSong &song);
    void OpenOptionsForRip(int hint);
    void BuildFrameTrayItems();
    // The create handler's steps.
    void SetSettingsStartValues();
    void StartAudioLibrary();
    // The start-up sequence and its steps, in their order.
    void StartupSequence();
    bool EndWithHelpText();
    void ReadConfigOrRunWizard();
    void StartOutputDevice();
    void ApplyCommandLineOverrides();
    void StartPlaybackControls();
    void ShowSplash();
    void StartLibraries();
    void StartLibrary();
    void ShowQueueModes();
    void StartEqualizer();
    void StartLibraryLists();
    void StartRadio();
    void StartVuDisplay();
    void FitArtistsSplitter();
    void ApplyFontSizes();
    void StartRemote();
    void ListLyricsPlugins();
    void ShowSplashProgress(const QString &text);
    void ApplyTabPosition(QTabWidget *pages, int position);
    void AddLibrariesFromFolderSets();
    void ChooseLibraryFromOption();
    bool WriteFilesAtClose();
    ConfigWindowState WindowStateFromControls() const;
    void ApplyWindowState(const ConfigWindowState &state);
    bool SequenceCompleted = false;
    bool EQSwitchApplied = false; // FormEQ.CB_EQ holds the switch (applied at start or switched)
    bool HelpShown = false;
    bool ActivationQueued = false;
    // After the state members: the objects go first and the state they were handed last.
    std::unique_ptr<ArtworkWindow> ArtworkPart;
    std::unique_ptr<RemoteSnapshot> RemoteView;
    std::unique_ptr<RemoteActions> RemoteCommands;
    std::unique_ptr<RemoteWindow> RemotePart;
    std::unique_ptr<RipWindow> RipPart;
    TagEditorWindow *TagEditorPart = nullptr;
    std::unique_ptr<OnlineWindow> OnlineObject;
    std::unique_ptr<LibraryWindow> LibraryPart;
};

// The window for the subsystems' code that does not get it handed yet; set by CreateForms.
// The frame itself never reads it.
extern TForm1 *Form1;

// Queued once on the first activation; runs the start-up options that start something.
void HandleStartupOptions(TForm1 *form);
