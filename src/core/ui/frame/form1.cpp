/*
 * Puts the main window together from separate parts and connects them. Parts such as the library
 * and the radio do not call each other; each gets a set of ports, small functions that reach the
 * others through TForm1. The constructor sets up the tag editor, then BuildControls creates the
 * parts and lays their widgets out in tabs and splitters, and the remaining build steps follow.
 * The order of creation matters, because later steps take widgets from parts made earlier.
 */
#include "core/ui/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "remote/ui/remotewindow.h"
#include "rip/ui/ripwindow.h"
#include "core/corestate.h"
#include "library/ui/librarywindow.h"
#include "online/radiocountries.h"
#include "tageditor/ui/tageditorwindow.h"
#include "core/settings.h"
#include "online/ui/onlinewindow.h"
#include "playback/playercore.h"
#include "playback/playstate.h"
#include "playback/ui/formeq.h"
#include "playback/ui/playbackwindow.h"
#include "playback/ui/vupanel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QMenuBar>
#include <QStatusBar>
#include "online/ui/podcastpage.h"
#include "online/ui/archivepage.h"
#include <QVBoxLayout>


namespace {
QString SelectedCell(const TStringGrid *grid, int column) {
    // Only rows from 1 on count as a selection; without a grid or such a row the answer is an
    // empty text.
    if (!grid || grid->Row() < 1)
        return {};
    return grid->Cells(column, grid->Row());
}
QString SelectedItem(const QListWidget *list) {
    // A list's current item can be unselected, so both are tested before its text counts.
    return list && list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text()
                                                                            : QString();
}

// What the radio asks of the transport, the captions, the cover and the lists.
OnlinePorts OnlineNeighbours(TForm1 &form) {
    // The ports capture the form and look up a part such as Playback() at the moment of the call,
    // so they may be made before that part exists. They hold a reference, so they must not be
    // called once the form is gone.
    OnlinePorts ports;
    ports.StopPlayback = [&form] {
        form.Playback().SB_StopClick();
        // True when nothing is playing after the stop, so the caller can tell whether it worked.
        return !form.PlayState.IsPlaying;
    };
    ports.ShowCaption = [&form](const QString &artist, const QString &title) {
        form.Playback().LB_Artiest->setText(artist);
        form.Playback().LB_Titel->setText(title);
    };
    ports.ShowAlbumLine = [&form](const QString &text) {
        form.Playback().LB_CD->setText(text);
    };
    ports.ApplyEffects = [&form](Audio::Handle channel) {
        if (form.Playback().FormEQ)
            form.Playback().FormEQ->CheckAllFX(channel);
    };
    ports.StartHeartbeat = [&form] {
        // Starting a running QTimer begins its interval anew, so an active heartbeat is left
        // alone.
        if (!form.Playback().Timer1->isActive())
            form.Playback().Timer1->start(HeartbeatIntervalMs(Settings ? Settings->TimerResponse : 0));
    };
    // The cover art shows the logo in place of a song's cover.
    ports.ShowStationPicture = [&form](const QPixmap &picture) { emit form.Covers.StationPictureShown(picture); };
    ports.BrowseTo = [](const QString &url) { TForm1::BrowseTo(url); };
    ports.FetchFile = [](const QString &url, const QString &file) { return TForm1::DownloadFile(url, file); };
    ports.QueueArtist = [&form] { return SelectedCell(form.Library().SG_Play, 1); };
    ports.SongGridArtist = [&form] { return SelectedCell(form.Library().SG_All, 1); };
    ports.ArtistListArtist = [&form] { return SelectedItem(form.Library().LB_Artist1); };
    ports.Translate = [&form](const QString &text) { return form.Vertaal(text); };
    ports.PlayFile = [&form](const QString &file, const QString &title, const QString &artist) {
        return form.Playback().Player->PlayFromFile(file, title, artist, QString());
    };
    ports.ShowRadioPage = [&form] { form.PageControl1->setCurrentWidget(form.Online().RadioPage); };
    ports.ShownCaptions = [&form] { return ArtistAndTitle{form.Playback().LB_Artiest->text(), form.Playback().LB_Titel->text()}; };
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
    LibraryPorts ports;
    ports.StopPlayback = [&form] { form.Playback().SB_StopClick(); };
    ports.PlayQueueRow = [&form] { form.Playback().SG_PlayDblClick(); };
    ports.PlayFile = [&form](const QString &file) { form.Playback().PlayFromFile(file); };
    ports.ShowFileName = [&form](const QString &file, int source) {
        form.LB_Filename->setText(file);
        form.LB_Filename->setProperty("Tag", source);
    };
    ports.PauseHeartbeat = [&form] {
        // Read before the stop, so the caller learns whether the timer was running and can decide
        // whether to call ResumeHeartbeat. That port uses start() without a number, which keeps
        // the interval set earlier.
        const bool running = form.Playback().Timer1->isActive();
        form.Playback().Timer1->stop();
        return running;
    };
    ports.ResumeHeartbeat = [&form] { form.Playback().Timer1->start(); };
    // The transport takes the song grid's selection through its own port (FadeRows).
    ports.SetFade = [&form](const auto &) { form.Playback().MI_SGALL_SetFadeClick(); };
    ports.RemoveFade = [&form](const auto &) { form.Playback().MI_SGALL_RemoveFadeClick(); };
    ports.SongGridWiki = [&form] { form.Online().MI_SGALL_WikiClick(); };
    ports.QueueWiki = [&form] { form.Online().MenuItem81Click(); };
    ports.QueueCopies = [&form](const std::vector<std::pair<QString, QString>> &pairs) {
        QVector<QueuedTransfer> transfers;
        for (const auto &[file, folder] : pairs)
            transfers.append({file, folder});
        form.Radio.Downloads.Append(transfers);
    };
    ports.TagSongs = [&form](const auto &numbers) { form.TagEditor().MI_SGALL_TaggerClick(numbers); };
    ports.TagQueueSongs = [&form](const auto &numbers) { form.TagEditor().MenuItem97Click(numbers); };
    // The selection goes through by reference, so a change made by the tag editor reaches the
    // library's own variable.
    ports.RenameSong = [&form](std::optional<int> song, int &selected) {
        form.TagEditor().MI_SGALL_RenameClick(song, selected);
    };
    ports.RenameQueueSong = [&form](std::optional<int> song, int &selected) {
        form.TagEditor().MenuItem69Click(song, selected);
    };
    return ports;
}
} // namespace

