// librarywindow.h — the library's side of the main window: the artist and album lists, the
// song grid, the queue grid, the cover browser, the Playlists page, the library chooser, the
// shuffle and repeat buttons and their menus; reading, scanning and switching libraries.
#pragma once
#include "core/ui/stringgrid.h"
#include "library/albumsongs.h"
#include "library/foldertree.h"
#include "library/id3extra.h"
#include "library/queueorder.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ColumnsInTurns;
class WorkInTurns;
class CoreState;
class LibraryState;
class PlaybackState;
class QueueState;
class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QStringListModel;
class QListView;
class QTreeView;
class SourceListPort;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QListWidget;
class QListWidgetItem;
class QSlider;
class QTimer;
class QMenu;
class QToolButton;
class QWidget;
class QSpinBox;
class QVBoxLayout;
class RatingStars;
class TFormConfig;
class TFormDetails;
class FoldersPageView;
class TFormFileCheckingSettings;
class TFormFileTools;
class TFormNewPlaylist;
class TFormSearch;
class TFormShowMyDialog;
class TFormSplash;
class TGridSelection;
struct SongQuery;
struct ArtistGridFill;
struct TDetailsEdits;
struct DeleteCandidate;
class GridSearchPanel;

// What the library asks of its neighbours, filled in by the frame. Empty ones do nothing.
struct LibraryPorts {
    std::function<void()> StopPlayback;   // the transport's Stop
    std::function<void()> PlayQueueRow;   // plays the queue's current row (the queue's double click)
    std::function<void(const QString &file)> PlayFile; // a file played outside the queue
    // The file-name caption under the lists: the file, and 1 when the song grid wrote it,
    // 2 when the queue did.
    std::function<void(const QString &file, int source)> ShowFileName;
    // Stops the playback heartbeat while a library is rebuilt; true when it was running.
    std::function<bool()> PauseHeartbeat;
    std::function<void()> ResumeHeartbeat;
    // The artist's encyclopedia article; for the artist list in English or in the UI's language.
    std::function<void()> SongGridWiki, QueueWiki, ArtistListWikiEN, ArtistListWiki;
    // The song grid's "Fading options" and the tag editor: the numbers the song grid's or
    // the queue's selected rows carry, or one row's number for a rename (the song becomes
    // the selected song).
    using RowNumbers = std::vector<std::optional<int>>;
    std::function<void(const RowNumbers &)> SetFade, RemoveFade, TagSongs, TagQueueSongs;
    std::function<void(std::optional<int>, int &selectedSong)> RenameSong, RenameQueueSong;
    std::function<void()> ShowAbout, ShowLog; // the frame's About and debug log windows
    std::function<void()> HidePanelVolume; // the transport's volume panel
    // The file browser's single file: the player's CUE row and captions, its time texts,
    // a jump to a fraction of the file, the lyrics of the shown track, and the end of
    // stepping through the recordings when a browser file starts.
    std::function<void(int track, const QString &album, const QString &title, const QString &artist)> ShowCueTrack;
    std::function<void(const QString &elapsed)> ShowElapsedText;
    std::function<QString()> FileTimeText;
    std::function<void(double fraction)> SeekFraction;
    std::function<void()> ReloadLyrics;
    std::function<void()> LeaveRecordings;
    // The cover browser: the tag editor on the album under a cover (its song number), the
    // music-information service's picture for a song (its path or "x"), and the file and
    // folder dialogs (empty when cancelled; empty ports: the real dialogs).
    std::function<void(std::optional<int> coverSong)> TagCD;
    std::function<QString(int song)> CoverFromService;
    std::function<QString(const QString &folder)> ChoosePictureFile;
    std::function<QString()> ChooseFolder;
    // Which grid wrote the file-name caption: 1 the song grid, 2 the queue, 0 neither.
    std::function<int()> FileNameSource;
    // The playing song's title, artist, album and composer captions from its record.
    std::function<void(const TSong &song)> ShowSongCaptions;
    // The song details window closed on a song: the tag editor stores its sound settings
    // and, after asking, its edits (`writeTags`: also into the file's tags).
    std::function<void(int song, const TDetailsEdits &edits, bool writeTags)> SaveSongDetails;
    // Appends (song file, target folder) pairs to the download and copy queue.
    std::function<void(const std::vector<std::pair<QString, QString>> &)> QueueCopies;
    // Writes the configuration file; false when it could not.
    std::function<bool()> WriteConfig;
};

