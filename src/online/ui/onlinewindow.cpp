// The online object's construction: the radio page with its Air, Presets and Recordings tabs,
// the station menu and the labels of the station that plays; and what a song's start asks
// of the online side.
#include "online/ui/onlinewindow.h"
#include "core/ui/elidedlabel.h"
#include "online/streamconnect.h"
#include "core/webfetch.h"
#include "online/radioplayer.h"
#include "core/ui/named.h"
#include "online/ui/archivepage.h"
#include "online/ui/clicklabel.h"
#include "online/ui/podcastpage.h"

#include "core/debuglog.h"
#include "online/radiocountries.h"
#include "online/radiostate.h"
#include "online/radiostation.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/playstate.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Station names, stream titles and file paths may be of any length: cut, they widen nothing.
QLabel *NewPlainLabel(QWidget *parent, QLabel *label = nullptr) {
    // A caller that needs its own label class passes it in, as the website line does with its
    // ClickLabel. Such a label must already have its parent, because `parent` is used only for the
    // label made here.
    if (!label)
        label = new ElidedLabel(parent);
    label->setTextFormat(Qt::PlainText); // server and station texts are never markup
    return label;
}

TStringGrid *NewStationGrid(QWidget *parent) {
    auto *grid = new TStringGrid(4, parent);
    grid->Grid()->SetNumberColumn(0, StationNumberFromText); // each row's station number
    const char *const titles[4] = {"Nr.", "Name", "Country", "Genres"};
    // Cells are addressed column first, then row, so this fills row 0, the title row.
    for (int col = 0; col < 4; ++col)
        grid->SetCells(col, 0, titles[col]);
    return grid;
}

using Handler = void (OnlineWindow::*)();

// A button of a tab's button row.
struct ButtonEntry {
    const char *Caption, *Hint;
    // A pointer to a member: it tells NewGridTab which field of the window receives the button it
    // makes.
    QToolButton *OnlineWindow::*Button;
    Handler Clicked;
};

// Builds a tab: its row of buttons above its station grid.
QWidget *NewGridTab(OnlineWindow &window, QWidget *parent, std::initializer_list<ButtonEntry> buttons,
                    TStringGrid *&grid) {
    // The new grid goes back through the `grid` reference and the buttons through their member
    // pointers, so a caller may use those fields only after this returns.
    auto *tab = new QWidget(parent);
    auto *layout = new QVBoxLayout(tab);
    auto *row = new QHBoxLayout;
    for (const ButtonEntry &entry : buttons) {
        auto *button = new QToolButton(tab);
        button->setText(entry.Caption);
        button->setToolTip(entry.Hint);
        // The handler is copied into the lambda because `entry` lives only as long as the caller's
        // initializer list, while a click can come at any later time. With the window as context
        // object, the connection ends when the window does.
        QObject::connect(button, &QToolButton::clicked, &window, [&window, clicked = entry.Clicked] {
            (window.*clicked)();
        });
        window.*entry.Button = button;
        row->addWidget(button);
    }
    // The stretch takes the spare width, so the buttons keep together at the start of the row.
    row->addStretch(1);
    grid = NewStationGrid(tab);
    layout->addLayout(row);
    layout->addWidget(grid, 1);
    return tab;
}

// An item of the station menu; no caption is a separator. Without an enabled rule the
// item stays as its handlers leave it.
struct MenuEntry {
    const char *Caption;
    QAction *OnlineWindow::*Item;
    Handler Triggered;
    // Asked each time the menu is about to open, so the answer follows the window's state at that
    // moment.
    std::function<bool(const OnlineWindow &)> Enabled;
};
} // namespace

// The player steps through a station grid as through any list of the window.
class OnlineWindow::StationList : public SourceListPort {
public:
    // The grid is borrowed, not owned: it belongs to its parent widget. The double-click action is
    // handed in because each grid has its own handler in the window.
    StationList(TStringGrid *grid, std::function<void()> dblClick) : Grid(grid), Start(std::move(dblClick)) {}
    int RowCount() const override { return Grid->RowCount(); }
    int CurrentRow() const override { return Grid->Row(); }
    // Row numbers pass through unshifted in both directions, so callers count rows exactly as the
    // grid does.
    void SetCurrentRow(int row) override { Grid->SetRow(row); }
    void DblClick() override { Start(); }
    QString Cell(int col, int row) const override { return Grid->Cells(col, row); }

private:
    TStringGrid *Grid;
    std::function<void()> Start;
};