TForm1::TForm1(CoreState &core, QWidget *parent) : QMainWindow(parent), Core(core)
{
    setWindowTitle("Vyk Music Player");
    resize(984, 695);
    // Centres the window, which needs its final size first: 984 by 695 has its centre at 491, 347.
    // On a free area of 1920 by 1040 from the origin, whose centre is 959, 519, the window moves
    // to 468, 172. Without a screen it is not moved.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    TagEditorPart = new TagEditorWindow(Lib.Songs, Lib.SongCount, this);
    TagEditorPart->SongsChanged = [this] { Lib.SongsChanged = true; };
    // Until the library has its own refresh, the song grid is listed again from its artist.
    TagEditorPart->RefreshLists = [this](bool, bool) { Library().LB_Artist1Click(); };
    // These handlers use parts that BuildControls has yet to make, so they must not be called
    // before it has run.
    TagEditorPart->PlayFile = [this](const QString &file) { Playback().PlayFromFile(file); };
    TagEditorPart->StopPlaying = [this] { Playback().SB_StopClick(); };
    BuildControls();
    Playback().Player->Sources.Recorded = Online().RecordedList(); // the radio's object is built now
    BuildDownloads();
    BuildFrameTrayItems();
    BuildRemoteControl();
    FormCreate();
    BuildRip(); // after the create handler: the CD pages read the settings it makes
}

// Defined here, where the headers of the parts are included: deleting an object held by a
// std::unique_ptr needs its complete class.
TForm1::~TForm1() = default;

void TForm1::SB_RadioRecordClick()
{
    Online().SB_RadioRecordClick(ScheduleCaller::Window);
}

