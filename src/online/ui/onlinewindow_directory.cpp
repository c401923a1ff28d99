// The Air grid's filter and the radio-directory tab: a country's station list fetched from
// the directory, stored, shown, filtered, played through the work slot or copied into the
// own stations.
#include "core/debuglog.h"
#include "core/download.h"
#include "core/webfetch.h"
#include "core/settings.h"
#include "core/ui/named.h"
#include "core/ui/showmessage.h"
#include "online/radiocountries.h"
#include "online/radiodirectory.h"
#include "online/radiofileio.h"
#include "online/radiostate.h"
#include "online/stationfiles.h"
#include "online/ui/clicklabel.h"
#include "online/ui/formaddradio.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/stationgrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The chosen text goes into the filter's Country as it stands, so an entry is data as well as a
// caption: rewording one changes what the filter looks for.
const QStringList kAirCountries{"Albania", "Austria", "Belarus", "Belgie", "Bosnia Herzegovina", "Bulgaria",
                                "Croatia", "Czech Republic", "Danmark", "Estonia", "Finland", "France",
                                "Germany", "Greece", "Hungary", "Iceland", "Nederland", "UK", "USA"};
const QStringList kAirGenres{"Blues", "Classical", "Classic Rock", "Disco", "Indie", "Jazz",
                             "Kleinkunst", "Nederlandstalig", "Pop", "Reggae", "Rock", "Schlager",
                             "Vlaamstalig", "60", "70", "80", "90", "00"};
const QStringList kDirectoryGenres{
    "50", "60", "70", "80", "90", "Alternative", "Ambient", "Blues", "Bop", "ChillOut", "Christian",
    "Classical", "Classic Rock", "College", "Comedy", "Country", "Dance", "Disco", "Dutch", "Folk",
    "HipHop", "Hit", "Indie", "Info", "Irish", "Jazz", "Live music", "Local", "Lounge", "Nostalgia",
    "News", "Oldies", "Pop", "Reggae", "Religious ", "RnB", "Rock", "Schlager", "Soul", "Sports",
    "Student", "Techno", "Top 40", "Traditional", "Vlaamstalig", "World music"};
// Zero-based place of "Blues" in kDirectoryGenres: the five decades take 0 to 4, Alternative 5,
// Ambient 6, Blues 7. An entry put in before it preselects another genre unless this number moves
// along.
constexpr int kDirectoryBluesItem = 7;

// A check box that switches its combo box on and off and then runs the filter.
QCheckBox *NewFilterSwitch(QWidget *parent, const QString &caption, QComboBox *combo) {
    auto *box = new QCheckBox(caption, parent);
    // A new check box starts unticked and sends toggled only on a change, so the matching state of
    // the list has to be set by hand.
    combo->setEnabled(false);
    // Qt calls slots in the order they were connected. The builders connect the filter to this
    // signal later, so the list is already switched when the filter runs.
    QObject::connect(box, &QCheckBox::toggled, combo, &QComboBox::setEnabled);
    return box;
}

QComboBox *NewList(QWidget *parent, const QStringList &items, int selected) {
    auto *combo = new QComboBox(parent);
    combo->addItems(items);
    combo->setCurrentIndex(selected);
    return combo;
}

// The small "..." button of a filter panel.
QToolButton *NewPanelToggle(QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setText("...");
    return button;
}
} // namespace

// Panels open at their full height, and close down to the label of their first line.
void OnlineWindow::TogglePanel(QWidget *panel, QWidget *headLabel, int openHeight, int tallFrom) {
    // No flag holds the state; it is read from the maximum height, which setFixedHeight sets along
    // with the minimum. With the callers' 132 and 100, an open panel has 132 >= 100 and closes,
    // while a closed one is about a text line high, stays under 100 and opens. A panel whose
    // height was never fixed counts as open.
    if (panel->maximumHeight() >= tallFrom)
        ClosePanel(panel, headLabel);
    else
        OpenPanel(panel, openHeight);
}

// The lines under the first one are put away, so the closed panel's little height goes to
// the first line instead of being shared out among all of them.
void OnlineWindow::ClosePanel(QWidget *panel, QWidget *headLabel) {
    ShowPanelLines(panel, false);
    // The size hint is known before the first layout pass, so this also works while the tab is
    // still being built, when the label's real height isn't settled yet.
    panel->setFixedHeight(headLabel->sizeHint().height() + 1);
}

