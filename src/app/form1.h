// form1.h — the main window, the program's top. It owns the state the subsystems share and
// wires their window-side objects together through ports and signals; its methods live in
// app/frame/, one file per concern (start-up, pages, downloads, the ports of each subsystem).
#pragma once
#include "artwork/coverstate.h"
#include "artwork/mediamode.h"
#include "core/ui/stringgrid.h"
#include "core/webhosts.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "online/radiostate.h"
#include "playback/playbackstate.h"
#include "remote/remotestate.h"
#include "rip/ripstate.h"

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
#include <QToolButton>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>
#include <optional>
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
class PlaybackWindow;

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

    // Start-up and shutdown (app/frame/startup.cpp).
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormCloseQuery(bool &canClose);
    void FormDestroy() {}
    // Whether the start-up sequence ran to its end (false after the help text or an error).
    bool StartupCompleted() const { return SequenceCompleted; }
    // Set when the close really went ahead, so the program body can end the event loop.
    std::function<void()> OnClosed;
    // The end of the session (a signal to end, the desktop's logout): the normal close with
    // no question asked; the files are written and OnClosed runs.
    void EndSession();
    // The session manager's request to keep the data: the files written, the window stays.
    void SaveSession();
    bool SessionHasEnded() const { return SessionEnded; }
    // Whether a tray icon can bring a hidden or minimized window back; tests replace the
    // desktop's answer (nullptr restores it).
    static void SetTrayAvailability(std::function<bool()> available);
    static bool TrayAvailable();
    // Joins the background work that logs, before the windows (the log's among them) go.
    void StopBackgroundWork();

    // The tag editor's side of the program (tageditor/ui).
    TagEditorWindow &TagEditor() { return *TagEditorPart; }
    RipWindow &Rip() { return *RipPart; }
    void ConnectRipToCoreForms(); // once the options dialog and the wizard exist
    void ConnectWizard();         // the wizard's ports, once it exists
    void ConnectOptions();        // the options dialog's Save, once it exists
    void ApplySavedOptions(bool languageChanged);
    void SwitchOutputDevice(int device);
    QList<QWidget *> FontSizeGrids(); // what the options' grid font size applies to
    RipState RipData;                 // the CD read, its tracks and the DVD title

    // Translation (core).
    QString Vertaal(const QString &text) const;
    void VertaalForm1();

    // Configuration file (core). ReadConfig sets ConfigLoaded when it read a current file;
    // WriteConfig replaces the file safely and says whether it did.
    void ReadConfig();
    bool WriteConfig();
    void ReportDamagedConfig(const QString &path, const QStringList &damage);
    bool ConfigLoaded = false;
    // The web hosts (their own keyed file beside the configuration file): read at start-up,
    // handed to the subsystems that ask them, and written when the options dialog saves.
    WebHosts Hosts;
    QString WebHostsPath() const;
    void ApplyWebHosts();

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

    // Window frame (app/frame/form1_frame.cpp).
    void SetFullscreen();
    bool IsFullscreen() const;
    // The middle pages' tab visibility (Browser, Playing Queue, Files..., Radio, Podcast,
    // Archive, CD, CD Cover Browser) and the middle page shown (app/frame/form1_pages.cpp).
    void ShowTabs(int page, const std::array<bool, 8> &visible);
    void LeftPageShown(int leftPage); // the show handlers of the left pages
    void SB_InfoClick();              // hides or shows the right pane
    void Splitter4Moved();            // keeps the cover/lyrics splitter in bounds
    void FormResize();
    QLabel *Image9 = nullptr; // the background picture behind the frame's controls
    // The openers and the keyboard actions (app/frame/form1_actions.cpp).
    void SB_ConfigClick();
    void MI_AboutClick();
    void MI_SGALL_ShowLogClick();
    void ShowDownloadOverview();
    void ActionChoseRadioExecute();
    void ActionChoseMP3Execute();
    void ActionSearchExecute();
    // The keyboard actions by name ("ActionFullScreen", ...).
    QAction *KeyboardAction(const QString &name) const;
    QTabWidget *PageControl3 = nullptr;
    QWidget *Panel2 = nullptr;
    QSplitter *Splitter4 = nullptr;
    QToolButton *SB_Info = nullptr, *SB_Config = nullptr, *SpeedButton1 = nullptr;
    void MI_FullscreenClick(); // tray "Fullscreen" (F11): full screen, or shows a hidden window
    void MenuItem58Click();    // tray "Exit": the normal close, even with "Minimize On Close"
    void TrayIcon1Click();
    QAction *MI_About = nullptr, *MenuItem58 = nullptr;
    void ShowCoverPlayerModal(); // the media-mode window FormCoverPlayer
    // Media mode (app/frame/form1_coverplayer.cpp): the texts of what plays copied into
    // the cover player and its wiring once all forms exist (the two "play something"
    // actions its keys use are the keyboard actions').
    void UpdateMediaMode();
    void ImageCdCoverDblClick();
    void ImageCDCoverLyricDblClick(); // the cover above the lyrics
    MediaModeSource MediaModeSourceNow() const;
    QList<int> ChooserSongs(int kind, const QString &caption) const;
    void PlayChosenSong(int kind, const QString &caption, int gridRow);
    void ConnectCoverPlayer();

    // Online: the radio page, playing stations, the plan, lyrics plug-ins and the
    // encyclopedia articles (online/ui). The radio page shows the caption LB_Filename,
    // which the song routines write too.
    RadioState Radio;
    OnlineWindow &Online() { return *OnlineObject; }
    const OnlineWindow &Online() const { return *OnlineObject; }
    void SB_RadioRecordClick(); // forwards to the online object: the user's record click
    // The counter of waiting downloads and copies; a click lists them (form1_downloads.cpp).
    QLabel *LabelPodcast = nullptr;
    void LabelPodcastClick();
    QLabel *LB_Filename = nullptr;

    // Controls the start-up touches.
    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
    QWidget *TabSheetArtists = nullptr;
    QSplitter *Splitter1 = nullptr, *Splitter2 = nullptr, *Splitter3 = nullptr, *Splitter5 = nullptr;
    void PlaceSplitter4(int top, bool enabled);
    // The stored positions of Splitter1, 3, 2 and 5 while the user has not dragged them; -1 after.
    std::array<int, 4> UnmovedSplitterPositions{-1, -1, -1, -1};
    // The window's size when the first layout placed the panes; a close at another size
    // (the user resized the window) stores the panes where they are on screen.
    QSize LayoutPlacedSize;
    QSlider *TB_ThumbSize = nullptr;
    QAction *MI_Fullscreen = nullptr;
    QString ShellListView1Mask;

    // Playback: the transport, the heartbeat, the captions, the meters and the equalizer
    // and effect windows (playback/ui).
    PlaybackWindow &Playback() { return *PlaybackPart; }
    const PlaybackWindow &Playback() const { return *PlaybackPart; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void BuildArtwork();       // app/frame/form1_artworkports.cpp
    void BuildRemoteControl(); // app/frame/form1_remoteactions.cpp
    void BuildRip();           // app/frame/form1_ripports.cpp
    void AddRippedSong(const TSong &song);
    void OpenOptionsForRip(int hint);
    bool EncodersAllowClose(); // app/frame/form1_ripports.cpp
    void BuildPlayback();  // app/frame/form1_playbackports.cpp
    void BuildDownloads(); // app/frame/form1_downloads.cpp
    void BuildFrameTrayItems();
    void BuildFramePages();                 // app/frame/form1_pages.cpp
    void BuildBackground(QWidget *central); // app/frame/form1_background.cpp
    void BuildKeyboardActions();            // app/frame/form1_actions.cpp
    void OrderTabChain();                   // app/frame/form1_taborder.cpp
    QList<QAction *> KeyboardActions;
    int Splitter3WhileHidden = -1; // the right pane's splitter position while it is hidden
    // The create handler's steps.
    void SetSettingsStartValues();
    void StartAudioLibrary();
    // The start-up sequence and its steps, in their order.
    void StartupSequence();
    bool EndWithHelpText();
    void ReadConfigOrRunWizard();
    bool RunWizard(bool firstRun); // app/frame/form1_wizard.cpp
    void StartOutputDevice();
    void ApplyCommandLineOverrides();
    void ShowSplash();
    void StartLibraries();
    void StartLibrary();
    void ShowQueueModes();
    void StartEqualizer();
    void StartLibraryLists();
    void StartRadio();
    void FitArtistsSplitter();
    void PlaceFirstLayout(); // app/frame/form1_pages.cpp
    void ApplyFontSizes();
    void StartRemote();
    void ListLyricsPlugins();
    void ShowSplashProgress(const QString &text);
    void ApplyTabPosition(QTabWidget *pages, int position);
    void AddLibrariesFromFolderSets();
    void ChooseLibraryFromOption();
    bool WriteFilesAtClose();
    void EndModalWindows();
    ConfigWindowState WindowStateFromControls() const;
    void ApplyWindowState(const ConfigWindowState &state);
    bool SequenceCompleted = false;
    bool EQSwitchApplied = false; // FormEQ.CB_EQ holds the switch (applied at start or switched)
    bool HelpShown = false;
    bool QuestionsAllowed = true; // false once the session ends: nobody is there to answer
    bool CloseAfterEncoders = false; // the user chose to let the encoders finish, then close
    bool SessionEnded = false;
    bool ActivationQueued = false; // the once-guard of the start-up actions
    bool SequenceStarted = false, SequenceRunning = false, StartupActionsWaiting = false;
    void QueueStartupActions();
    // After the state members: the objects go first and the state they were handed last.
    std::unique_ptr<QueuePort> QueueOfGrid; // the play queue as the player sees it
    std::unique_ptr<PlaybackWindow> PlaybackPart;
    std::unique_ptr<ArtworkWindow> ArtworkPart;
    std::unique_ptr<RemoteSnapshot> RemoteView;
    std::unique_ptr<RemoteActions> RemoteCommands;
    std::unique_ptr<RemoteWindow> RemotePart;
    std::unique_ptr<RipWindow> RipPart;
    TagEditorWindow *TagEditorPart = nullptr;
    std::unique_ptr<OnlineWindow> OnlineObject;
    std::unique_ptr<LibraryWindow> LibraryPart;
};

// Queued once on the first activation; runs the start-up options that start something.
void HandleStartupOptions(TForm1 *form);