class LibraryWindow : public QObject {
    Q_OBJECT
public:
    // Builds the library's widgets under `frame`; the frame places the lists into its artist
    // page, TabSheetPlaylists, TabSheetBrowser, SG_Play and TabSheetCovers into its page
    // controls, and the chooser, the genre box, the mode buttons and Mi_ReShuffle where it
    // wants them. A page shown by the library is brought to the front of its page control.
    LibraryWindow(LibraryState &library, QueueState &queueData, PlaybackState &playback, CoreState &core,
                  QWidget *frame, LibraryPorts ports = {});
    ~LibraryWindow() override;

    LibraryState &Lib;
    QueueState &QueueData;
    LibraryPorts Ports;
    // The program's message box and splash window, handed in by the frame once they exist.
    TFormShowMyDialog *FormShowMyDialog = nullptr;
    TFormSplash *FormSplash = nullptr;
    // The library's windows; CreateForms creates them and hands them over.
    TFormDetails *FormDetails = nullptr;
    TFormSearch *FormSearch = nullptr;
    TFormNewPlaylist *FormNewPlaylist = nullptr;
    TFormFileTools *FormFileTools = nullptr;
    TFormFileCheckingSettings *FormFileCheckingSettings = nullptr;

    // The playing artist's caption of the transport: a click looks the artist up, the
    // pointer underlines it.
    void WatchArtistCaption(QLabel *caption);
    // The numbers of a grid's rows whose column-1 cell is selected, top to bottom.
    static std::vector<int> SelectedRows(const TStringGrid *grid, const TGridSelection *selection);

    // Databases, folder scan and libraries (librarywindow_database, _folderscan, _libraries).
    void ReadDatabase();
    bool WriteMusicDatabase();
    void GetAllMusicFiles();
    void GetMusicDetails();
    void FillVirtualFSTree();
    // The same when the page is in view; else the tree is filled when the page is shown,
    // so a large library's folders cost nothing until someone looks at them.
    void RefreshVirtualFSTree();
    bool VirtualFSStale = false; // the tree does not show the songs yet
    void LaadSpeellijsten();
    void SB_ReloadPlaylistClick();
    void LoadLibraryFolderSet(int libraryIndex);
    void CB_LibraryChange(); // switches the song collection to the chosen library
    void CB_LibrarySelect();
    // Editing libraries (librarywindow_libraryedit.cpp, librarywindow_folderspage.cpp).
    // The file browser's folder added to the library in use, after the overlap checks.
    void MI_AddFolderToConfigClick();
    // The library in use read again from its folders; held song numbers follow their songs.
    void ReloadLibraryInUse();
    // "Rescan ID3-Tag": every song's tags read again, the artist and album lists rebuilt.
    void RescanAllTags();
    // The program ends: a library load, scan or tag re-read under way stops at its next
    // file, and no later one starts. What was half built is never written as the database.
    void StopLibraryWork();
    // Adds the folders page to the options dialog and connects it.
    void BuildFoldersPage(TFormConfig *config);
    FoldersPageView *FoldersPage = nullptr;
    void ReportDamagedDatabase(const QString &file, int dropped);
    void UseDatabaseAsLibrary(); // hurry mode: the database's records are the library
    void CreateGridSelections();
    void FillGenreBox();

    // Song grid, artist and album lists, album songs (librarywindow_browse.cpp).
    void LB_Artist1Click(); // refills the song grid once, when the event loop is idle
    void LB_Artist1Clicked();
    void LB_Artist1DblClick();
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
    // The same sizing one column per turn of the event loop, for grids of many rows.
    void AutosizeAllColumnsInTurns();
    std::optional<std::vector<int>> LastSongGridSortOrder(const std::vector<int> &songs);
    void AutoSizePlayColumnsInTurns();
    void LeavePlaylistMode();
    std::vector<int> GetSongsFromAlbum(const QString &artist, const QString &album);
    void MI_DeleteAlbumClick();
    void CB_ShowAllThumbsChange();