OnlineWindow::OnlineWindow(RadioState &radio, PlaybackState &playback, QWidget *frame, OnlinePorts ports)
    : Radio(radio), Ports(std::move(ports)), Playback(playback) {
    TimerSchedule = Named("TimerSchedule", new QTimer(this));
    // Made before the connections below, which name it as receiver.
    StreamConnects = new StreamConnect(this);
    BuildRadioPage(frame);
    BuildLyricsMenu(frame);
    BuildArtistInfoPages(frame);
    // The lists copy the grid pointers as they are now, so they can be made only after the pages
    // have been built. Made earlier, they would hold pointers that were not yet set.
    AirList = std::make_unique<StationList>(StringGridRadioAir, [this] { StringGridRadioAirDblClick(); });
    PresetList = std::make_unique<StationList>(StringGridPresets, [this] { StringGridPresetsDblClick(); });
    RecordedRows = std::make_unique<StationList>(StringGridRecorded, [this] { StringGridRecordedDblClick(); });
    // Connected before the Cancel below. Qt calls directly connected slots in the order of
    // connection, so the window hears of the song first and the pending stream connect is dropped
    // after that.
    connect(&Playback, &PlaybackState::SongStarted, this, &OnlineWindow::SongStarted);
    // A song or CD track that starts while a stream still connects is what the user wants now.
    connect(&Playback, &PlaybackState::SongStarted, StreamConnects, &StreamConnect::Cancel);
    connect(&Playback, &PlaybackState::CDTrackStarted, StreamConnects, &StreamConnect::Cancel);
    connect(&Playback, &PlaybackState::PlaybackStopped, this, &OnlineWindow::PlaybackStopped);
    connect(&Playback, &PlaybackState::HeartbeatTicked, this, &OnlineWindow::RadioHeartbeat);
}

// Left to the parent, StreamConnects would be deleted in the QObject base destructor, when this
// class's own members are already gone. Deleting it here also takes it off the list of children,
// so it isn't deleted twice.
OnlineWindow::~OnlineWindow() {
    // The connect workers are joined while the radio state their hook writes into is whole.
    delete StreamConnects;
}

void OnlineWindow::BuildRadioPage(QWidget *frame) {
    RadioPage = Named("RadioPage", new QWidget(frame));
    auto *layout = new QVBoxLayout(RadioPage);
    PageControl4 = Named("PageControl4", new QTabWidget(RadioPage));
    // The radio directory's country box, first country chosen.
    LB_land1 = Named("LB_land1", new QListWidget(RadioPage));
    LB_land1->addItems(RadioDirectoryCountries());
    LB_land1->setCurrentRow(0);
    // The order of the tabs matters: RadioList takes index 0 for Air and index 1 for Presets. A
    // tab put in front of these would make it return the wrong list or none.
    PageControl4->addTab(BuildAirTab(), "Air");
    PageControl4->addTab(BuildPresetsTab(), "Presets");
    Podcasts = new PodcastPage(*this, frame);
    // A second pointer to the podcast page's own grid, so it can be set only once the page exists.
    SG_Podcast = Podcasts->SG_Podcast;
    Archive = new ArchivePage(*this, frame);
    BuildRecordedTab();
    // Index 3 is the fourth place. Tabs already at 3 or beyond move one to the right; if there are
    // fewer than three tabs, Qt appends this one at the end.
    PageControl4->insertTab(3, BuildDirectoryTab(), "Radio directory");
    layout->addWidget(PageControl4);
    BuildRadioMenu();
    // Comes after the tab control was added to the layout: the play controls append their pane to
    // that same layout and so end up below the tabs.
    BuildRadioPlayControls();
    ConnectRadioControls();
}

