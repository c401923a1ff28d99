/*
 * Builds the main window and joins its parts: the tag editor, library, playback and online
 * objects, which reach one another through sets of callbacks (ports) filled in here. The
 * constructor makes the tag editor first, then BuildControls lays out the splitters and pages and
 * creates the other three, and the later build steps use what it made. A port looks its target up
 * through the form at the moment it is called, so it can be filled in before that target exists
 * but must not run until then. The layout order also fixes page and splitter indexes that other
 * methods rely on.
 */
#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "audio/engine.h"
#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/schedulepath.h"
#include "core/settings.h"
#include "core/ui/glyphs.h"
#include "core/ui/named.h"
#include "core/ui/showmessage.h"
#include "library/namelist.h"
#include "library/ui/librarywindow.h"
#include "library/ui/ratingstars.h"
#include "online/radiocountries.h"
#include "online/ui/onlinewindow.h"
#include "playback/playercore.h"
#include "playback/playstate.h"
#include "playback/ui/formeq.h"
#include "playback/ui/playbackwindow.h"
#include "playback/ui/vupanel.h"
#include "remote/ui/remotewindow.h"
#include "rip/ui/ripwindow.h"
#include "tageditor/ui/tageditorwindow.h"

#include "online/ui/archivepage.h"
#include "online/ui/podcastpage.h"
#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

// "Tag CD" goes through the album list, or the artist list, to the songs of the cover; an
// item is found by the rule the lists merge names by, whatever the song's spelling.
TagCDLists TagCDListsOf(LibraryWindow &library) {
    // The callbacks hold the library window by reference, so they must not be used after it is
    // gone.
    TagCDLists lists;
    // Gives the row of the first album whose name matches and makes it current, or -1 with the
    // current row left alone.
    lists.SelectAlbum = [&library](const QString &album) {
        QListWidget *albums = library.LB_Albums1;
        for (int i = 0; i < albums->count(); ++i)
            if (SameName(albums->item(i)->text(), album)) {
                albums->setCurrentRow(i);
                return i;
            }
        return -1;
    };
    lists.ListAlbumSongs = [&library](const QString &artist) {
        // Making a row current in code sends no click, so the click handler is called directly.
        // The events it left pending are then processed before the artist list is read. An artist
        // that is not found leaves the list as the album click made it.
        library.LB_Albums1Click();
        QApplication::processEvents();
        QListWidget *artists = library.LB_Artists2;
        for (int i = 0; i < artists->count(); ++i)
            if (SameName(artists->item(i)->text(), artist)) {
                artists->setCurrentRow(i);
                library.LB_Artists2Click();
                break;
            }
    };
    lists.ListArtistSongs = [&library](const QString &artist) {
        QListWidget *artists = library.LB_Artist1;
        for (int i = 0; i < artists->count(); ++i)
            if (SameName(artists->item(i)->text(), artist)) {
                artists->setCurrentRow(i);
                break;
            }
        // Unlike the artist step of ListAlbumSongs, this runs even when no name matched; the
        // handler then works with the row that was already current.
        library.LB_Artist1Clicked();
    };
    lists.SongGridNumbers = [&library] {
        // Row 0 holds the column titles, so the numbers start at row 1 and entry i belongs to grid
        // row i + 1. A RowCount of 4 gives three entries, for rows 1, 2 and 3.
        std::vector<std::optional<int>> numbers;
        for (int row = 1; row < library.SG_All->RowCount(); ++row)
            numbers.push_back(library.SG_All->RowNumber(row));
        return numbers;
    };
    return lists;
}
QString SelectedCell(const TStringGrid *grid, int column) {
    // A row below 1 is the title row or no row at all; both give an empty text, so a column title
    // is never taken for an artist.
    if (!grid || grid->Row() < 1)
        return {};
    return grid->Cells(column, grid->Row());
}
QString SelectedItem(const QListWidget *list) {
    // A list can keep a current item after its selection was cleared, so the item has to be
    // selected as well as current. Otherwise the result is empty.
    return list && list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text()
                                                                            : QString();
}