    // The cover browser's commands (librarywindow_coverbrowser.cpp).
    void ThumbControl1DblClick(); // plays the current cover's album in place of the queue
    void MI_PlayCDfromCoverClick() { ThumbControl1DblClick(); }
    void ThumbControl1KeyPress(QChar key);
    void ThumbControl1MouseUp(Qt::MouseButton button, const QPoint &pos);
    void TB_ThumbSizeChange();
    void TB_ThumbSizeMouseUp();
    void MenuItem122Click();        // "Copy CD to ..." / "Choose a folder"
    void MI_TagCDFromCoverClick();  // "Tag CD"
    void MenuItem90Click();         // "Choose other CD artwork"
    void MenuItem129Click();        // "Get CD Cover Image"
    // A thumbnail item as the view shows it: picture, song number text, caption.
    QListWidgetItem *AddThumb(const QString &file, const QString &text, const QString &caption);
    void StyleCoverBrowser();
    void SG_AllHeaderClick(int column);
    void SG_AllColRowMoved(int from, int to);
    void LB_ArtiestClick();
    void LB_Albums1KeyPress(QChar key);
    void LB_Albums2KeyPress(QChar key);
    void LB_AlbumsMouseDown(QListWidget *list, Qt::MouseButtons buttons, int y);
    void LB_Artists2Click();

    // Play queue, shuffle and repeat (librarywindow_queue.cpp).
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
    void MI_SGAll_Play1Click();
    void MI_SGAll_Play2Click();
    void MenuItem55Click();
    void MenuItem102Click();
    void Mi_AddBeginQueueClick();
    void MI_AddPlayingQueueClick();
    void MenuItem135Click();
    void SG_PlayDragDrop(int targetRow);
    // Shows ShuffleImageIndex and RepeatImageIndex on the two mode buttons.
    void ShowQueueModePictures();
    // The two mode buttons and the reshuffle item as the settings say: pictures, captions
    // and hints, in the chosen language. Whatever changes shuffle or repeat (a click, a
    // start-up option, a language change) ends here.
    void ShowQueueModes();

    // Own playlists (librarywindow_playlists.cpp).
    void LB_PlaylistClick();
    void LB_PlaylistDblClick();
    void SB_SaveClick();
    void MI_RemoveFromPlaylistClick();
    void SB_DeleteClick();
    // The name dialog's OK for mode 1 new, 2 copy, 3 rename, 4 save the queue; false keeps
    // the dialog open (a refused or taken name, a failed file operation).
    bool PlaylistDialogOk(const QString &name, int mode);
    void ShowPlaylistDialog(int mode); // FormNewPlaylist, modal, OK runs PlaylistDialogOk
    void RebuildPlaylistSubmenus();
    void SB_NewClick();
    void SB_CopyClick();
    void SB_RenameClick();
    void MenuItem64Click();
    void MenuItem65Click();
    void OnSubItemHasClick(const QString &playlist);
    void OnSubItem2HasClick(const QString &playlist);
    void LB_PlaylistMouseDown(Qt::MouseButtons buttons, int y);
    void LB_PlaylistDragDrop(int index); // a queue row dropped on the list item index
    void MI_AddToPlaylist1Click() {}

    // M3U playlists below the music folders (librarywindow_m3u.cpp). The search runs on a
    // thread of its own; ShowPlaylists takes its result on this thread.
    void ShowPlaylists(const QStringList &found);
    bool M3USearchRunning() const { return M3USearch != nullptr; }
    void LB_M3UClick();
    void LB_M3UDblClick();
    void SpeedButton16Click();