QWidget *OnlineWindow::BuildAirTab() {
    QWidget *air = NewGridTab(*this, PageControl4,
                              {{"Update", "Update Internet Radiostations", &OnlineWindow::SB_RadioUpdate,
                                &OnlineWindow::SB_RadioUpdateClick},
                               {"Preset", "Add to Presets", &OnlineWindow::SB_Presets, &OnlineWindow::SB_PresetsClick},
                               {"Add", "Add Radiostream", &OnlineWindow::SB_RadioAdd, &OnlineWindow::SB_RadioAddClick}},
                              StringGridRadioAir);
    // Named as the members are, so the user's clicks in tests find them.
    Named("SB_RadioUpdate", SB_RadioUpdate);
    Named("SB_Presets", SB_Presets);
    Named("SB_RadioAdd", SB_RadioAdd);
    Named("StringGridRadioAir", StringGridRadioAir);
    // Without this policy the grid doesn't emit customContextMenuRequested, the signal
    // ConnectRadioControls uses to handle a right click.
    StringGridRadioAir->setContextMenuPolicy(Qt::CustomContextMenu);
    BuildAirFilter(air);
    return air;
}

QWidget *OnlineWindow::BuildPresetsTab() {
    QWidget *presets =
        NewGridTab(*this, PageControl4,
                   {{"Delete", "Delete Preset", &OnlineWindow::SB_DeletePreset, &OnlineWindow::SB_DeletePresetClick},
                    {"Up", "Move Up", &OnlineWindow::SpeedButton20, &OnlineWindow::SpeedButton20Click},
                    {"Down", "Move Down", &OnlineWindow::SpeedButton21, &OnlineWindow::SpeedButton21Click}},
                   StringGridPresets);
    Named("SB_DeletePreset", SB_DeletePreset);
    Named("SpeedButton20", SpeedButton20);
    Named("SpeedButton21", SpeedButton21);
    Named("StringGridPresets", StringGridPresets);
    return presets;
}