// What the radio asks of the transport, the captions, the cover and the lists.
OnlinePorts OnlineNeighbours(TForm1 &form) {
    // Each callback keeps a reference to the form and fetches the playback, library or online part
    // only when it runs. The form must therefore outlive the object that holds the ports.
    OnlinePorts ports;
    ports.StopPlayback = [&form] {
        form.Playback().SB_StopClick();
        // The answer is read after the stop, from the shared play state: true means that nothing
        // is playing any more.
        return !form.PlayState.IsPlaying;
    };
    ports.ShowCaption = [&form](const QString &artist, const QString &title) {
        form.Playback().LB_Artiest->setText(artist);
        form.Playback().LB_Titel->setText(title);
    };
    ports.ShowAlbumLine = [&form](const QString &text) { form.Playback().LB_CD->setText(text); };
    ports.ShowArtistLine = [&form](const QString &text) {
        // The line is stored in the player's captions and then drawn by ShowPlayerState. Without a
        // player there is nowhere to keep it and the call does nothing.
        if (PlayerCore *player = form.Playback().Player) {
            player->Captions.ArtistLine = text;
            form.Playback().ShowPlayerState();
        }
    };
    ports.ApplyEffects = [&form](Audio::Handle channel) {
        if (form.Playback().FormEQ)
            form.Playback().FormEQ->CheckAllFX(channel);
    };
    ports.ShowStreamTempo = [&form] { form.Playback().ShowStreamTempo(); };
    ports.StartHeartbeat = [&form] {
        // A timer that already runs is left alone, because starting it again would restart the
        // interval under way. Without settings the interval is worked out from a response of 0.
        if (!form.Playback().Timer1->isActive())
            form.Playback().Timer1->start(HeartbeatIntervalMs(Settings ? Settings->TimerResponse : 0));
    };
    // The cover art shows the logo in place of a song's cover.
    ports.ShowStationPicture = [&form](const QPixmap &picture) {
        emit form.Covers.StationPictureShown(picture);
    };
    ports.ShowStreamPicture = [&form](const QPixmap &picture) {
        emit form.Covers.StreamPictureShown(picture);
    };
    ports.UpdateMediaMode = [&form] { form.UpdateMediaMode(); };
    ports.HidePanelVolume = [&form] { form.Playback().HideVolumePanel(); };
    ports.BrowseTo = [](const QString &url) { TForm1::BrowseTo(url); };
    ports.QueueArtist = [&form] { return SelectedCell(form.Library().SG_Play, 1); };
    ports.SongGridArtist = [&form] { return SelectedCell(form.Library().SG_All, 1); };
    ports.ArtistListArtist = [&form] { return SelectedItem(form.Library().LB_Artist1); };
    ports.Translate = [&form](const QString &text) { return form.Vertaal(text); };
    ports.PlayFile = [&form](const QString &file, const QString &title, const QString &artist) {
        // The result is kept while the cover items and the media mode are brought up to date,
        // which happens whether or not the file started.
        const bool started = form.Playback().Player->PlayFromFile(file, title, artist, QString());
        // A recording is no library song: its picture cannot be chosen, removed or read.
        form.Artwork().SetSongCoverItemsEnabled(false);
        form.UpdateMediaMode();
        return started;
    };
    ports.ShowRadioPage = [&form] { form.PageControl1->setCurrentWidget(form.Online().RadioPage); };
    // These are the texts on the labels now, which ShowCaption can set without touching the
    // player. PlayerCaptions below gives the player's own artist and title instead, so the two can
    // differ.
    ports.ShownCaptions = [&form] {
        return ArtistAndTitle{form.Playback().LB_Artiest->text(), form.Playback().LB_Titel->text()};
    };
    ports.PlayerCaptions = [&form] {
        const PlayerCore *player = form.Playback().Player;
        return player ? ArtistAndTitle{player->Captions.Artist, player->Captions.Title}
                      : ArtistAndTitle{"--", "--"};
    };
    ports.SongFile = [&form](int song) {
        // The number is checked before it is used as an index; one that is not a playable song
        // gives an empty path.
        return form.Lib.IsPlayableSong(song) ? form.Lib.Songs[song].FullPath() : QString();
    };
    return ports;
}

