// form1.h — the main window. One class; its methods are defined in the folder of the
// subsystem they belong to (core/ui for start-up and the frame, library/ui for the grids,
// playback/ui for the transport, and so on).
#pragma once
#include "core/ui/stringgrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QSlider>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QToolButton>
#include <array>
#include <functional>

struct ConfigWindowState;
class TGridSelection;
class TTCPListenDaemon;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // Start-up and shutdown (core/ui/startup.cpp).
    void FormCreate();
    void FormShow();
    void FormActivate();
    void FormCloseQuery(bool &canClose);
    void FormDestroy() {}
    void ImageCDCoverPictureChanged() {}
    // Whether the start-up sequence ran to its end (false after the help text or an error).
    bool StartupCompleted() const { return SequenceCompleted; }
    // Set when the close really went ahead, so the program body can end the event loop.
    std::function<void()> OnClosed;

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

    // Playback (playback/ui).
    void SB_StopClick();
    void LB_ArtiestResize();
    void Panel_VUClick();
    void StartVuThread();

    // Online (online/ui).
    void ReadRadioFilesAtStartup();
    void ReadScheduleAtStartup();
    void ReadPodcastsAtStartup();
    void SpeedButton33Click();
    QStringList FindLyricsPlugins(const QString &folder);
    void OnSubItemLyricsHasClick();
    void StringGridRadioAirClick();
    void StringGridRadioAirDblClick();
    void StringGridPresetsClick();
    void StringGridPresetsDblClick();

    // Window frame (core/ui).
    void SetFullscreen();
    void ShowCoverPlayerModal(); // the media-mode window FormCoverPlayer

    // Radio stations and presets (online/ui).
    QWidget *BuildRadioPage(QWidget *parent);
    void SB_RadioUpdateClick();
    bool UpdateStationList(); // false when the list could not be fetched or was refused
    void RadioStationsOpslaan();
    void SavePresets();
    void SB_PresetsClick();
    void SB_DeletePresetClick();
    void SpeedButton20Click();
    void SpeedButton21Click();
    void MenuItem47Click();
    void MenuItem48Click();
    void SB_RadioAddClick();
    void StringGridRadioAirMouseDown(const QPoint &pos);
    QTabWidget *PageControl4 = nullptr; // Air, Presets, Podcasts
    TStringGrid *StringGridRadioAir = nullptr, *StringGridPresets = nullptr, *SG_Podcast = nullptr;
    QToolButton *SB_RadioUpdate = nullptr, *SB_Presets = nullptr, *SB_RadioAdd = nullptr,
                *SB_DeletePreset = nullptr, *SpeedButton20 = nullptr, *SpeedButton21 = nullptr;
    QMenu *PM_Radio = nullptr;
    QAction *MI_AddToPresets = nullptr, *MI_RadioAdd = nullptr, *MenuItem47 = nullptr, *MenuItem48 = nullptr,
            *MI_RecordFromRadio = nullptr, *MI_UpdateRadio = nullptr;

    // Remote control (remote/ui).
    void StartListener();
    void StopListener();
    bool ListenerRunning() const;

    // Controls the start-up touches.
    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
    QWidget *TabSheetArtists = nullptr;
    QSplitter *Splitter1 = nullptr, *Splitter2 = nullptr, *Splitter3 = nullptr, *Splitter5 = nullptr;
    QSlider *TB_ThumbSize = nullptr;
    QListWidget *LB_land1 = nullptr; // countries of the radio directory
    TStringGrid *SG_All = nullptr, *SG_Play = nullptr;
    QListWidget *LB_Artist1 = nullptr, *LB_Albums1 = nullptr, *LB_Playlist = nullptr;
    QComboBox *CB_Library = nullptr, *CB_Genre = nullptr;
    QTimer *Timer1 = nullptr, *TimerSchedule = nullptr;
    QSlider *VolumeBar = nullptr;
    QProgressBar *ProgressBarSpeed = nullptr;
    QToolButton *SB_Shuffle = nullptr, *SB_Repeat = nullptr;
    QLabel *ImageCDCover = nullptr, *LB_Artiest = nullptr, *LB_Titel = nullptr;
    std::array<QLabel *, 5> Ster{};
    QAction *Mi_ReShuffle = nullptr, *MI_Fullscreen = nullptr;
    QAction *MI_VU_at_top = nullptr, *MI_VU_at_center = nullptr, *MI_VU_at_bottom = nullptr,
            *MI_VU_showpeaks = nullptr, *MI_VU_Active4 = nullptr;
    QMenu *PM_Songtext = nullptr, *MenuItem96 = nullptr; // "Reload Songtext from"
    QString ShellListView1Mask;
    int ShuffleImageIndex = 4, RepeatImageIndex = 2; // pictures of ImageListRepeat
    TGridSelection *GridSelectionAll = nullptr, *GridSelectionPlay = nullptr;
    TTCPListenDaemon *ListenDaemon = nullptr;
    QStringList LyricsPluginFiles;

    // Remote-control actions (remote/ui). The command timer runs these; they belong to
    // the transport, the grids and the radio, and are stubbed in remote/ui until built.
    void SB_PlayClick();
    void SB_PauzeClick();
    void SB_NextClick();
    void SB_PreviousClick();
    void SB_ReverseClick();
    void SpeedButton10Click(); // volume up
    void SpeedButton11Click(); // volume down
    void Play(int index);
    void PlayRadio(int station);
    void SG_AllClick();
    void SG_AllDblClick();
    void LB_Artist1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildControls();
    void StartupSequence();
    void ShowSplashProgress(const QString &text);
    void ApplyTabPosition(QTabWidget *pages, int position);
    void AddLibrariesFromFolderSets();
    void ChooseLibraryFromOption();
    void ListLyricsPlugins();
    bool WriteFilesAtClose();
    ConfigWindowState WindowStateFromControls() const;
    void ApplyWindowState(const ConfigWindowState &state);
    bool SequenceCompleted = false;
    bool HelpShown = false;
    bool ActivationQueued = false;
};

extern TForm1 *Form1;

// Queued once on the first activation; runs the start-up options that start something.
void HandleStartupOptions(TForm1 *form);
