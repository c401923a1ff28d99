// onlinewindow.h — the online side of the main window: the radio page (Air, Presets,
// Podcasts), playing a station, the recording plan at start-up, the lyrics plug-ins and the
// encyclopedia articles of artists.
#pragma once
#include "audio/engine.h"
#include "core/ui/stringgrid.h"
#include "online/radiostation.h"
#include "online/scheduleplan.h"
#include "online/streamtitle.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QGroupBox>
#include <QObject>
#include <QPixmap>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

class RadioState;
class PlaybackState;
class TFormShowMyDialog;
class TFormSplash;
class SourceListPort;
class TFormAddRadio;
class TFormConfig;
class TFormPlanRecording;
class TFormnieuwepodcast;
class PodcastPage;
class ArchivePage;
class LyricsSearch;
class ArtistInfoSearch;
class TopTracksSearch;
struct ArtistInfo;
class TSettings;
class QNetworkAccessManager;
class WebFetch;
class StreamConnect;
struct LyricsResult;
struct TScheduleSettings;

// What the radio needs of its neighbours, filled in by the frame. Empty ones do nothing.
struct OnlinePorts {
    // Stops what plays, with the questions the stop asks; true when nothing plays any
    // more (false: the user kept it).
    std::function<bool()> StopPlayback;
    std::function<void(const QString &artist, const QString &title)> ShowCaption;
    std::function<void(const QString &text)> ShowAlbumLine; // the caption under the title: the station
    // The artist line's own text for the file that plays, while the player's artist (what
    // the lyrics, artist and tray texts read of it) stays as it was given.
    std::function<void(const QString &text)> ShowArtistLine;
    std::function<void(Audio::Handle)> ApplyEffects; // equalizer, pre-amp, balance, effects
    std::function<void()> StartHeartbeat;            // the window's timer, as for songs
    // A stream has no tempo control: the tempo labels hide and the tempo goes back to
    // 100 %, for the next song too.
    std::function<void()> ShowStreamTempo;
    // The station's logo takes the place of the song's cover (the default radio picture
    // when it has none).
    std::function<void(const QPixmap &)> ShowStationPicture;
    // A podcast's channel picture or an archive track's (null: none, the placeholder shows)
    // on the cover and above the lyrics.
    std::function<void(const QPixmap &)> ShowStreamPicture;
    std::function<void()> UpdateMediaMode; // the media-mode window copies what plays
    std::function<void()> HidePanelVolume; // the transport's volume panel
    std::function<void(const QString &url)> BrowseTo;
    // The selected artist of the queue, the song grid and the artist list (empty: none).
    std::function<QString()> QueueArtist, SongGridArtist, ArtistListArtist;
    std::function<QString(const QString &)> Translate; // empty: the English text
    // Plays a recording as a single file; false when it did not start.
    std::function<bool(const QString &file, const QString &title, const QString &artist)> PlayFile;
    std::function<void()> ShowRadioPage; // the main window shows its Radio page
    // The artist and title captions as the window shows them, and as the player set them
    // for the item that starts (the window shows those only after the start).
    std::function<ArtistAndTitle()> ShownCaptions, PlayerCaptions;
    std::function<QString(int song)> SongFile; // a library song's full file name, "" for none
    std::function<QString()> ChooseLyricsFile; // the open dialog of "File"; empty: the real one
};

class OnlineWindow : public QObject {
    Q_OBJECT
public:
    // Builds the radio page under `frame` (the frame places RadioPage as its "Radio" tab)
    // with the caption LB_Filename, which the play routines of songs write too.
    OnlineWindow(RadioState &radio, PlaybackState &playback, QWidget *frame, OnlinePorts ports = {});
    ~OnlineWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    RadioState &Radio;
    OnlinePorts Ports;
    // The program's message box, splash window and temporary folder, handed in by the frame
    // once they exist.
    TFormShowMyDialog *Dialog = nullptr;
    TFormSplash *Splash = nullptr;
    QString TempDir;