    // The file browser and the CUE sheet of its file (librarywindow_files.cpp).
    void ShellTreeView1Click();
    void ShellListView1Click();
    void ShellListView1DblClick();
    void PlayBrowserFile(const QString &file); // as a single file, showing its CUE track 1
    void SG_CUEDblClick();
    void ShowBrowserFolder(const QString &folder);
    // The tree's current folder made the file list's, once the tree is in view.
    void ShowBrowserFolderInTree();
    bool BrowserTreeStale = false; // the tree does not show the file list's folder yet
    QString SelectedBrowserFile() const; // the file list's selected file, or empty
    // The file list and the CUE rows as the player steps through them.
    SourceListPort &FileBrowserList();
    SourceListPort &CueList();

    // The grids' clicks, right clicks and keys (librarywindow.cpp).
    void SG_PlayClick();
    void SG_PlayMouseUp(Qt::MouseButton button, const QPoint &pos);
    void SG_AllMouseUp(Qt::MouseButton button, const QPoint &pos);
    void SG_PlayKeyPress(QChar key);
    void SG_AllKeyPress(QChar key);
    void PM_SGAllPopup();

    // The tag editor's and the fades' entries (librarywindow_tagger.cpp).
    void SetFadeOfSelection(bool fadeOn); // "Set Fade" or "Remove Fade"
    void MI_SGALL_TaggerClick();
    void MenuItem97Click();
    void MI_SGALL_RenameClick();
    void MenuItem69Click();

    // The "Virtual FS" page (librarywindow_foldertree.cpp); FillVirtualFSTree rebuilds it.
    void TV_VFSSelectionChanged();
    void CB_SubDirsChange();
    void MI_Play_ShowInVFSClick();
    void MI_SGALL_ShowInVirtualFSClick();
    // Brings the "Virtual FS" page up with the song's folder the only chosen node.
    void ShowSongInVirtualFS(std::optional<int> number);

    // Deleting songs (librarywindow_delete.cpp): the selected rows' songs of the song grid
    // or the queue grid, after the questions; a file that cannot be deleted is reported and
    // its song stays.
    void DeleteSelectedSongs(TStringGrid *grid);
    void MI_SGALL_DeleteClick();
    void MenuItem70Click(); // the queue's "Delete item"
    // The first row whose number cell is exactly the number's text; -1 when none.
    static int FindSongRow(const TStringGrid *grid, int song);
    // The file deletions; tests put fakes here.
    FileOps SongFiles = FileOps::Real();

    // The search bars under the song grid and the queue grid (librarywindow_search.cpp).
    void Edit5KeyUp();
    void SpeedButton29Click(); // next
    void SpeedButton30Click(); // previous
    void SpeedButton28Click(); // hides the bar
    void Edit4KeyUp();
    void SpeedButton13Click();
    void SpeedButton15Click();
    void SpeedButton4Click();
    // The search dialog, from the button beside shuffle and repeat; a search that finds
    // songs lists them in the song grid, one that finds none says so and leaves the grid.
    void SpeedButton7Click();
    bool SearchLibrary(const SongQuery &query);
    // Shows a hidden bar, with the focus in its field unless told otherwise, and hides a
    // shown one (the "/" key).
    void ToggleSearchPanel(GridSearchPanel *panel, bool focusWhenShown = true);

    // The "Show" commands, opening a song's folder, the album and artist lists' play, tag
    // and go-to commands (librarywindow_show.cpp).
    // Lists the songs in the song grid as a listing that is no playlist; `plainTrack`
    // writes the track without its leading zero ("7"), else as the grids show it ("07").
    void FillSongGrid(const std::vector<int> &songs, bool plainTrack = true);

    // The song details window for the song grid's or the queue's current row
    // (librarywindow_details.cpp); shown again it refills itself for the new song.
    void MI_SGALL_ShowInfoClick();
    void MenuItem78Click();
    void ShowSongDetails(std::optional<int> song);
    // The technical details of a song's file (-1: the file played from outside the library);
    // the song's tag fields are read into FileSong, the library record stays as it is.
    TId3Extra GetId3Extra(int song);
    // The details window closes: its song's edits go to the tag editor's save, unless the
    // number it shows no longer names the file it was filled from.
    void FormDetailsCloseQuery();

