#include "core/ui/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "remote/ui/remotewindow.h"
#include "rip/ui/ripwindow.h"
#include "core/corestate.h"
#include "online/radiocountries.h"
#include "tageditor/ui/tageditorwindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QMenuBar>
#include <QStatusBar>
#include <QVBoxLayout>

TForm1 *Form1 = nullptr;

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
    BuildPlaybackControls();
    BuildFrameTrayItems();
    BuildEqualizerButton();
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

    auto *transport = new QHBoxLayout;
    SB_Shuffle = new QToolButton(central);
    SB_Shuffle->setText("Shuffle");
    SB_Shuffle->setToolTip("SHUFFLE: Off");
    SB_Repeat = new QToolButton(central);
    SB_Repeat->setText("Repeat");
    VolumeBar = new QSlider(Qt::Horizontal, central);
    VolumeBar->setRange(0, 100);
    ProgressBarSpeed = new QProgressBar(central);
    LB_Artiest = new QLabel(central);
    LB_Titel = new QLabel(central);
    transport->addWidget(SB_Shuffle);
    transport->addWidget(SB_Repeat);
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
    QWidget *radioPage = BuildRadioPage(PageControl1);
    BuildRadioPlayControls(radioPage);
    // The radio-directory list's country box, first country chosen; the directory's list and
    // page come with the directory.
    LB_land1 = new QListWidget(radioPage);
    LB_land1->addItems(RadioDirectoryCountries());
    LB_land1->setCurrentRow(0);
    LB_land1->hide();
    PageControl1->addTab(radioPage, "Radio");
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

    QMenu *vuMenu = menuBar()->addMenu("VU");
    MI_VU_at_top = vuMenu->addAction("Spectrum at top");
    MI_VU_at_center = vuMenu->addAction("Spectrum at center");
    MI_VU_at_bottom = vuMenu->addAction("Spectrum at bottom");
    MI_VU_showpeaks = vuMenu->addAction("Show peaks");
    MI_VU_Active4 = vuMenu->addAction("Off");
    for (QAction *item : {MI_VU_at_top, MI_VU_at_center, MI_VU_at_bottom, MI_VU_showpeaks, MI_VU_Active4})
        item->setCheckable(true);
    QMenu *queueMenu = menuBar()->addMenu("Queue");
    Mi_ReShuffle = queueMenu->addAction("Reshuffle");
    Mi_ReShuffle->setEnabled(false);
    MI_Fullscreen = new QAction("Fullscreen", this);
    PM_Songtext = new QMenu("Songtext", this);
    PM_Songtext->addAction("Edit");
    PM_Songtext->addAction("Save");
    PM_Songtext->addAction("Delete");
    MenuItem96 = PM_Songtext->addMenu("Reload Songtext from");

    // Once the user drags a splitter, its place on screen is the one to keep.
    const std::array<QSplitter *, 4> splitters = {Splitter1, Splitter3, Splitter2, Splitter5};
    for (std::size_t i = 0; i < splitters.size(); ++i)
        connect(splitters[i], &QSplitter::splitterMoved, this, [this, i] { UnmovedSplitterPositions[i] = -1; });

    Timer1 = new QTimer(this);
    TimerSchedule = new QTimer(this);
    statusBar();
    BuildQueueControls();
    BuildBrowseControls();
}