    // Start-up readers (onlinewindow_files.cpp). A damaged file never ends the start-up.
    void ReadRadioFilesAtStartup();
    void ReadScheduleAtStartup();
    void ApplyScheduleSettings(const TScheduleSettings &settings); // the plan window's options
    void ReadPodcastsAtStartup();

    // Stations and presets (onlinewindow_stations.cpp).
    void SB_RadioUpdateClick();
    // Starts the station list's fetch (a running one is replaced); false when there is no
    // site to ask. The list is installed, or the failure told, when the answer is in.
    bool UpdateStationList();
    bool StationListFetchRunning() const { return StationListFetch != nullptr; }
    void RadioStationsOpslaan();
    void SavePresets();
    void SB_PresetsClick();
    void SB_DeletePresetClick();
    void SpeedButton20Click();
    void SpeedButton21Click();
    void MenuItem47Click();
    void MenuItem48Click();
    void SB_RadioAddClick();
    void OpenStationEditor(int station); // an own station, in the add-station window
    // The add-station window's store: false / nothing when the station was not stored.
    bool StoreEditedStation(int n, const TRadioStation &station);
    std::optional<int> StoreNewStation(const TRadioStation &station);
    // The add-station window with its ports to this object (null when the frame made none).
    TFormAddRadio *AddRadio();
    void StringGridRadioAirMouseDown(const QPoint &pos);
    void StringGridRadioAirClick();
    void StringGridRadioAirDblClick();
    void StringGridPresetsClick();
    void StringGridPresetsDblClick();
    // The Air or the Presets grid as the player steps through it, whichever is shown.
    SourceListPort *RadioList();

    // Playing radio streams (onlinewindow_play.cpp).
    void PlayRadio(int n);
    // reconnect: the dead channel is freed directly, with no stop questions, and a
    // running recording goes on. The stream connects on a worker; the rest of the start,
    // then `afterConnect`, runs when the connect has ended (not when a newer start or a
    // stop came first).
    void PlayRadioStation(int n, bool reconnect, std::function<void()> afterConnect = {});
    // A station, episode or archive track whose stream still connects.
    bool StreamConnectRunning() const;
    void UpdateStreamTitle();
    // The heartbeat's radio branch: logs a lost connection, reads the stream title and
    // starts the 300 ms reconnect wait. It runs on every tick of the playback heartbeat.
    void RadioHeartbeat();
    void LB_RadioWebsiteClick();

    // Recording the station that plays, the recordings tab, the plan and its timer
    // (onlinewindow_record.cpp). The timer is the caller that is never asked a question.
    void SB_RadioRecordClick(ScheduleCaller caller);
    // The guard of every transport action: true when the caller may go on.
    bool EndSchedule(ScheduleCaller caller);
    void TimerScheduleTimer();
    // Every switch of the timer goes through here: off also ends the mark of a running
    // scheduled recording.
    void SetScheduleTimerEnabled(bool on);
    void SB_RadioPlanClick();
    void LabelRecordingsClick();
    void TabSheet14Show(); // lists the recordings once
    void StringGridRecordedClick();
    void StringGridRecordedDblClick();
    void SpeedButton22Click(); // opens or closes the recordings' search panel
    void StringGridRecordedMouseDown(const QPoint &pos);
    void MI_CopyRecordingClick();
    void MI_DeleteRecordingClick();
    SourceListPort *RecordedList();
    QString RecordedDir() const;
    // The plan window with its ports to this object (null when the frame made none).
    TFormPlanRecording *Plan();
    // The save dialog of "Copy recording to"; empty: the real dialog (empty answer: cancelled).
    std::function<QString(const QString &proposal)> AskCopyTarget;
    // The clock of the plan and the recordings; empty: the system clock.
    std::function<QDateTime()> Now;