    // After tags or files of songs changed (their TagsChanged and FileChanged marks), in
    // place (librarywindow_refresh.cpp): the artist and album lists rebuilt with their
    // current items kept (`rebuildLists`), every grid row of a marked song written again,
    // the captions that show a marked song, and the folder tree (`rebuildFolders`). The
    // marks of every song are cleared.
    void RefreshLists(bool rebuildLists, bool rebuildFolders);
    // The first song-grid row and the first queue row of one song written again.
    void UpdateArtistGrids(int n);

    void MI_SGALL_SameArtistClick();
    void MI_SGALL_SameAlbumClick();
    void MI_SGALL_SameGenreClick();
    void MI_SGALL_SameYearClick();
    void MI_SGALL_OpenFolderClick();
    void MI_SGALL_AboutClick();
    void MI_SGALL_ShowLogClick();
    void MI_AboutClick();
    void MenuItem170Click();
    void MenuItem60Click();
    void MenuItem74Click();
    void MenuItem75Click();
    void MenuItem76Click();
    void MenuItem73Click();
    bool MI_GoToAlbumClick(); // true when the album was found in the album list
    void MI_PlayAlbumClick();
    void MI_OpenAlbumInTagger1Click();
    void MI_PlayAlbum2Click();
    void MI_TagAlbum2Click();
    void MI_PlayArtist1Click();
    void MI_TagArtist1Click();

    // Ratings and Build Playlist (librarywindow_ratings.cpp).
    // The playing title's caption: a click shows the song's details.
    void WatchTitleCaption(QLabel *caption);
    void VulSterren(int n); // rates the song played last and shows n stars
    void LB_TitelClick();
    void CheckBox1Change();
    void CB_YearChange();
    void VulSterrenPlaylist(int n);
    void SpeedButton17Click(); // "Build Playlist"


    // Copying songs into a folder (librarywindow_copy.cpp).
    void MI_SGALL_CopyToFolderClick();
    void MenuItem79Click();
    void MI_CopyToFolder1Click();
    void OnCopyToHasClick(const QString &folder);