void OnlineWindow::OpenPanel(QWidget *panel, int openHeight) {
    ShowPanelLines(panel, true);
    panel->setFixedHeight(openHeight);
}

void OnlineWindow::ShowPanelLines(QWidget *panel, bool shown) {
    // A panel with another kind of layout keeps its lines as they are; just its height changes
    // then.
    auto *grid = qobject_cast<QGridLayout *>(panel->layout());
    if (!grid)
        return;
    for (int i = 0; i < grid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        // Row 0 is left out because it holds the "..." button, without which a closed panel could
        // not be opened again. Spacers and nested layouts give a null widget here.
        if (QWidget *widget = grid->itemAt(i)->widget(); widget && row > 0)
            widget->setVisible(shown);
    }
}

void OnlineWindow::BuildAirFilter(QWidget *tab) {
    Panel7 = Named("Panel7", new QWidget(tab));
    auto *grid = new QGridLayout(Panel7);
    grid->setContentsMargins(0, 0, 0, 0); // closed, the panel shows its first line only
    Label13 = Named("Label13", new QLabel("Filter", Panel7));
    SpeedButton19 = NewPanelToggle(Panel7);
    LB_land = NewList(Panel7, kAirCountries, 0);
    LB_GenreRadio = NewList(Panel7, kAirGenres, 0);
    CB_Land = NewFilterSwitch(Panel7, "Country:", LB_land);
    CB_GenreRadio = NewFilterSwitch(Panel7, "Genre:", LB_GenreRadio);
    Edit1 = Named("Edit1", new QLineEdit(Panel7));
    SpeedButton18 = Named("SpeedButton18", new QToolButton(Panel7));
    SpeedButton18->setText("Filter");
    grid->addWidget(Label13, 0, 0);
    grid->addWidget(SpeedButton19, 0, 2);
    grid->addWidget(CB_Land, 1, 0);
    grid->addWidget(LB_land, 1, 1);
    grid->addWidget(CB_GenreRadio, 2, 0);
    grid->addWidget(LB_GenreRadio, 2, 1);
    grid->addWidget(new QLabel("General Search String:", Panel7), 3, 0);
    grid->addWidget(Edit1, 3, 1);
    grid->addWidget(SpeedButton18, 3, 2);
    // The tab must already have a layout when this is called.
    tab->layout()->addWidget(Panel7);
    // Closing comes after the grid is filled, as ClosePanel hides just the widgets it finds in it.
    // Lines added later would stay visible in the closed panel.
    ClosePanel(Panel7, Label13);
    connect(SpeedButton19, &QToolButton::clicked, this, [this] {
        TogglePanel(Panel7, Label13, 132, 100);
        HidePanelVolume();
    });
    connect(SpeedButton18, &QToolButton::clicked, this, &OnlineWindow::SpeedButton18Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &OnlineWindow::SpeedButton18Click);
    for (QCheckBox *box : {CB_Land, CB_GenreRadio})
        connect(box, &QCheckBox::toggled, this, &OnlineWindow::SpeedButton18Click);
    // Unlike currentIndexChanged, activated comes from a choice by the user, so setting the index
    // in code doesn't run the filter.
    for (QComboBox *combo : {LB_land, LB_GenreRadio})
        connect(combo, &QComboBox::activated, this, &OnlineWindow::SpeedButton18Click);
}

// Builds the rows anew from the station table instead of thinning out what the grid shows, so a
// looser filter brings stations back. Country and genre are filled in just when their box is
// ticked, while the search text is always passed on.
void OnlineWindow::SpeedButton18Click() {
    AirFilter filter;
    if (CB_Land->isChecked())
        filter.Country = LB_land->currentText();
    if (CB_GenreRadio->isChecked())
        filter.Genre = LB_GenreRadio->currentText();
    filter.Search = Edit1->text();
    QVector<StationGridRow> rows;
    // Both ends belong to the range. The slot number n travels with the row, because row and slot
    // drift apart as soon as a station is left out.
    for (int n = kFirstListStation; n <= kLastStationSlot; ++n) {
        const TRadioStation &station = Radio.RadioStations[n];
        // A slot without a name counts as empty and gives no row, whatever the filter says.
        if (!station.Name.isEmpty() && PassesAirFilter(station, filter))
            rows.append({n, station.Name, station.Country, station.Genre});
    }
    FillStationGrid(StringGridRadioAir, rows);
}