    // Lyrics (onlinewindow_lyrics.cpp).
    QStringList FindLyricsPlugins(const QString &folder);
    // Lists the plug-ins of `pluginDir` (none without one) in the configuration window and
    // the "Reload Songtext from" menu, the program's own plug-in first.
    void ListLyricsPlugins(const QString &pluginDir, TFormConfig *config);
    // Reload with the captions the window shows ("Reload Songtext", the play routines).
    void MI_ReloadSongtextClick();
    // The lyrics of artist and title: the song's lyrics tag (library songs), else the
    // search (cache, then the sites). A caption "--" means nothing plays: the pane clears.
    void ReloadLyrics(const QString &artist, const QString &title);
    // A new source plays: the lyrics pane and its source label belong to nothing yet, and a
    // search still running for the song before is stopped.
    void ForgetLyrics();
    void OnSubItemLyricsHasClick(const QString &caption); // "Reload Songtext from" a site
    void MenuItem93Click();       // "Save Songtext"
    void MenuItem106Click();      // "Reload Songtext from" / "File"
    void LoadLyricsFile(const QString &file);
    void MI_RemoveSongtextClick(); // "Remove Songtext"
    void SpeedButton2Click();      // pops the lyrics menu up at the mouse
    void LabelLyricSourceClick();
    QWidget *LyricsPane = nullptr; // the frame places it beside the lists
    QPlainTextEdit *MemoLyrics = nullptr;
    QLabel *LabelLyricSource = nullptr;
    QToolButton *SpeedButton2 = nullptr;
    QAction *MenuItem93 = nullptr, *MI_ReloadSongtext = nullptr, *MenuItem106 = nullptr,
            *MI_RemoveSongtext = nullptr;
    // What the last reload worked with: the captions, the cache file, the site chosen (0:
    // all) and where the shown lyrics came from.
    QString LyricsArtist, LyricsTitle, LyricsFile, LyricsSource, WebURL;
    int LyricsSiteIndex = 0;
    LyricsSearch *SongTextThread = nullptr;
    bool LyricsBusy() const;
    void SpeedButton33Click();

    // The options dialog's lyrics-site buttons, update check and service login
    // (onlinewindow_options.cpp), put on the dialog once by BuildConfigControls.
    void BuildConfigControls(TFormConfig *config);
    void SB_UpdateClick();
    void SpeedButton13Click(); // up
    void SpeedButton14Click(); // down
    void SpeedButton15Click(); // "Delete Lyric Plugin"
    void SpeedButton16Click(); // "Add a Lyric Plugin"
    void Button12Click();      // "Get authorisation"
    void Button13Click();      // "Get Session authorisation"
    QToolButton *SB_Update = nullptr, *SpeedButton13 = nullptr, *SpeedButton14 = nullptr,
                *SpeedButton15 = nullptr, *SpeedButton16 = nullptr;
    QLabel *Label_UpdateInfo = nullptr, *Label_Website = nullptr, *Label41 = nullptr, *Label46 = nullptr;
    QPushButton *Button12 = nullptr, *Button13 = nullptr;
    QGroupBox *GroupLastFM = nullptr; // present, all its controls disabled
    // The web hosts of the update check and the music-information service, with the
    // service's API key and signing text; empty means not configured: nothing is asked.
    QString UpdateSite, LastFMApi, LastFMApiKey, LastFMSigningText;
    int WebTimeoutMs = 30000;
    int WebAnswers = 0; // answers of the dialog's requests handled so far
    QString LyricsPluginDir; // only files inside it are ever deleted

    // Encyclopedia articles of artists (onlinewindow_wiki.cpp).
    static QString MakeWikiArtist(const QString &artist, QChar separator);
    void OpenWikiArticle(const QString &artist, bool english);
    void MenuItem81Click();
    void Mi_Wiki1ENClick();
    void MI_Wiki1CustomClick();
    void MI_SGALL_WikiClick();

