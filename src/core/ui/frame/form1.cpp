#include "core/ui/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "remote/ui/remotewindow.h"
#include "rip/ui/ripwindow.h"
#include "core/corestate.h"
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
        form.Playback().SB_StopClick();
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
        if (!form.Playback().Timer1->isActive())
            form.Playback().Timer1->start(HeartbeatIntervalMs(Settings ? Settings->TimerResponse : 0));
    };
    // The cover art shows the logo in place of a song's cover.
    ports.ShowStationPicture = [&form](const QPixmap &picture) { emit form.Covers.StationPictureShown(picture); };
    ports.BrowseTo = [](const QString &url) { TForm1::BrowseTo(url); };
    ports.FetchFile = [](const QString &url, const QString &file) { return TForm1::DownloadFile(url, file); };
    ports.QueueArtist = [&form] { return SelectedCell(form.SG_Play, 1); };
    ports.SongGridArtist = [&form] { return SelectedCell(form.SG_All, 1); };
    ports.ArtistListArtist = [&form] { return SelectedItem(form.LB_Artist1); };
    ports.Translate = [&form](const QString &text) { return form.Vertaal(text); };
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
    TaggerEntries.TagSongs = [this](const auto &numbers) { TagEditor().MI_SGALL_TaggerClick(numbers); };
    TaggerEntries.TagQueueSongs = [this](const auto &numbers) { TagEditor().MenuItem97Click(numbers); };
    TaggerEntries.RenameSong = [this](std::optional<int> song, int &selected) {
        TagEditor().MI_SGALL_RenameClick(song, selected);
    };
    TaggerEntries.RenameQueueSong = [this](std::optional<int> song, int &selected) {
        TagEditor().MenuItem69Click(song, selected);
    };
    BuildControls();
    BuildFrameTrayItems();
    BuildRemoteControl();
    FormCreate();
    BuildRip(); // after the create handler: the CD pages read the settings it makes
}

TForm1::~TForm1() = default;

// Lays out the main window's controls. Their behaviour is added by the subsystems.
void TForm1::BuildControls()
{
    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    BuildPlayback();

    auto *transport = new QHBoxLayout;
    SB_Shuffle = new QToolButton(central);
    SB_Shuffle->setText("Shuffle");
    SB_Shuffle->setToolTip("SHUFFLE: Off");
    SB_Repeat = new QToolButton(central);
    SB_Repeat->setText("Repeat");
    transport->addWidget(SB_Shuffle);
    transport->addWidget(SB_Repeat);
    transport->addWidget(Playback().LB_Titel, 1);
    for (QLabel *&star : Ster) {
        star = new QLabel(QString::fromUtf8("\u2606"), central); // empty star
        transport->addWidget(star);
    }
    transport->addWidget(Playback().ProgressBarSpeed);
    transport->addWidget(Playback().Panel_VU);
    outer->addLayout(transport);

    Splitter3 = new QSplitter(Qt::Horizontal, central);
    auto *split = Splitter1 = new QSplitter(Qt::Horizontal, Splitter3);
    new QWidget(Splitter3); // the information pane
    PageControl1 = new QTabWidget(split);
    TabSheetArtists = new QWidget(PageControl1);
    auto *artistLayout = new QVBoxLayout(TabSheetArtists);
    Splitter2 = new QSplitter(Qt::Vertical, TabSheetArtists);
    LB_Artist1 = new QListWidget(Splitter2);
    LB_Albums1 = new QListWidget(Splitter2);
    artistLayout->addWidget(Splitter2);
    PageControl1->addTab(TabSheetArtists, "Artists");
    TB_ThumbSize = new QSlider(Qt::Horizontal, PageControl1);
    TB_ThumbSize->setRange(50, 400);
    TB_ThumbSize->setValue(120);
    PageControl1->addTab(TB_ThumbSize, "Albums");
    PageControl1->addTab(new QWidget(PageControl1), "Folders");
    LB_Playlist = new QListWidget(PageControl1);
    PageControl1->addTab(LB_Playlist, "Playlists");
    PageControl1->addTab(new QWidget(PageControl1), "Files");
    OnlineObject = std::make_unique<OnlineWindow>(Radio, PlayState, PageControl1, OnlineNeighbours(*this));
    LB_Filename = Online().LB_Filename;
    PageControl1->addTab(Online().RadioPage, "Radio");
    PageControl1->setCurrentIndex(0);

    auto *right = Splitter5 = new QSplitter(Qt::Vertical, split);
    SG_All = new TStringGrid(7, right);
    SG_All->Grid()->SetNumberColumn(0); // each row's song number
    PageControl2 = new QTabWidget(right);
    SG_Play = new TStringGrid(7, PageControl2);
    SG_Play->Grid()->SetNumberColumn(6);
    PageControl2->addTab(SG_Play, "Playing Queue");
    BuildArtwork();
    PageControl2->addTab(Artwork().ImageCDCover, "Cover");
    outer->addWidget(Splitter3, 1);

    auto *bottom = new QHBoxLayout;
    CB_Library = new QComboBox(central);
    CB_Library->addItems({"Default", "Check out"});
    connect(CB_Library, &QComboBox::currentIndexChanged, this, [this] { CB_LibraryChange(); });
    connect(CB_Library, &QComboBox::activated, this, [this] { CB_LibrarySelect(); });
    CB_Genre = new QComboBox(central);
    bottom->addWidget(CB_Library);
    bottom->addWidget(CB_Genre);
    bottom->addStretch(1);
    outer->addLayout(bottom);
    setCentralWidget(central);

    menuBar()->addMenu(Playback().PopupMenu2);
    QMenu *queueMenu = menuBar()->addMenu("Queue");
    Mi_ReShuffle = queueMenu->addAction("Reshuffle");
    Mi_ReShuffle->setEnabled(false);
    MI_Fullscreen = new QAction("Fullscreen", this);

    // Once the user drags a splitter, its place on screen is the one to keep.
    const std::array<QSplitter *, 4> splitters = {Splitter1, Splitter3, Splitter2, Splitter5};
    for (std::size_t i = 0; i < splitters.size(); ++i)
        connect(splitters[i], &QSplitter::splitterMoved, this, [this, i] { UnmovedSplitterPositions[i] = -1; });

    statusBar();
    BuildQueueControls();
    BuildBrowseControls();
}