// What the library asks of the transport, the captions, the tag editor and the radio.
LibraryPorts LibraryNeighbours(TForm1 &form) {
    // These ports are filled in before the playback and online parts are built, so none that
    // reaches those parts may be called while the library window is being constructed.
    LibraryPorts ports;
    ports.StopPlayback = [&form] { form.Playback().SB_StopClick(); };
    ports.PlayQueueRow = [&form] { form.Playback().SG_PlayDblClick(); };
    ports.PlayFile = [&form](const QString &file) { form.Playback().PlayFromFile(file); };
    ports.ShowFileName = [&form](const QString &file, int source) {
        form.LB_Filename->setText(file);
        // The source number travels with the label as a dynamic property, and FileNameSource reads
        // it back. Before the first ShowFileName the property is not set and reads as 0.
        form.LB_Filename->setProperty("Tag", source);
    };
    ports.FileNameSource = [&form] { return form.LB_Filename->property("Tag").toInt(); };
    ports.ShowSongCaptions = [&form](const TSong &song) { form.Playback().ShowSongCaptions(song); };
    ports.SaveSongDetails = [&form](int song, const TDetailsEdits &edits, bool writeTags) {
        form.TagEditor().SaveSongDetails(song, edits, writeTags);
    };
    ports.PauseHeartbeat = [&form] {
        // Whether the timer ran is noted before it is stopped, so that the caller can tell if
        // ResumeHeartbeat is called for. A timer that was idle should not be started by a pause
        // and resume pair.
        const bool running = form.Playback().Timer1->isActive();
        form.Playback().Timer1->stop();
        return running;
    };
    // Starting without an argument reuses the interval the timer last had, so a pause does not
    // change the rate of the heartbeat.
    ports.ResumeHeartbeat = [&form] { form.Playback().Timer1->start(); };
    ports.WriteConfig = [&form] { return form.WriteConfig(); };
    ports.HidePanelVolume = [&form] { form.Playback().HideVolumePanel(); };
    ports.ShowCueTrack = [&form](int track, const QString &album, const QString &title,
                                 const QString &artist) {
        // All the fields are set before the one ShowPlayerState call, so the display never mixes
        // two tracks. ArtistLine is emptied because a line set for a stream would otherwise stay
        // with the track. The player must exist; it is not checked here.
        PlayerCore &player = *form.Playback().Player;
        player.CueTrack = track;
        player.Captions.Album = album;
        player.Captions.Title = title;
        player.Captions.Artist = artist;
        player.Captions.ArtistLine.clear();
        form.Playback().ShowPlayerState();
    };
    ports.ShowElapsedText = [&form](const QString &elapsed) {
        form.Playback().ShowElapsedText(elapsed);
    };
    ports.FileTimeText = [&form] { return form.Playback().Player->Captions.TimeText; };
    ports.SeekFraction = [&form](double fraction) { form.Playback().Player->SeekFraction(fraction); };
    ports.ReloadLyrics = [&form] { form.Online().MI_ReloadSongtextClick(); };
    ports.LeaveRecordings = [&form] { form.Radio.PlayingRecording = false; };
    // The transport takes the song grid's selection through its own port (FadeRows).
    ports.SetFade = [&form](const auto &) { form.Playback().MI_SGALL_SetFadeClick(); };
    ports.RemoveFade = [&form](const auto &) { form.Playback().MI_SGALL_RemoveFadeClick(); };
    ports.SongGridWiki = [&form] { form.Online().MI_SGALL_WikiClick(); };
    ports.QueueWiki = [&form] { form.Online().MenuItem81Click(); };
    ports.ArtistListWikiEN = [&form] { form.Online().Mi_Wiki1ENClick(); };
    ports.ArtistListWiki = [&form] { form.Online().MI_Wiki1CustomClick(); };
    ports.QueueCopies = [&form](const std::vector<std::pair<QString, QString>> &pairs) {
        // The pairs are file first and folder second. They are gathered and handed to the
        // downloads in one Append, not one by one.
        QVector<QueuedTransfer> transfers;
        for (const auto &[file, folder] : pairs)
            transfers.append({file, folder});
        form.Radio.Downloads.Append(transfers);
    };
    ports.TagSongs = [&form](const auto &numbers) { form.TagEditor().MI_SGALL_TaggerClick(numbers); };
    ports.TagQueueSongs = [&form](const auto &numbers) { form.TagEditor().MenuItem97Click(numbers); };
    ports.RenameSong = [&form](std::optional<int> song, int &selected) {
        form.TagEditor().MI_SGALL_RenameClick(song, selected);
    };
    ports.RenameQueueSong = [&form](std::optional<int> song, int &selected) {
        form.TagEditor().MenuItem69Click(song, selected);
    };
    ports.TagCD = [&form](std::optional<int> coverSong) {
        // The list callbacks are made afresh for each call and refer to the library window as it
        // is then.
        form.TagEditor().MI_TagCDFromCoverClick(coverSong, TagCDListsOf(form.Library()));
    };
    ports.CoverFromService = [&form](int song) {
        // The song number and the busy mark are set before the search starts, so code that looks
        // at Covers during the search sees which song it is for. The mark is taken off again
        // before the result goes back.
        form.Covers.welkecover = song;
        form.Covers.CoverBusy = true;
        const QString found = form.Artwork().GetCDArtworkfromLastFM(song);
        form.Covers.CoverBusy = false;
        return found;
    };
    return ports;
}
} // namespace