// Lays out the main window's controls. Their behaviour is added by the subsystems.
void TForm1::BuildControls()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    // Comes first because the rows below take their widgets from it. Its ports lead to the
    // playback and radio parts, which do not exist yet, so its constructor must not call them.
    LibraryPart = std::make_unique<LibraryWindow>(Lib, QueueData, PlayState, Core, central, LibraryNeighbours(*this));
    LibraryWindow &library = Library();
    BuildPlayback();

    auto *transport = new QHBoxLayout;
    transport->addWidget(library.SB_Shuffle);
    transport->addWidget(library.SB_Repeat);
    transport->addWidget(Playback().LB_Titel, 1);
    // A reference to the pointer, so that each new label is stored in Ster itself and not in a
    // copy.
    for (QLabel *&star : Ster) {
        star = new QLabel(QString::fromUtf8("\u2606"), central); // empty star
        transport->addWidget(star);
    }
    transport->addWidget(Playback().ProgressBarSpeed);
    transport->addWidget(Playback().Panel_VU);
    outer->addLayout(transport);

    // Splitter3 is the outermost: it holds Splitter1 on the left and the information pane on the
    // right. Splitter1 in turn holds the first tab set and Splitter5 with the second. A widget
    // created with a QSplitter as parent is inserted by Qt, so these need no addWidget.
    Splitter3 = new QSplitter(Qt::Horizontal, central);
    auto *split = Splitter1 = new QSplitter(Qt::Horizontal, Splitter3);
    PageControl1 = new QTabWidget(split);
    TabSheetArtists = new QWidget(PageControl1);
    auto *artistLayout = new QVBoxLayout(TabSheetArtists);
    Splitter2 = new QSplitter(Qt::Vertical, TabSheetArtists);
    for (QWidget *list : {library.LB_Artist1, library.LB_Albums1, library.LB_Albums2, library.LB_Artists2})
        Splitter2->addWidget(list);
    artistLayout->addWidget(Splitter2);
    PageControl1->addTab(TabSheetArtists, "Artists");
    TB_ThumbSize = new QSlider(Qt::Horizontal, PageControl1);
    // The range is set before the value: a slider starts with 0 to 99 and would cut 120 down to
    // 99.
    TB_ThumbSize->setRange(50, 400);
    TB_ThumbSize->setValue(120);
    PageControl1->addTab(TB_ThumbSize, "Albums");
    PageControl1->addTab(new QWidget(PageControl1), "Folders");
    PageControl1->addTab(library.TabSheetPlaylists, "Playlists");
    PageControl1->addTab(new QWidget(PageControl1), "Files");
    // Needs PageControl1 as parent, and has to exist before LB_Filename and the three tabs below
    // can be taken from it.
    OnlineObject = std::make_unique<OnlineWindow>(Radio, PlayState, PageControl1, OnlineNeighbours(*this));
    LB_Filename = Online().LB_Filename;
    PageControl1->addTab(Online().RadioPage, "Radio");
    PageControl1->addTab(Online().Podcasts->Page, "Podcast");
    PageControl1->addTab(Online().Archive->Page, "Archive");
    Online().Archive->ArchiveDir = Core.ArchiveDir;
    Splitter3->addWidget(Online().LyricsPane); // the information pane
    PageControl1->setCurrentIndex(0);

    auto *right = Splitter5 = new QSplitter(Qt::Vertical, split);
    PageControl2 = new QTabWidget(right);
    PageControl2->addTab(library.TabSheetBrowser, "Browser");
    PageControl2->addTab(library.SG_Play, "Playing Queue");
    // Makes the artwork part whose cover widget the next line puts in a tab.
    BuildArtwork();
    PageControl2->addTab(Artwork().ImageCDCover, "Cover");
    PageControl2->addTab(library.TabSheetCovers, "Cover Browser");
    PageControl2->setCurrentIndex(0);
    outer->addWidget(Splitter3, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(library.CB_Library);
    bottom->addWidget(library.CB_Genre);
    bottom->addStretch(1);
    outer->addLayout(bottom);
    setCentralWidget(central);

    menuBar()->addMenu(Playback().PopupMenu2);
    QMenu *queueMenu = menuBar()->addMenu("Queue");
    queueMenu->addAction(library.Mi_ReShuffle);
    MI_Fullscreen = new QAction("Fullscreen", this);

    // Once the user drags a splitter, its place on screen is the one to keep.
    const std::array<QSplitter *, 4> splitters = {Splitter1, Splitter3, Splitter2, Splitter5};
    // The array order, not the number in the name, picks the entry: dragging Splitter3 marks entry
    // 1 and Splitter2 entry 2. Code that uses UnmovedSplitterPositions must keep the same order.
    for (std::size_t i = 0; i < splitters.size(); ++i)
        connect(splitters[i], &QSplitter::splitterMoved, this, [this, i] { UnmovedSplitterPositions[i] = -1; });

    // QMainWindow creates its status bar at the first call, so this makes it appear.
    statusBar();
}