    TStringGrid *SG_All = nullptr, *SG_Play = nullptr, *SG_CUE = nullptr;
    QTreeView *ShellTreeView1 = nullptr;
    QListView *ShellListView1 = nullptr;
    QFileSystemModel *FolderModel = nullptr;
    QStringListModel *FileModel = nullptr; // the names of the shown folder's music files
    QString BrowserFolder;                 // the folder the file list shows
    QCheckBox *CB_UseCue = nullptr, *CheckBox4 = nullptr;
    QWidget *TabSheetFiles = nullptr, *TabSheetFiles2 = nullptr;
    QListWidget *LB_Artist1 = nullptr, *LB_Albums1 = nullptr, *LB_Albums2 = nullptr, *LB_Artists2 = nullptr,
                *LB_Playlist = nullptr, *LB_M3U = nullptr;
    QListWidget *ThumbControl1 = nullptr; // cover browser: one item per album, its text in UserRole
    QCheckBox *CB_ShowAllThumbs = nullptr;
    QSlider *TB_ThumbSize = nullptr; // "Size" of the thumbnails, 40 to 200
    QComboBox *CB_Library = nullptr, *CB_Genre = nullptr;
    QWidget *TabSheetVirtualFS = nullptr;
    QTreeWidget *TV_VFS = nullptr;
    QCheckBox *CB_SubDirs = nullptr;
    QWidget *TabSheetBrowser = nullptr, *TabSheetCovers = nullptr, *TabSheetPlaylists = nullptr;
    // The "Albums" page; and LB_Albums2 under its caption, for the frame's "Artists" page.
    QWidget *TabSheetAlbums = nullptr, *AlbumsOfArtistBox = nullptr;
    QToolButton *SB_Shuffle = nullptr, *SB_Repeat = nullptr, *SpeedButton7 = nullptr;
    QToolButton *SB_New = nullptr, *SB_Save = nullptr, *SB_Rename = nullptr, *SB_Copy = nullptr,
                *SB_Delete = nullptr, *SB_ReloadPlaylist = nullptr, *SpeedButton16 = nullptr;
    QMenu *PM_SGAll = nullptr, *PM_Play = nullptr, *PM_Playlist1 = nullptr, *PM_Albums = nullptr,
          *PM_Albums2 = nullptr, *PM_Artists1 = nullptr, *PM_CDCoverBrowser = nullptr, *MI_AddToPlaylist1 = nullptr,
          *MI_AddToPlaylist2 = nullptr, *MI_CopyToLocal1 = nullptr, *MI_CopyToExternal1 = nullptr,
          *PM_Folder = nullptr;
    QAction *MI_AddFolderToConfig = nullptr;
    QAction *Mi_ReShuffle = nullptr, *MI_RemoveFromPlaylist = nullptr, *MenuItem65 = nullptr;
    GridSearchPanel *SearchPanelBrowser = nullptr, *SearchPanelQueue = nullptr;
    QLineEdit *Edit5 = nullptr, *Edit4 = nullptr;
    QToolButton *SpeedButton28 = nullptr, *SpeedButton29 = nullptr, *SpeedButton30 = nullptr,
                *SpeedButton4 = nullptr, *SpeedButton13 = nullptr, *SpeedButton15 = nullptr;
    TGridSelection *GridSelectionAll = nullptr, *GridSelectionPlay = nullptr;
    // The playing song's stars (Ster0..Ster5; the frame places them) and Build Playlist's
    // panel with its own stars (Label12, Ster6..Ster10).
    RatingStars *PlayingStars = nullptr, *PlaylistStars = nullptr;
    QWidget *Panel5 = nullptr;
    QCheckBox *CheckBox1 = nullptr, *CB_Year = nullptr;
    QSpinBox *SE_Jaar1 = nullptr, *SE_Jaar2 = nullptr;
    QToolButton *SpeedButton17 = nullptr;
    // The library song played last, the one a star click rates; -1 before any was played.
    int RatedSong = -1;
    int ShuffleImageIndex = 4, RepeatImageIndex = 2; // pictures of ImageListRepeat
    int PlaylistDialogMode = 0, PlaylistDropIndex = -1, QueueDragRow = 0, SelectedSong = -1;
    int SongGridSortColumn = -1; // the song grid's last sorted column, and its order
    bool SongGridSortDescending = false;
    // Set only by the artist fill of the whole library, cleared by every other fill: the
    // "already lists everything" shortcut trusts this, not a row count.
    bool GridShowsWholeLibrary = false;
    bool ArtistRefillPending = false;
    // True while a click's artist fill is still being made, a part per turn of the event loop.
    bool ArtistFillRunning() const { return ArtistFill != nullptr; }

private:
    void TellMissingFolders(const QStringList &folders);
    void HideVolumePanel() const; // the transport's volume panel, which list clicks close
    QStringList MissingFolders;            // to be named once the window is up
    QTimer *MissingFoldersWatch = nullptr; // waits for that moment
    class Events;
    class M3USearchRun;
    // A click's artist fill: the songs gone through, the result shown, the columns sized, a
    // part per turn of the event loop so a large library leaves the window answering. A newer
    // fill of the song grid supersedes it.
    struct ArtistFillRun;
    std::shared_ptr<ArtistFillRun> ArtistFill;
    WorkInTurns *ArtistFillTurns = nullptr; // brings the next part
    ColumnsInTurns *SongGridColumns = nullptr, *QueueColumns = nullptr; // made when first used
    bool ArtistFillShowing = false;   // the run writes the grid itself: no reason to stop
    std::shared_ptr<ArtistFillRun> BeginArtistFill();
    void ShowArtistFill(const ArtistFillRun &run, bool sizeColumns);
    void ShowArtistRows(const ArtistFillRun &run, bool sizeColumns, bool withThumbs);
    void ShowArtistAlbums(const ArtistGridFill &fill);
    void StartArtistFill();
    bool ArtistFillTurn(const std::shared_ptr<ArtistFillRun> &run, const std::function<bool()> &stop);
    void StopArtistFill();
    // A double-click's queue fill: the queue filled, shown, played and its page shown, each
    // part in a turn of its own when the one before took its share of a turn; a newer queue
    // edit or a library switch drops what is still to come.
    struct QueueFillRun;
    WorkInTurns *QueueFillTurns = nullptr;
    bool QueueFillTurn(QueueFillRun &run, const std::function<bool()> &stop);
    void StopQueueFill();
    // The two halves of RunQueueEdit: the edit of the queue, false when another edit is under
    // way; and the grid and the listeners told of it.
    bool EditQueue(const std::function<void()> &edit, bool movedRowsAreNew);
    void ShowQueueEdit(std::optional<StringGridModel::NumberedRows> made = std::nullopt);
    void ShowPlayQueue(StringGridModel::NumberedRows made);
    M3USearchRun *M3USearch = nullptr; // the search running now, a child of this object
    class BrowserFiles;
    class CueRows;
    std::shared_ptr<SourceListPort> FilesSource, CueSource;
    QString CueSheetFile; // the file whose sheet SG_CUE shows
    void BuildGrids(QWidget *frame);
    void BuildSearchPanels();
    void BuildVirtualFSPage(QWidget *frame);
    enum class SearchMove { AsYouType, Next, Previous };
    void RunGridSearch(TStringGrid *grid, const QLineEdit *edit, SearchMove move);
    bool AskSearchWrap(bool fromBeginning) const;
    std::vector<DeleteCandidate> DeleteCandidates(const TStringGrid *grid, const TGridSelection *selection) const;
    void BuildLists(QWidget *frame);
    void BuildCoverBrowser(QWidget *frame);
    void BuildPlaylistPage(QWidget *frame);
    void BuildM3UControls();
    void BuildFileBrowser(QWidget *frame);
    void BuildFolderMenu();
    void BuildQueueControls(QWidget *frame);
    void ConnectLists();
    void BuildSongGridMenu();
    void BuildQueueMenu();
    void BuildAlbumMenus();
    void BuildArtistMenu();
    void BuildRatings(QWidget *frame, QVBoxLayout *playlistPage);
    void ShowSameArtist(const QString &artist);
    void ShowSameAlbum(const QString &album);
    void OpenFolder(const QString &folder);
    void TagWholeGrid(); // the tag editor on every row of the song grid
    void ListCurrentArtistAlone();
    void InstallEvents();
    QString Vertaal(const QString &text) const;
    // Copying songs (librarywindow_copy.cpp).
    QString ChooseCopyFolder();
    QString SongFilePath(std::optional<int> number) const;
    void CopyOneSong(std::optional<int> number);
    // Runs one queue edit with the grid replaying it, then writes the cells again.
    void RunQueueEdit(const std::function<void()> &edit, bool movedRowsAreNew = false);
    std::vector<int> CurrentAlbumSongs();
    QStringList SelectedQueueLines() const;
    void AppendToPlaylist(const QString &name, const QStringList &lines, const QString &warningCaption);
    void KeepAppendedLines(const QString &name, const QStringList &lines);
    void Tell(const QString &caption, const QString &line1, const QString &line3) const;

    PlaybackState &Playback;
    CoreState &Core;
    QLabel *ArtistCaption = nullptr;
    Events *EventRouter = nullptr;
    // Which of the paths in FilesFound came from external folders, kept from the listing to
    // the record building that follows it.
    std::vector<bool> FoundExternal;
    bool QueueEditBusy = false; // a queue command is running: a nested one waits for it
    bool Switching = false;     // a library switch runs; a second change then waits for none
    // Set once the program ends: a scan or tag read under way stops at the next file, on
    // whichever thread it runs.
    std::atomic<bool> WorkStopped{false};
    TGridSortState QueueSort;
    FolderTree VirtualFolders;
    std::vector<QTreeWidgetItem *> FolderItems; // by node of VirtualFolders
};