QWidget *OnlineWindow::BuildDirectoryTab() {
    // This sets the parent but doesn't insert the page into PageControl4; the finished tab is
    // returned to the caller for that.
    TabSheet1 = Named("TabSheet1", new QWidget(PageControl4));
    auto *layout = new QVBoxLayout(TabSheet1);
    Panel13 = Named("Panel13", new QWidget(TabSheet1));
    auto *grid = new QGridLayout(Panel13);
    grid->setContentsMargins(0, 0, 0, 0);
    Label31 = Named("Label31", new QLabel("Radio directory", Panel13));
    SpeedButton35 = NewPanelToggle(Panel13);
    // The country list must exist before this call: it is not made here but moved into the panel.
    LB_land1->setParent(Panel13);
    // setParent hides a widget, even one that was visible, so it has to be shown again.
    LB_land1->show();
    LB_land1->setMaximumHeight(60);
    CB_Land1 = Named("CB_Land1", new QCheckBox("Country:", Panel13));
    CB_Land1->setChecked(true);
    CB_Land1->setEnabled(false); // the list is always one country's
    LB_GenreRadio1 = NewList(Panel13, kDirectoryGenres, kDirectoryBluesItem);
    CB_GenreRadio1 = NewFilterSwitch(Panel13, "Genre:", LB_GenreRadio1);
    Edit3 = Named("Edit3", new QLineEdit(Panel13));
    SpeedButton34 = Named("SpeedButton34", new QToolButton(Panel13));
    SpeedButton34->setText("Filter");
    SpeedButton9 = Named("SpeedButton9", new QToolButton(Panel13));
    SpeedButton9->setText("@");
    SpeedButton9->setToolTip("Update Radiolisting for chosen country");
    auto *site = new ClickLabel(Panel13);
    site->Clicked = [this] { Label30Click(); };
    Label33 = site;
    // The host name put in by ShowDirectorySite is shown letter by letter, not read as markup.
    Label33->setTextFormat(Qt::PlainText);
    Label33->setCursor(Qt::PointingHandCursor);
    grid->addWidget(Label31, 0, 0);
    grid->addWidget(Label33, 0, 1);
    grid->addWidget(SpeedButton35, 0, 3);
    grid->addWidget(CB_Land1, 1, 0);
    grid->addWidget(LB_land1, 1, 1);
    grid->addWidget(SpeedButton9, 1, 2);
    grid->addWidget(CB_GenreRadio1, 2, 0);
    grid->addWidget(LB_GenreRadio1, 2, 1);
    grid->addWidget(new QLabel("General Search String:", Panel13), 3, 0);
    grid->addWidget(Edit3, 3, 1);
    grid->addWidget(SpeedButton34, 3, 2);
    // This panel starts open, unlike the Air one. The height equals the open height given to
    // TogglePanel, so the first click on "..." closes it.
    Panel13->setFixedHeight(132);
    SG_ListenLive = Named("SG_ListenLive", new TStringGrid(6, TabSheet1));
    SG_ListenLive->Grid()->SetNumberColumn(0);
    // Row 0 of the grid holds these titles, so stations start at row 1 and a row count of 1 means
    // an empty list. The column order is shared with SpeedButton34Click, which writes the cells,
    // and with the double click and the menu item, which read them back by number.
    const char *const titles[6] = {"", "Name", "Country", "Genres", "Weblink", "Streamlink"};
    for (int col = 0; col < 6; ++col)
        SG_ListenLive->SetCells(col, 0, titles[col]);
    SG_ListenLive->setContextMenuPolicy(Qt::CustomContextMenu);
    PM_ListenLive = Named("PM_ListenLive", new QMenu(SG_ListenLive));
    MenuItem120 = PM_ListenLive->addAction("Add Station to online list");
    DirectoryStatus = Named("DirectoryStatus", new QLabel(TabSheet1));
    DirectoryStatus->setTextFormat(Qt::PlainText);
    layout->addWidget(Panel13);
    layout->addWidget(SG_ListenLive, 1);
    layout->addWidget(DirectoryStatus);
    // Comes last because it uses the pointers set above.
    ConnectDirectoryControls();
    return TabSheet1;
}

