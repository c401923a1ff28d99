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

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

TForm1 *Form1 = nullptr;

namespace {
QString SelectedCell(const TStringGrid *grid, int column) {
    if (!grid || grid->Row() < 1)
        return {};
    return grid->Cells(column, grid->Row());
}
QString SelectedItem(const QListWidget *list) {
    return list && list->currentItem() && list->currentItem()->isSelected() ? list->currentItem()->text()
                                                                            : QString();
}

// What the radio asks of the transport, the captions, the cover and the lists.
OnlinePorts OnlineNeighbours(TForm1 &form) {
    OnlinePorts ports;
    ports.StopPlayback = [&form] {
        form.SB_StopClick();
        return !form.PlayState.IsPlaying;
    };
    ports.ShowCaption = [&form](const QString &artist, const QString &title) {
        form.LB_Artiest->setText(artist);
        form.LB_Titel->setText(title);
    };
    ports.ShowAlbumLine = [&form](const QString &text) {
        if (form.LB_CD)
            form.LB_CD->setText(text);
    };
    ports.ApplyEffects = [](Audio::Handle channel) {
        if (FormEQ)
            FormEQ->CheckAllFX(channel);
    };
    ports.StartHeartbeat = [&form] {
        if (form.Timer1 && !form.Timer1->isActive())
            form.Timer1->start(HeartbeatIntervalMs(Settings ? Settings->TimerResponse : 0));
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
        return form.Player->PlayFromFile(file, title, artist, QString());
    };
    ports.ShowRadioPage = [&form] { form.PageControl1->setCurrentWidget(form.Online().RadioPage); };
    ports.ShownCaptions = [&form] { return ArtistAndTitle{form.LB_Artiest->text(), form.LB_Titel->text()}; };
    ports.PlayerCaptions = [&form] {
        return form.Player ? ArtistAndTitle{form.Player->Captions.Artist, form.Player->Captions.Title}
                           : ArtistAndTitle{"--", "--"};
    };
    ports.SongFile = [&form](int song) {
        return form.Lib.IsPlayableSong(song) ? form.Lib.Songs[song].FullPath() : QString();
    };
    return ports;
}

// What the library asks of the transport, the captions, the tag editor and the radio.
LibraryPorts LibraryNeighbours(TForm1 &form) {
    LibraryPorts ports;
    ports.StopPlayback = [&form] { form.SB_StopClick(); };
    ports.PlayQueueRow = [&form] { form.SG_PlayDblClick(); };
    ports.PlayFile = [&form](const QString &file) { form.PlayFromFile(file); };
    ports.ShowFileName = [&form](const QString &file, int source) {
        form.LB_Filename->setText(file);
        form.LB_Filename->setProperty("Tag", source);
    };
    ports.PauseHeartbeat = [&form] {
        const bool running = form.Timer1->isActive();
        form.Timer1->stop();
        return running;
    };
    ports.ResumeHeartbeat = [&form] { form.Timer1->start(); };
    ports.SetFade = [&form](const auto &numbers) { form.MI_SGALL_SetFadeClick(numbers); };
    ports.RemoveFade = [&form](const auto &numbers) { form.MI_SGALL_RemoveFadeClick(numbers); };
    ports.SongGridWiki = [&form] { form.Online().MI_SGALL_WikiClick(); };
    ports.QueueWiki = [&form] { form.Online().MenuItem81Click(); };
    ports.TagSongs = [&form](const auto &numbers) { form.TagEditor().MI_SGALL_TaggerClick(numbers); };
    ports.TagQueueSongs = [&form](const auto &numbers) { form.TagEditor().MenuItem97Click(numbers); };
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
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    TagEditorPart = new TagEditorWindow(Lib.Songs, Lib.SongCount, this);
    TagEditorPart->SongsChanged = [this] { Lib.SongsChanged = true; };
    // Until the library has its own refresh, the song grid is listed again from its artist.
    TagEditorPart->RefreshLists = [this](bool, bool) { Library().LB_Artist1Click(); };
    TagEditorPart->PlayFile = [this](const QString &file) { PlayFromFile(file); };
    TagEditorPart->StopPlaying = [this] { SB_StopClick(); };
    BuildControls();
    BuildPlaybackControls(Library().SG_Play);
    Player->Sources.SongGridHasRows = [this] { return Library().SG_All->RowCount() > 1; };
    Player->Sources.SongGridDblClick = [this] { Library().SG_AllDblClick(); };
    Player->Sources.RadioList = [this] { return Online().RadioList(); };
    Player->Ports.PlayingRecording = [this] { return Radio.PlayingRecording; };
    Player->Ports.RecordingOn = [this] { return Radio.RecordingOn.load(); };
    Player->Ports.ScheduleGuard = [this] { return Online().EndSchedule(ScheduleCaller::Window); };
    Player->Sources.Recorded = Online().RecordedList();
    Player->Ports.ReloadLyrics = [this] { Online().ReloadLyrics(Player->Captions.Artist, Player->Captions.Title); };
    BuildFrameTrayItems();
    BuildEqualizerButton();
    BuildRemoteControl();
    FormCreate();
    BuildRip(); // after the create handler: the CD pages read the settings it makes
}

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
    LibraryPart = std::make_unique<LibraryWindow>(Lib, QueueData, PlayState, Core, central, LibraryNeighbours(*this));
    LibraryWindow &library = Library();