    // Artist information and most played tracks (onlinewindow_artistinfo.cpp). The frame
    // places ArtistInfoPage and DiscographyPage as its "Artist Info" and "Discography" tabs.
    // The play routines: the artist caption of what starts.
    void StartArtistInfo(const QString &artist);
    void ClearArtistInfo(); // the pane and the discography show nothing
    // Ends a running search and clears the pane: what starts now has no artist of its own.
    void EndArtistInfo();
    void StopArtistInfo(); // what the search finds is no longer what plays
    void ShowArtistInfo(const ArtistInfo &info, const QString &file);
    void MI_ReloadArtistInfoClick();
    void MI_DeleteArtistInfoClick();
    void SpeedButton5Click();
    void SB_LastFMClick();
    void ShowTopTracks(bool ok, const QStringList &tracks);
    void LB_LastFMInfoClick();
    void LB_VykInfoClick();
    QWidget *ArtistInfoPage = nullptr, *DiscographyPage = nullptr, *PanelVykInfo = nullptr,
            *PanelLastFM = nullptr;
    QPlainTextEdit *MemoArtiest = nullptr;
    QLabel *LabelSimilar = nullptr, *LB_Genre = nullptr, *LB_VykInfo = nullptr, *LB_LastFMInfo = nullptr;
    QToolButton *SpeedButton5 = nullptr, *SB_LastFM = nullptr;
    QListWidget *LB_MostPlayed = nullptr;
    TStringGrid *SG_Disco = nullptr;
    QMenu *PM_Information = nullptr;
    QAction *MI_ReloadArtistInfo = nullptr, *MI_DeleteArtistInfo = nullptr;
    ArtistInfoSearch *ArtistInfoThread = nullptr;
    TopTracksSearch *TopTracksThread = nullptr;
    QString ArtistInfoDir;   // the cache of artist information; empty: nothing is cached
    QString TopTracksArtist; // the service spelling whose top tracks were asked last

    // The Air grid's filter and the radio-directory tab (onlinewindow_directory.cpp).
    void SpeedButton18Click(); // refills the Air grid through its filter
    void SpeedButton34Click(); // fills the directory grid from the country's file
    // Starts the fetch of the country's page (a running one is replaced); once it is in,
    // its station file is rewritten and the grid filled again. False when there is no site.
    // fromFill: started by the fill for a country without a file.
    bool SpeedButton9Click(bool fromFill);
    bool DirectoryFetchRunning() const { return DirectoryFetch != nullptr; }
    bool LogoFetchRunning() const { return LogoFetch != nullptr; }
    void SG_ListenLiveDblClick();
    void MenuItem120Click(); // "Add Station to online list"
    void TabSheet1Show();
    void Label30Click();
    // The remote's directory command: the country's list, then the row plays.
    void PlayDirectoryRow(int row, const QString &country);
    void ShowDirectorySite(); // after RadioDirectorySite changed
    QString DirectoryCountry() const;
    QString DirectoryFile() const; // the country's station file, "" without a site
    // The radio directory's site ("http(s)://host[:port]"); empty: never asked.
    QString RadioDirectorySite;
    QWidget *TabSheet1 = nullptr, *Panel7 = nullptr, *Panel13 = nullptr;
    QLabel *Label13 = nullptr, *Label31 = nullptr, *Label33 = nullptr;
    // How the last update of the directory list ended when it did not end well.
    QLabel *DirectoryStatus = nullptr;
    QCheckBox *CB_Land = nullptr, *CB_GenreRadio = nullptr, *CB_Land1 = nullptr, *CB_GenreRadio1 = nullptr;
    QComboBox *LB_land = nullptr, *LB_GenreRadio = nullptr, *LB_GenreRadio1 = nullptr;
    QLineEdit *Edit1 = nullptr, *Edit3 = nullptr;
    QToolButton *SpeedButton18 = nullptr, *SpeedButton19 = nullptr, *SpeedButton34 = nullptr,
                *SpeedButton35 = nullptr, *SpeedButton9 = nullptr;
    TStringGrid *SG_ListenLive = nullptr;
    QMenu *PM_ListenLive = nullptr;
    QAction *MenuItem120 = nullptr;
    // The "Podcast" page (podcastpage.h); the frame places PodcastPage->Page as its tab.
    PodcastPage *Podcasts = nullptr;
    ArchivePage *Archive = nullptr; // the "Archive" page (archivepage.h)
    PlaybackState &PlaybackStateRef() { return Playback; }
    void HidePanelVolume() const;
    void UpdateMediaMode() const;
    // The podcast and archive pages' play: after the stop the transport allows, a web
    // address streams on the URL channel as `stream`, with the effects, the heartbeat and the
    // captions; anything else plays nothing (`what` names it in the log). False when the
    // transport refused to stop what plays.
    // The stream connects on a worker; the rest, then `afterStart`, runs when it has ended.
    bool PlayWebStream(const QString &url, int stream, const QString &what, const QString &artist,
                       const QString &title, std::function<void()> afterStart = {},
                       std::function<void()> dropped = {});