// The order of the steps matters. BuildControls creates the library, playback and online parts,
// and the lines after it already use them: the player is given the radio's recorded list, and
// BuildKeyboardActions fills in ports of the library.
TForm1::TForm1(CoreState &core, QWidget *parent) : QMainWindow(parent), Core(core) {
    setWindowTitle("Vyk Music Player");
    resize(984, 695);
    // Centres the window in the screen area left free by panels, which needs the size set just
    // above. With a free area of 1920 by 1080 at the origin, the centres are (959, 539) and (491,
    // 347), so the window goes to (468, 192).
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    TagEditorPart = Named("TagEditorPart", new TagEditorWindow(Lib.Songs, Lib.SongCount, this));
    TagEditorPart->SongsChanged = [this] { Lib.SongsChanged = true; };
    // The database on disk follows a rename at once: after a crash the next scan would take
    // the renamed file for a new song and its rating, play count and comment would be lost.
    TagEditorPart->FilesMoved = [this] {
        // When the database may not be written, the write is skipped without a message; the user
        // hears only of a write that was tried and failed.
        if (Lib.DatabaseWritable() && !Library().WriteMusicDatabase())
            ShowMessage(Vertaal("Could not save") + " " + Vertaal("the music database") + ".");
    };
    TagEditorPart->RefreshLists = [this](bool tags, bool files) { Library().RefreshLists(tags, files); };
    TagEditorPart->UpdateArtistGrids = [this](int song) { Library().UpdateArtistGrids(song); };
    TagEditorPart->PlayFile = [this](const QString &file) { Playback().PlayFromFile(file); };
    TagEditorPart->StopPlaying = [this] { Playback().SB_StopClick(); };
    BuildControls();
    Playback().Player->Sources.Recorded = Online().RecordedList(); // the radio's object is built now
    BuildDownloads();
    BuildFrameTrayItems();
    BuildKeyboardActions();
    BuildRemoteControl();
    FormCreate();
    BuildRip(); // after the create handler: the CD pages read the settings it makes
    // The page that is current from the start goes through LeftPageShown once, like a page chosen
    // later.
    LeftPageShown(PageControl1->currentIndex());
    OrderTabChain(); // once every control is built
}