    auto *transport = new QHBoxLayout;
    VolumeBar = new QSlider(Qt::Horizontal, central);
    VolumeBar->setRange(0, 100);
    ProgressBarSpeed = new QProgressBar(central);
    LB_Artiest = new QLabel(central);
    LB_Titel = new QLabel(central);
    transport->addWidget(library.SB_Shuffle);
    transport->addWidget(library.SB_Repeat);
    transport->addWidget(LB_Artiest, 1);
    transport->addWidget(LB_Titel, 1);
    for (QLabel *&star : Ster) {
        star = new QLabel(QString::fromUtf8("\u2606"), central); // empty star
        transport->addWidget(star);
    }
    transport->addWidget(VolumeBar);
    transport->addWidget(ProgressBarSpeed);
    outer->addLayout(transport);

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
    TB_ThumbSize->setRange(50, 400);
    TB_ThumbSize->setValue(120);
    PageControl1->addTab(TB_ThumbSize, "Albums");
    PageControl1->addTab(new QWidget(PageControl1), "Folders");
    PageControl1->addTab(library.TabSheetPlaylists, "Playlists");
    PageControl1->addTab(new QWidget(PageControl1), "Files");
    OnlineObject = std::make_unique<OnlineWindow>(Radio, PlayState, PageControl1, OnlineNeighbours(*this));
    LB_Filename = Online().LB_Filename;
    PageControl1->addTab(Online().RadioPage, "Radio");
    Splitter3->addWidget(Online().LyricsPane); // the information pane
    PageControl1->setCurrentIndex(0);

    auto *right = Splitter5 = new QSplitter(Qt::Vertical, split);
    PageControl2 = new QTabWidget(right);
    PageControl2->addTab(library.TabSheetBrowser, "Browser");
    PageControl2->addTab(library.SG_Play, "Playing Queue");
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

    QMenu *vuMenu = menuBar()->addMenu("VU");
    MI_VU_at_top = vuMenu->addAction("Spectrum at top");
    MI_VU_at_center = vuMenu->addAction("Spectrum at center");
    MI_VU_at_bottom = vuMenu->addAction("Spectrum at bottom");
    MI_VU_showpeaks = vuMenu->addAction("Show peaks");
    MI_VU_Active4 = vuMenu->addAction("Off");
    for (QAction *item : {MI_VU_at_top, MI_VU_at_center, MI_VU_at_bottom, MI_VU_showpeaks, MI_VU_Active4})
        item->setCheckable(true);
    QMenu *queueMenu = menuBar()->addMenu("Queue");
    queueMenu->addAction(library.Mi_ReShuffle);
    MI_Fullscreen = new QAction("Fullscreen", this);

    // Once the user drags a splitter, its place on screen is the one to keep.
    const std::array<QSplitter *, 4> splitters = {Splitter1, Splitter3, Splitter2, Splitter5};
    for (std::size_t i = 0; i < splitters.size(); ++i)
        connect(splitters[i], &QSplitter::splitterMoved, this, [this, i] { UnmovedSplitterPositions[i] = -1; });

    Timer1 = new QTimer(this);
    statusBar();
    library.WatchArtistCaption(LB_Artiest);
}