void OnlineWindow::BuildRadioMenu() {
    // The table sets the order of the items. Adding to presets, adding a station and updating use
    // the same handlers as the Air tab's buttons, so a change to one of those handlers changes
    // both.
    const MenuEntry entries[] = {
        {"Add Station to Presets", &OnlineWindow::MI_AddToPresets, &OnlineWindow::SB_PresetsClick, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {"Add New Radiostation", &OnlineWindow::MI_RadioAdd, &OnlineWindow::SB_RadioAddClick, nullptr},
        {"Edit Radiostation", &OnlineWindow::MenuItem47, &OnlineWindow::MenuItem47Click, nullptr},
        {"Remove Radiostation", &OnlineWindow::MenuItem48, &OnlineWindow::MenuItem48Click, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        // Enabled once a station plays (the play routine switches it on).
        {"Record from Radiostation", &OnlineWindow::MI_RecordFromRadio, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {"Update Radio Listing (Internet update)", &OnlineWindow::MI_UpdateRadio,
         &OnlineWindow::SB_RadioUpdateClick, nullptr},
    };
    PM_Radio = Named("PM_Radio", new QMenu(RadioPage));
    std::vector<std::pair<QAction *, std::function<bool(const OnlineWindow &)>>> rules;
    for (const MenuEntry &entry : entries) {
        // Must come first: a separator's entry has a null member pointer as well, and using that
        // below would be undefined behaviour.
        if (!entry.Caption) {
            PM_Radio->addSeparator();
            continue;
        }
        QAction *item = PM_Radio->addAction(entry.Caption);
        this->*entry.Item = item;
        // An item without a handler is still created and stored in its field, but gets no
        // connection here.
        if (entry.Triggered)
            connect(item, &QAction::triggered, this, [this, handler = entry.Triggered] { (this->*handler)(); });
        if (entry.Enabled)
            rules.emplace_back(item, entry.Enabled);
    }
    if (!rules.empty())
        connect(PM_Radio, &QMenu::aboutToShow, this, [this, rules] {
            // `rules` is captured by value, since the local vector is gone long before the menu
            // opens.
            for (const auto &[item, enabled] : rules)
                item->setEnabled(enabled(*this));
        });
}

void OnlineWindow::BuildRadioPlayControls() {
    auto *pane = new QWidget(RadioPage);
    auto *layout = new QVBoxLayout(pane);
    LB_RadioNaam = Named("LB_RadioNaam", NewPlainLabel(pane));
    auto *website = new ClickLabel(pane);
    website->Clicked = [this] { LB_RadioWebsiteClick(); };
    LB_RadioWebsite = Named("LB_RadioWebsite", NewPlainLabel(pane, website));
    LB_RadioWebsite->setCursor(Qt::PointingHandCursor);
    Label18 = Named("Label18", NewPlainLabel(pane));
    LabelProgram = Named("LabelProgram", NewPlainLabel(pane));
    LabelBitrate = Named("LabelBitrate", NewPlainLabel(pane));
    LB_Filename = Named("LB_Filename", NewPlainLabel(pane));
    for (QLabel *label :
         {LB_RadioNaam, LB_RadioWebsite, Label18, LabelProgram, LabelBitrate, LB_Filename})
        layout->addWidget(label);
    RadioPage->layout()->addWidget(pane);
    BuildRecordControls(pane);
    // A new pixmap has undefined content until it is filled, so a plain dark square stands in as
    // the first picture.
    Image15 = QPixmap(96, 96);
    Image15.fill(QColor(0x30, 0x30, 0x40));
    RadioReconnectTimer = Named("RadioReconnectTimer", new QTimer(this));
    // Each start gives one attempt; the handler below starts the timer again itself when it has to
    // wait longer.
    RadioReconnectTimer->setSingleShot(true);
    connect(RadioReconnectTimer, &QTimer::timeout, this, [this] {
        if (PlayRoutineRunning()) {
            RadioReconnectTimer->start(kRadioReconnectDelayMs); // a play routine waits: so does the reconnect
            return;
        }
        // Checked again when the timer fires, because the state can change during the delay. If
        // another source plays by then, or the connection is no longer marked as lost, the attempt
        // is dropped without a new start.
        if (Playback.Stream == kStreamRadio && Radio.RadioConnectionLost)
            PlayRadioStation(Radio.CurrentStation, true);
    });
}

void OnlineWindow::ConnectRadioControls() {
    // The lambdas drop the model index these signals carry. That lets the double-click methods
    // take no arguments, so the StationList objects can call the same ones.
    connect(StringGridRadioAir, &QTableView::clicked, this, [this] { StringGridRadioAirClick(); });
    connect(StringGridRadioAir, &QTableView::doubleClicked, this, [this] { StringGridRadioAirDblClick(); });
    connect(StringGridPresets, &QTableView::clicked, this, [this] { StringGridPresetsClick(); });
    connect(StringGridPresets, &QTableView::doubleClicked, this, [this] { StringGridPresetsDblClick(); });
    // For a table view, Qt gives this position in coordinates of the viewport, not of the whole
    // widget with its headers.
    connect(StringGridRadioAir, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { StringGridRadioAirMouseDown(pos); });
}

// The window keeps ownership. Unlike RadioList, the answer doesn't depend on which tab is open.
SourceListPort *OnlineWindow::RecordedList() {
    return RecordedRows.get();
}

SourceListPort *OnlineWindow::RadioList() {
    if (PageControl4->currentIndex() == 0)
        return AirList.get();
    if (PageControl4->currentIndex() == 1)
        return PresetList.get();
    // Any other tab, such as the radio directory, has no station list here, so callers must be
    // ready for null.
    return nullptr;
}

void OnlineWindow::SongStarted(int song) {
    // Stored before the port is checked, so the song number is kept even when there are no
    // captions to look up.
    LyricsSong = song;
    if (!Ports.PlayerCaptions)
        return;
    const ArtistAndTitle captions = Ports.PlayerCaptions();
    StartArtistInfo(captions.Artist);
    ReloadLyrics(captions.Artist, captions.Title);
    // isHidden tells only whether the panel itself was hidden. A panel on a page that isn't
    // showing still counts as open, and its tracks are asked for.
    if (!PanelLastFM->isHidden() && SB_LastFM->isEnabled())
        AskTopTracks(captions.Artist); // the window shows the new captions only after the start
}

QString OnlineWindow::Vertaal(const QString &text) const {
    // Without a translator the text comes back unchanged, so callers need no check of their own.
    return Ports.Translate ? Ports.Translate(text) : text;
}

void OnlineWindow::Browse(const QString &url) const {
    // Without the port the request is silently ignored.
    if (Ports.BrowseTo)
        Ports.BrowseTo(url);
}

void OnlineWindow::SpeedButton33Click() {
    // Archive is set while the radio page is built, so this must not be called before then.
    Archive->SpeedButton33Click();
}

#include "moc_onlinewindow.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