TForm1::~TForm1() {
    // A web stream's download thread writes into the radio state's recorder and marks its
    // lost connection there: the stream ends before that state goes.
    if (PlayState.ChannelURL != 0) {
        // A handle of 0 means there is no web stream. It is set back to 0 after the release so
        // that nothing uses the freed handle. The members are still alive here, as they are
        // destroyed after this body ends.
        Audio::StreamFree(PlayState.ChannelURL);
        PlayState.ChannelURL = 0;
    }
    SetMessageMainWindow(nullptr);
    SetScheduleFile(QString()); // the next window fixes its own
}

void TForm1::SB_RadioRecordClick() {
    Online().SB_RadioRecordClick(ScheduleCaller::Window);
}

// Lays out the main window's controls. Their behaviour is added by the subsystems.
void TForm1::BuildControls() {
    auto *central = new QWidget(this);
    BuildBackground(central);
    auto *outer = new QVBoxLayout(central);
    // The library comes first because its widgets fill most of the layout below and its lists feed
    // the player. Playback is built right after it, and from then on the ports that reach
    // Playback() can be used.
    LibraryPart =
        std::make_unique<LibraryWindow>(Lib, QueueData, PlayState, Core, central, LibraryNeighbours(*this));
    LibraryWindow &library = Library();
    BuildPlayback();
    // The player is given pointers to lists that belong to the library window, not copies, so they
    // have to stay in place for as long as the player reads them.
    Playback().Player->Sources.Files = &library.FileBrowserList();
    Playback().Player->Sources.Cue = &library.CueList();

    auto *transport = new QHBoxLayout;
    transport->addWidget(library.SB_Shuffle);
    transport->addWidget(library.SB_Repeat);
    transport->addWidget(library.SpeedButton7);
    // The title has the only stretch factor in this row and so takes the width the other controls
    // leave over.
    transport->addWidget(Playback().LB_Titel, 1);
    transport->addWidget(library.PlayingStars);
    library.WatchTitleCaption(Playback().LB_Titel);
    transport->addWidget(Playback().ProgressBarSpeed);
    transport->addWidget(Playback().Panel_VU);
    SB_Config = Named("SB_Config", new QToolButton(central));
    SB_Config->setText(QString::fromUtf8("\u2699"));
    SB_Config->setToolTip("Open configuration dialog");
    ShowGlyph(SB_Config, "preferences-system");
    connect(SB_Config, &QToolButton::clicked, this, &TForm1::SB_ConfigClick);
    SpeedButton1 = Named("SpeedButton1", new QToolButton(central));
    SpeedButton1->setText(QString::fromUtf8("\u26F6"));
    SpeedButton1->setToolTip("Switch Fullscreen mode");
    ShowGlyph(SpeedButton1, "view-fullscreen");
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SetFullscreen);
    transport->addWidget(SB_Config);
    transport->addWidget(SpeedButton1);
    outer->addLayout(transport);

    Splitter3 = Named("Splitter3", new QSplitter(Qt::Horizontal, central));
    // A widget made with a splitter as its parent becomes a pane of it, in order of creation.
    // Splitter1 is thus a pane of Splitter3, and holds the left column first and Splitter5 to the
    // right of it.
    auto *split = Splitter1 = Named("Splitter1", new QSplitter(Qt::Horizontal, Splitter3));
    // The browsing pages with the cover of what plays under them.
    auto *leftColumn = new QSplitter(Qt::Vertical, split);
    // The order in which tabs are added fixes their indexes: Artists is 0 and Radio is 5. The
    // keyboard actions choose pages by kLeftArtists and kLeftRadio, so a page added or moved here
    // must keep those constants in step.
    PageControl1 = Named("PageControl1", new QTabWidget(leftColumn));
    TabSheetArtists = Named("TabSheetArtists", new QWidget(PageControl1));
    auto *artistLayout = new QVBoxLayout(TabSheetArtists);
    Splitter2 = Named("Splitter2", new QSplitter(Qt::Vertical, TabSheetArtists));
    Splitter2->addWidget(library.LB_Artist1);
    Splitter2->addWidget(library.AlbumsOfArtistBox);
    artistLayout->addWidget(Splitter2);
    PageControl1->addTab(TabSheetArtists, "Artists");
    TB_ThumbSize = library.TB_ThumbSize; // on the cover browser's page
    PageControl1->addTab(library.TabSheetAlbums, "Albums");
    PageControl1->addTab(library.TabSheetVirtualFS, "Virtual FS");
    PageControl1->addTab(library.TabSheetPlaylists, "Playlists");
    PageControl1->addTab(library.TabSheetFiles, "Files");
    // The online part takes PageControl1 as its parent and supplies the next three tabs, so it is
    // made at this point, between the library's pages and its own.
    OnlineObject = std::make_unique<OnlineWindow>(Radio, PlayState, PageControl1, OnlineNeighbours(*this));
    // This label belongs to the online part. The library's ShowFileName and FileNameSource ports
    // use this pointer, so they work only from here on.
    LB_Filename = Online().LB_Filename;
    PageControl1->addTab(Online().RadioPage, "Radio");
    PageControl1->addTab(Online().Podcasts->Page, "Podcast");
    PageControl1->addTab(Online().Archive->Page, "Archive");
    Online().Archive->ArchiveDir = Core.ArchiveDir;
    PageControl1->setCurrentIndex(0);

    auto *right = Splitter5 = Named("Splitter5", new QSplitter(Qt::Vertical, split));
    PageControl2 = Named("PageControl2", new QTabWidget(right));
    PageControl2->addTab(library.TabSheetBrowser, "Browser");
    PageControl2->addTab(library.SG_Play, "Playing Queue");
    PageControl2->addTab(library.TabSheetFiles2, "Files...");
    PageControl2->addTab(new QWidget(PageControl2), "Radio");
    PageControl2->addTab(new QWidget(PageControl2), "Podcast");
    PageControl2->addTab(new QWidget(PageControl2), "Archive");
    // The CD pages come with the ripper, built after the settings: "CD" goes in before this one.
    PageControl2->addTab(library.TabSheetCovers, "CD Cover Browser");
    connect(PageControl2, &QTabWidget::currentChanged, this, [this] {
        // The page is compared by widget, not by index: the covers are at index 6 now and move to
        // 7 once the CD page goes in before them.
        if (PageControl2->currentWidget() == Library().TabSheetCovers)
            Library().ThumbControl1->setFocus();
    });
    PageControl2->setCurrentIndex(0);
    BuildFramePages();
    outer->addWidget(Splitter3, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(library.CB_Library);
    bottom->addStretch(1);
    outer->addLayout(bottom);
    setCentralWidget(central);

    menuBar()->addMenu(Playback().PopupMenu2);
    QMenu *queueMenu = menuBar()->addMenu("Queue");
    queueMenu->addAction(library.Mi_ReShuffle);
    MI_Fullscreen = Named("MI_Fullscreen", new QAction("Fullscreen", this));

    // Once the user drags a splitter, its place on screen is the one to keep.
    const std::array<QSplitter *, 4> splitters = {Splitter1, Splitter3, Splitter2, Splitter5};
    // The array has the same order as UnmovedSplitterPositions, which WindowStateFromControls and
    // ApplyWindowState index as Splitter1, Splitter3, Splitter2, Splitter5. The signal comes from
    // a moved handle, not from setSizes, so restoring stored places does not count as a drag.
    // Dragging Splitter2 sets entry 2 to -1, and the next write of the settings then stores its
    // actual position.
    for (std::size_t i = 0; i < splitters.size(); ++i)
        connect(splitters[i], &QSplitter::splitterMoved, this,
                [this, i] { UnmovedSplitterPositions[i] = -1; });

    // The first call creates the status bar; the result is not needed here.
    statusBar();
}
