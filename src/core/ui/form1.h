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
class TGridSelection;
class PlayerCore;
class QueuePort;
class ArtworkWindow;
class RemoteWindow;
class RemoteSnapshot;
class RemoteActions;
class TagEditorWindow;
class RipWindow;
class OnlineWindow;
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
    RipState RipData; // the CD read, its tracks and the DVD title
    // The tag editor's entry points as the library's menus reach them (filled by the frame):
    // the song grid's or the queue's selected row numbers, or one row's number for a rename.
    struct {
        std::function<void(const std::vector<std::optional<int>> &)> TagSongs, TagQueueSongs;
        std::function<void(std::optional<int>, int &selectedSong)> RenameSong, RenameQueueSong;
    } TaggerEntries;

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

    // Library (library/ui).
    void ReadDatabase();
    bool WriteMusicDatabase();
    void GetAllMusicFiles();
    void GetMusicDetails();
    void FillVirtualFSTree();
    void LaadSpeellijsten();
    void SB_ReloadPlaylistClick();
    void LoadLibraryFolderSet(int libraryIndex);
    void CB_LibraryChange(); // switches the song collection to the chosen library
    void CB_LibrarySelect();
    void UseDatabaseAsLibrary(); // hurry mode: the database's records are the library
    void CreateGridSelections();
    void FillGenreBox();

    // Browsing (library/ui).
    void LB_Artist1Clicked();
    void LB_Artist1DblClick();
    void LB_PlaylistClick();
    void LB_PlaylistDblClick();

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
    QLabel *LB_Filename = nullptr;

    // Controls the start-up touches.
    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
    QWidget *TabSheetArtists = nullptr;
    QSplitter *Splitter1 = nullptr, *Splitter2 = nullptr, *Splitter3 = nullptr, *Splitter5 = nullptr;
    // The stored positions of Splitter1, 3, 2 and 5 while the user has not dragged them; -1 after.
    std::array<int, 4> UnmovedSplitterPositions{-1, -1, -1, -1};
    QSlider *TB_ThumbSize = nullptr;
    TStringGrid *SG_All = nullptr, *SG_Play = nullptr;
    QListWidget *LB_Artist1 = nullptr, *LB_Albums1 = nullptr, *LB_Playlist = nullptr;
    QComboBox *CB_Library = nullptr, *CB_Genre = nullptr;
    QToolButton *SB_Shuffle = nullptr, *SB_Repeat = nullptr;
    std::array<QLabel *, 5> Ster{};
    QAction *Mi_ReShuffle = nullptr, *MI_Fullscreen = nullptr;
    QString ShellListView1Mask;
    int ShuffleImageIndex = 4, RepeatImageIndex = 2; // pictures of ImageListRepeat
    TGridSelection *GridSelectionAll = nullptr, *GridSelectionPlay = nullptr;

    // Play queue, shuffle, repeat and own playlists (library/ui).
    void BuildQueueControls();
    void ShowPlayQueue();
    void SG_AllDblClick();
    void MI_SGALL_AddToBeginClick();
    void MI_SGALL_AddAfterCurrentClick();
    void MI_SGALL_AddToEndClick();
    void MI_SGALL_AddAllClick();
    void MI_CurrentSong1Click();
    void MenuItem61Click();
    void MenuItem62Click();
    void SG_PlayColRowMoved(int from, int to);
    void SB_ShuffleClick();
    void Mi_ReShuffleClick();
    void SB_RepeatClick();
    void SG_PlayHeaderClick(int column);
    void SB_SaveClick();
    void MI_RemoveFromPlaylistClick();
    void SB_DeleteClick();
    // The name dialog's OK for mode 1 new, 2 copy, 3 rename, 4 save the queue; false keeps
    // the dialog open (a refused or taken name, a failed file operation).
    bool PlaylistDialogOk(const QString &name, int mode);
    // Song grid, artist and album lists, album songs (library/ui/form1_browse.cpp).
    void BuildBrowseControls();
    void LB_Artist1Click();         // refills the song grid once, when the event loop is idle
    void LB_Artist1KeyPress(QChar key);
    void LB_Artist1MouseDown(Qt::MouseButtons buttons, int y);
    void FillAlbumsOfArtist();
    void FillArtistsOfAlbum();
    void LB_Albums1Click();
    void LB_Albums2Click();
    void SG_AllClick();
    QString SongGridFilePath(int row) const;
    void AutosizeAllColumns();
    void AutoSizePlayColumns();
    void LeavePlaylistMode();
    std::vector<int> GetSongsFromAlbum(const QString &artist, const QString &album);
    void MI_DeleteAlbumClick();
    void CB_ShowAllThumbsChange();
    QListWidget *LB_Albums2 = nullptr, *LB_Artists2 = nullptr;
    QListWidget *ThumbControl1 = nullptr; // cover browser: one item per album, its text in UserRole
    QCheckBox *CB_ShowAllThumbs = nullptr;
    QWidget *TabSheetBrowser = nullptr;
    QMenu *PM_Albums2 = nullptr, *PM_CDCoverBrowser = nullptr, *MI_CopyToLocal1 = nullptr,
          *MI_CopyToExternal1 = nullptr;
    // Set only by the artist fill of the whole library, cleared by every other fill: the
    // "already lists everything" shortcut trusts this, not a row count.
    bool GridShowsWholeLibrary = false;
    bool ArtistRefillPending = false;
    // Playback: the transport, the heartbeat, the captions, the meters and the equalizer
    // and effect windows (playback/ui).
    PlaybackWindow &Playback() { return *PlaybackPart; }
    const PlaybackWindow &Playback() const { return *PlaybackPart; }
    // Playback's entry points as the library's grids, menus and library switch reach them
    // (filled by the frame): the transport, the fade items, the heartbeat and the playing
    // artist's caption, which the library's menu hooks into.
    struct {
        std::function<void()> Stop, PlayQueueRow, SetFade, RemoveFade;
        std::function<void(const QString &file)> PlayFile;
        std::function<bool()> HeartbeatRunning;
        std::function<void(bool on)> SetHeartbeat;
        QLabel *PlayingArtist = nullptr;
    } PlayerEntries;

    // Queue and song-grid menus, the Playlists tab's buttons and the playlist name dialog
    // (library/ui/form1_menus.cpp; stubs of other subsystems' items in form1_menus_pending.cpp).
    void BuildMenuControls();
    void ShowPlaylistDialog(int mode); // FormNewPlaylist, modal, OK runs PlaylistDialogOk
    void RebuildPlaylistSubmenus();
    void SB_NewClick();
    void SB_CopyClick();
    void SB_RenameClick();
    void MenuItem64Click();
    void MenuItem65Click();
    void MenuItem55Click();
    void OnSubItemHasClick(const QString &playlist);
    void OnSubItem2HasClick(const QString &playlist);
    void LB_PlaylistMouseDown(Qt::MouseButtons buttons, int y);
    void LB_PlaylistDragDrop(int index); // a queue row dropped on the list item index
    void MI_AddToPlaylist1Click() {}
    void MI_SGAll_Play1Click();
    void MI_SGAll_Play2Click();
    void MenuItem102Click();
    void Mi_AddBeginQueueClick();
    void MI_AddPlayingQueueClick();
    void MenuItem135Click();
    void SG_PlayClick();
    void SG_PlayMouseUp(Qt::MouseButton button, const QPoint &pos);
    void SG_AllMouseUp(Qt::MouseButton button, const QPoint &pos);
    void SG_PlayKeyPress(QChar key);
    void SG_AllKeyPress(QChar key);
    void SG_PlayDragDrop(int targetRow);
    void SG_AllColRowMoved(int from, int to);
    void SG_AllHeaderClick(int column);
    void PM_SGAllPopup();
    void LB_ArtiestClick();
    void LB_Albums1KeyPress(QChar key);
    void LB_Albums2KeyPress(QChar key);
    void LB_AlbumsMouseDown(QListWidget *list, Qt::MouseButtons buttons, int y);
    void LB_Artists2Click();
    void MI_SGALL_CopyToFolderClick();
    void MI_SGALL_RenameClick();
    void MI_SGALL_DeleteClick();
    void MI_SGALL_TaggerClick();
    void MenuItem170Click();
    void MI_SGALL_SameArtistClick();
    void MI_SGALL_SameAlbumClick();
    void MI_SGALL_SameGenreClick();
    void MI_SGALL_SameYearClick();
    void MI_SGALL_ShowInfoClick();
    void MI_SGALL_ShowInVirtualFSClick();
    void MI_SGALL_OpenFolderClick();
    void MI_SGALL_AboutClick();
    void MI_SGALL_ShowLogClick();
    void MenuItem79Click();
    void MenuItem69Click();
    void MenuItem70Click();
    void MenuItem97Click();
    void MenuItem60Click();
    void MenuItem74Click();
    void MenuItem75Click();
    void MenuItem76Click();
    void MenuItem78Click();
    void MI_Play_ShowInVFSClick();
    void MenuItem73Click();
    void MI_AboutClick();
    void MI_GoToAlbumClick();
    void MI_PlayAlbumClick();
    void MI_OpenAlbumInTagger1Click();
    void MI_CopyToFolder1Click();
    void OnCopyToHasClick(const QString &folder);
    QMenu *PM_SGAll = nullptr, *PM_Play = nullptr, *PM_Playlist1 = nullptr, *PM_Albums = nullptr,
          *MI_AddToPlaylist1 = nullptr, *MI_AddToPlaylist2 = nullptr;
    QAction *MI_RemoveFromPlaylist = nullptr, *MenuItem65 = nullptr;
    QToolButton *SB_New = nullptr, *SB_Save = nullptr, *SB_Rename = nullptr, *SB_Copy = nullptr,
                *SB_Delete = nullptr;
    QWidget *TabSheetPlaylists = nullptr;
    int PlaylistDialogMode = 0, PlaylistDropIndex = -1, QueueDragRow = 0, SelectedSong = -1;
    int SongGridSortColumn = -1; // the song grid's last sorted column, and its order
    bool SongGridSortDescending = false;
protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void BuildArtwork();       // core/ui/form1_artworkports.cpp
    void BuildRemoteControl(); // core/ui/form1_remoteactions.cpp
    void BuildRip();           // core/ui/frame/form1_ripports.cpp
    void BuildPlayback();      // core/ui/frame/form1_playbackports.cpp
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
    void ShowSplash();
    void StartLibraries();
    void StartLibrary();
    void ShowQueueModes();
    void StartEqualizer();
    void StartLibraryLists();
    void StartRadio();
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
    std::unique_ptr<QueuePort> QueueOfGrid; // the play queue as the player sees it
    std::unique_ptr<PlaybackWindow> PlaybackPart;
    std::unique_ptr<ArtworkWindow> ArtworkPart;
    std::unique_ptr<RemoteSnapshot> RemoteView;
    std::unique_ptr<RemoteActions> RemoteCommands;
    std::unique_ptr<RemoteWindow> RemotePart;
    std::unique_ptr<RipWindow> RipPart;
    TagEditorWindow *TagEditorPart = nullptr;
    std::unique_ptr<OnlineWindow> OnlineObject;
};

// The window for the subsystems' code that does not get it handed yet; set by CreateForms.
// The frame itself never reads it.
extern TForm1 *Form1;

// Queued once on the first activation; runs the start-up options that start something.
void HandleStartupOptions(TForm1 *form);