void OnlineWindow::ConnectDirectoryControls() {
    connect(SpeedButton35, &QToolButton::clicked, this, [this] {
        TogglePanel(Panel13, Label31, 132, 100);
        HidePanelVolume();
    });
    connect(SpeedButton34, &QToolButton::clicked, this, &OnlineWindow::SpeedButton34Click);
    // The false marks an update asked for by the user, which drops a row still waiting to be
    // played.
    connect(SpeedButton9, &QToolButton::clicked, this, [this] { SpeedButton9Click(false); });
    connect(Edit3, &QLineEdit::returnPressed, this, &OnlineWindow::SpeedButton34Click);
    connect(CB_GenreRadio1, &QCheckBox::toggled, this, &OnlineWindow::SpeedButton34Click);
    connect(LB_GenreRadio1, &QComboBox::activated, this, &OnlineWindow::SpeedButton34Click);
    // itemClicked comes from the mouse and not from setCurrentItem, so code that changes the
    // country has to fill the grid itself, as PlayDirectoryRow does.
    connect(LB_land1, &QListWidget::itemClicked, this, &OnlineWindow::SpeedButton34Click);
    connect(SG_ListenLive, &QTableView::doubleClicked, this, &OnlineWindow::SG_ListenLiveDblClick);
    connect(SG_ListenLive, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = SG_ListenLive->indexAt(pos);
        if (!index.isValid())
            return;
        // The model counts without the title row, the grid with it: model row 0 is grid row 1. The
        // row is selected before the menu opens because MenuItem120Click works on the selected
        // row, not on the mouse position.
        SG_ListenLive->SetRow(index.row() + 1);
        PM_ListenLive->popup(SG_ListenLive->viewport()->mapToGlobal(pos));
    });
    connect(MenuItem120, &QAction::triggered, this, &OnlineWindow::MenuItem120Click);
    connect(PageControl4, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl4->widget(index) == TabSheet1)
            TabSheet1Show();
    });
}

void OnlineWindow::ShowDirectorySite() {
    // Just the host is shown, while a click opens the full address. An address without a scheme
    // has no host for QUrl, which leaves the label empty.
    Label33->setText(QUrl(RadioDirectorySite).host());
}

void OnlineWindow::Label30Click() {
    if (!RadioDirectorySite.isEmpty())
        Browse(RadioDirectorySite + "/");
}

void OnlineWindow::TabSheet1Show() {
    // A filled grid is kept when the user comes back to the tab, along with its selection. With
    // the title row alone, either nothing was loaded yet or the filter left nothing, and the fill
    // runs again.
    if (SG_ListenLive->RowCount() <= 1)
        SpeedButton34Click();
}

QString OnlineWindow::DirectoryCountry() const {
    const QListWidgetItem *item = LB_land1->currentItem();
    // An empty country means that no list entry is current.
    return item ? item->text() : QString();
}

QString OnlineWindow::DirectoryFile() const {
    return Settings ? DirectoryStationFile(Settings->RadioDir, RadioDirectorySite, DirectoryCountry()) : QString();
}