    QWidget *RadioPage = nullptr;
    QTabWidget *PageControl4 = nullptr; // Air, Presets, Recordings
    TStringGrid *StringGridRadioAir = nullptr, *StringGridPresets = nullptr, *SG_Podcast = nullptr;
    QToolButton *SB_RadioUpdate = nullptr, *SB_Presets = nullptr, *SB_RadioAdd = nullptr,
                *SB_DeletePreset = nullptr, *SpeedButton20 = nullptr, *SpeedButton21 = nullptr;
    QMenu *PM_Radio = nullptr;
    QAction *MI_AddToPresets = nullptr, *MI_RadioAdd = nullptr, *MenuItem47 = nullptr, *MenuItem48 = nullptr,
            *MI_RecordFromRadio = nullptr, *MI_UpdateRadio = nullptr;
    QListWidget *LB_land1 = nullptr; // countries of the radio directory
    QString StoredCountry;           // the stored country while LB_land1 lists no such item
    QLabel *Label18 = nullptr, *LabelProgram = nullptr, *LabelBitrate = nullptr, *LB_RadioNaam = nullptr,
           *LB_RadioWebsite = nullptr, *LB_Filename = nullptr;
    QPixmap Image15; // the default radio picture
    QTimer *RadioReconnectTimer = nullptr, *TimerSchedule = nullptr;
    QToolButton *SB_RadioRecord = nullptr, *SB_RadioPlan = nullptr;
    QLabel *LabelRecordings = nullptr;
    TStringGrid *StringGridRecorded = nullptr;
    QWidget *TabSheetRecorded = nullptr, *Panel9 = nullptr; // the tab; its search panel
    QLabel *LB_Search1 = nullptr;
    QToolButton *SpeedButton22 = nullptr;
    QStringList RecordedFiles; // the file of each recordings row (row 1 is index 0)
    QMenu *PM_RecordedRadio = nullptr;
    QAction *MI_CopyRecording = nullptr, *MI_DeleteRecording = nullptr;
    QString StationCaption; // "Name (Country)" of the station that plays
    int RadioLyricsReloads = 0; // lyrics searches started by new stream titles
    QMenu *PM_Songtext = nullptr, *MenuItem96 = nullptr; // "Reload Songtext from"
    QStringList LyricsPluginFiles;
    TFormConfig *Config = nullptr; // its lyrics-site list is the search order

signals:
    // The lyrics pane's text changed (the cover player's lyrics mirror it).
    void LyricsShown(const QString &text);
    void StationListFetched(bool ok);   // the station list's fetch ended (installed or not)
    void DirectoryPageFetched(bool ok); // the directory page's fetch ended
    void StationLogoShown();            // the station's logo (or the default) was handed on

public:

    // The online windows; CreateForms creates them and hands them over.
    TFormAddRadio *FormAddRadio = nullptr;
    TFormPlanRecording *FormPlanRecording = nullptr;
    TFormnieuwepodcast *Formnieuwepodcast = nullptr;

private:
    void BuildRadioPage(QWidget *frame);
    QWidget *BuildAirTab();
    QWidget *BuildPresetsTab();
    QWidget *BuildDirectoryTab();
    void BuildAirFilter(QWidget *tab);
    void ConnectDirectoryControls();
    void TogglePanel(QWidget *panel, QWidget *headLabel, int openHeight, int tallFrom);
    void ClosePanel(QWidget *panel, QWidget *headLabel);
    void OpenPanel(QWidget *panel, int openHeight);
    static void ShowPanelLines(QWidget *panel, bool shown);
    void BuildRadioMenu();
    void BuildRadioPlayControls();
    void BuildLyricsMenu(QWidget *frame);
    void BuildRecordControls(QWidget *pane);
    void BuildRecordedTab();
    void BuildRecordedSearch(QWidget *tab);
    void ConnectPlan();
    void LogRecorderFailures();
    void StartRecording();
    void StopRecording();
    void EndScheduledRecording();
    void StartScheduledJob(ScheduleTick action);
    void CopyFinishedRecording(const QString &recording, const QString &renamed);
    void AddRecordedRow(const QString &file);
    QDateTime CurrentTime() const;
    void BuildLyricsPane(QWidget *frame);
    void BuildArtistInfoPages(QWidget *frame);
    void ArtistTabLabelEvent(QObject *watched, QEvent *event); // bold while the mouse is over
    void SearchArtistInfo(); // for CurrentArtistSlug and WikiArtist
    void SetCurrentArtist(const QString &artist); // CurrentArtistSlug and WikiArtist of a caption
    void AskTopTracks(const QString &artist); // SB_LastFMClick with the given artist caption
    void StartLyricsSearch();
    void ShowLyrics(const LyricsResult &result);
    void ShowNoLyrics();
    QStringList LyricsSites() const;
    int LyricsSong = -1; // the song that started last (-1: none from the library)
    void ConnectRadioControls();
    void ReadPresets();
    // What online does when a song starts (artist information, lyrics).
    void SongStarted(int song);
    void PlaybackStopped();
    bool StationPlaying = false; // RadioStarted was told and RadioStopped not yet

    // Steps of playing a station.
    void ShowBuffering(const QString &stationName);
    bool FreeOldChannel(bool reconnect); // false: the user kept what plays
    void ShowServerLabels();
    void StartStationChannel();
    void ShowStationLogo(int n);
    void ShowStationLabels(int n);
    void LogStation(int n) const;

    // Steps of removing an own station.
    void RenumberAfterRemoval(TStringGrid *grid, int removed);
    void RenumberSchedulePlan(int removed);

    QString Vertaal(const QString &text) const;
    void Browse(const QString &url) const;

    // The fetches of the radio page, each run from the event loop so the window keeps
    // taking input; a newer one of its kind replaces the waiting one.
    void StationListArrived(bool ok);
    void DirectoryPageArrived(bool ok, const QString &country, const QString &page, const QString &path);
    void LogoArrived(bool ok, const QString &logoFile);
    std::unique_ptr<WebFetch> StationListFetch, DirectoryFetch, LogoFetch;
    int PendingDirectoryRow = 0; // the remote's row, played once its country's list is in
    // Play routines under way (a box they show runs the event loop): the schedule tick and
    // the reconnect find them and wait for their next turn instead of running inside them.
    int PlayRoutines = 0;
    // A play routine's connect that still waits counts as the routine running.
    bool PlayRoutineRunning() const;
    StreamConnect *StreamConnects = nullptr;
    QString BufferingCaption; // LB_Filename's caption before "BUFFERING …"
    void EndBuffering();
    void StationConnected(int n, bool reconnect, Audio::Handle stream);
    void WebStreamConnected(Audio::Handle stream, const QString &url, int kind, const QString &what,
                            const QString &artist, const QString &title);
    bool ScheduleTickRunning = false;
    struct PlayRoutineMark {
        explicit PlayRoutineMark(int &count) : Count(count) { ++Count; }
        ~PlayRoutineMark() { --Count; }
        int &Count;
    };

    PlaybackState &Playback;
    QNetworkAccessManager *Network = nullptr; // the options dialog's requests
    void AskCredential(const QString &address, QLabel *label, QString TSettings::*setting);
    class StationList;
    std::unique_ptr<StationList> AirList, PresetList, RecordedRows; // the player steps through them
    bool RecordingsListed = false; // the folder is listed once a run
    bool TimerLineLogged = false;  // the timer's line for the scheduled recording that runs
};