void OnlineWindow::SpeedButton34Click() {
    // Emptied first, so the stations of the previous country don't stay on show when one of the
    // returns below is taken.
    SG_ListenLive->SetRowCount(1);
    const QString path = DirectoryFile();
    if (path.isEmpty())
        return;
    if (!QFile::exists(path)) {
        // The fetch runs on its own and this method returns with an empty grid;
        // DirectoryPageArrived calls it again once the list is stored. The true keeps a row that
        // waits to be played.
        SpeedButton9Click(true); // the grid fills once the page is in
        return;
    }
    const std::optional<QByteArray> bytes = ReadRadioFile(path);
    if (!bytes)
        return;
    DirectoryFilter filter;
    if (CB_GenreRadio1->isChecked())
        filter.Genre = LB_GenreRadio1->currentText();
    filter.Search = Edit3->text();
    const QVector<StationEntry> entries = ParseStationEntries(*bytes);
    int row = 0;
    for (const StationEntry &entry : entries) {
        const TRadioStation &s = entry.Station;
        // Same order as the grid's columns 1 to 5, since the filter and the cells below both go by
        // position.
        const QStringList columns{s.Name, s.Country, s.Genre, s.Website, s.StreamUrl};
        if (!PassesDirectoryFilter(columns, filter))
            continue;
        ++row;
        // One more than the stations so far, for the title row: the third station that passes is
        // row 3 and needs a count of 4.
        SG_ListenLive->SetRowCount(row + 1);
        SG_ListenLive->SetCells(0, row, QString::number(entry.Position));
        // The grid is one column ahead of the list, as column 0 holds the number: the name at
        // index 0 goes to column 1, the stream address at index 4 to column 5.
        for (int col = 1; col <= 5; ++col)
            SG_ListenLive->SetCells(col, row, columns.at(col - 1));
        // The number is the entry's own Position, not its place among the filtered rows. When
        // entries 3 and 8 pass, rows 1 and 2 carry 3 and 8.
        SG_ListenLive->SetRowNumber(row, entry.Position);
    }
    SG_ListenLive->resizeColumnsToContents();
}

// Starts the fetch and returns at once: true says that it was started, not that it succeeded. The
// outcome arrives in DirectoryPageArrived.
bool OnlineWindow::SpeedButton9Click(bool fromFill) {
    const QString country = DirectoryCountry();
    const QString url = DirectoryPageAddress(RadioDirectorySite, country);
    const QString path = DirectoryFile();
    if (url.isEmpty() || path.isEmpty()) {
        DebugLogAlways("Radio directory not updated: no valid directory site is set");
        return false;
    }
    // The user asked for a new list here, not for a station, so the finished update must not start
    // playing one.
    if (!fromFill)
        PendingDirectoryRow = 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The page lands in a temporary file, so the stored list stays untouched until the page has
    // been read and checked.
    const QString page = TempDir + "/" + country;
    if (DirectoryFetch) {
        // A second fetch for the same country would write to the same temporary file, so the
        // running one is stopped before its successor is made.
        DirectoryFetch->Cancel();
        // release empties the pointer and deleteLater leaves the deletion to the event loop, so
        // the object isn't destroyed while one of its own calls may still be on the stack.
        DirectoryFetch.release()->deleteLater();
    }
    DirectoryFetch = std::make_unique<WebFetch>(url, page, WebFetch::Judge::Status, kTextDownloadBytes);
    SpeedButton9->setCursor(Qt::BusyCursor);
    SG_ListenLive->setCursor(Qt::BusyCursor);
    // Country and paths are captured as copies, because the user can choose another country before
    // the page is in.
    connect(DirectoryFetch.get(), &WebFetch::Finished, this,
            [this, country, page, path](bool ok) { DirectoryPageArrived(ok, country, page, path); });
    return true;
}

void OnlineWindow::DirectoryPageArrived(bool ok, const QString &country, const QString &page, const QString &path) {
    // Fetched before the release, after which DirectoryFetch is null.
    const QString fetchEnd = DirectoryFetch->EndText();
    DirectoryFetch.release()->deleteLater(); // the sender
    SpeedButton9->unsetCursor();
    SG_ListenLive->unsetCursor();
    std::optional<QByteArray> bytes = ok ? ReadRadioFile(page) : std::nullopt;
    // Removed whether or not it could be read, so no page stays behind in the temporary folder.
    QFile::remove(page);
    // An empty text stands for success. Otherwise it tells a page that came in but can't be read
    // from a fetch that failed, which gives its own reason.
    QString failure = bytes ? QString() : Vertaal(ok ? "cannot be read" : fetchEnd);
    if (bytes) {
        const QStringList lines = SplitTextLines(*bytes);
        const QVector<TRadioStation> stations = ParseDirectoryPage(lines, country);
        // Only a page of the directory replaces the list: anything else keeps the last good one.
        if (!DirectoryPageHasTable(lines)) {
            failure = Vertaal("the page holds no station table");
            // Without the bytes the page counts as not fetched: the grid isn't refilled and the
            // signal below reports false.
            bytes.reset();
        } else if (!ReplaceRadioFile(path, DirectoryStationsText(stations))) {
            ShowMessage("Could not write " + path);
        }
    }
    if (failure.isEmpty()) {
        DirectoryStatus->clear();
    } else {
        DebugLogAlways("Radio directory of " + country + " not updated: " + failure);
        DirectoryStatus->setText(Vertaal("The update of the list failed") + " (" + country + "): " + failure);
    }
    // The grid shows the country chosen now; the list fetched is only shown when it is that one.
    if (bytes && DirectoryCountry() == country && QFile::exists(path)) {
        // The test for the file keeps this from going in a circle: if the list could not be
        // written and no older one exists, SpeedButton34Click would start the fetch again, time
        // after time.
        SpeedButton34Click();
        // Checked against the grid as just filled, where the filter may have left fewer rows: with
        // a count of 5, rows 1 to 4 can be played.
        if (PendingDirectoryRow >= 1 && PendingDirectoryRow < SG_ListenLive->RowCount()) {
            SG_ListenLive->SetRow(PendingDirectoryRow);
            SG_ListenLiveDblClick();
        }
    }
    // Cleared on failure and for another country too, otherwise a later update could suddenly
    // start playing.
    PendingDirectoryRow = 0;
    emit DirectoryPageFetched(bytes.has_value());
}

// The directory station plays through the work slot; its other fields stay as they are.
void OnlineWindow::SG_ListenLiveDblClick() {
    // The row comes from the grid and not from the signal, as this is also called from code right
    // after SetRow.
    const int row = SG_ListenLive->Row();
    if (row < 1 || row >= SG_ListenLive->RowCount())
        return;
    // A reference, so the lines below write straight into the station table, which must be done
    // before PlayRadio is given the slot's number.
    TRadioStation &slot = Radio.RadioStations[kDirectoryStationSlot];
    slot.Name = SG_ListenLive->Cells(1, row);
    slot.Country = SG_ListenLive->Cells(2, row);
    slot.Genre = SG_ListenLive->Cells(3, row);
    slot.Website = SG_ListenLive->Cells(4, row);
    slot.StreamUrl = SG_ListenLive->Cells(5, row);
    PlayRadio(kDirectoryStationSlot);
}

// The selected directory station saved as an own station without showing the window;
// the logo and the title order are what the window holds.
void OnlineWindow::MenuItem120Click() {
    const int row = SG_ListenLive->Row();
    TFormAddRadio *form = AddRadio();
    if (!form || row < 1 || row >= SG_ListenLive->RowCount())
        return;
    // The mode and the five fields must be set before SpeedButton1Click, which is called directly
    // in place of a click by the user.
    form->EditMode = false;
    form->Edit1->setText(SG_ListenLive->Cells(1, row));
    form->Edit2->setText(SG_ListenLive->Cells(2, row));
    form->Edit3->setText(SG_ListenLive->Cells(3, row));
    form->Edit4->setText(SG_ListenLive->Cells(4, row));
    // The stream address of column 5 belongs in Edit7; the match between column and edit number
    // ends at column 4.
    form->Edit7->setText(SG_ListenLive->Cells(5, row));
    form->SpeedButton1Click();
}

// Selects the country, fills its list and plays the given grid row, counted from 1 among the rows
// that pass the current filter. If the list has to be fetched first, the row is remembered and
// DirectoryPageArrived plays it.
void OnlineWindow::PlayDirectoryRow(int row, const QString &country) {
    const QList<QListWidgetItem *> items = LB_land1->findItems(country, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!items.isEmpty() && items.first() != LB_land1->currentItem()) {
        LB_land1->setCurrentItem(items.first());
        SpeedButton34Click();
    } else if (SG_ListenLive->RowCount() <= 1) {
        SpeedButton34Click();
    }
    PageControl4->setCurrentWidget(TabSheet1);
    // Asked after the fill and the change of tab, since either of them can start a fetch.
    if (DirectoryFetchRunning()) {
        PendingDirectoryRow = row; // the country's list is still on its way
        return;
    }
    if (row < 1 || row >= SG_ListenLive->RowCount())
        return;
    SG_ListenLive->SetRow(row);
    SG_ListenLiveDblClick();
}
