// The radio page: the Air and Presets grids, the station-list update, the presets and the
// removal of own stations.
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/showmessage.h"
#include "online/onlinestate.h"
#include "online/radiofileio.h"
#include "online/schedulefile.h"
#include "online/stationfiles.h"
#include "online/ui/formplanrecording.h"
#include "online/ui/stationgrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Row 0 of a grid holds the column titles, so stations begin at row 1. That is why the row loops
// below leave row 0 out.
TStringGrid *NewStationGrid(QWidget *parent) {
    auto *grid = new TStringGrid(4, parent);
    grid->Grid()->SetNumberColumn(0, StationNumberFromText); // each row's station number
    const char *const titles[4] = {"Nr.", "Name", "Country", "Genres"};
    for (int col = 0; col < 4; ++col)
        grid->SetCells(col, 0, titles[col]);
    return grid;
}

QToolButton *NewButton(QWidget *parent, const QString &caption, const QString &hint) {
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

bool FetchStationList(const QString &url, const QString &target) { return TForm1::DownloadFile(url, target); }

// A station file that could not be written is shown, so a full disk never looks like a
// saved change.
void WriteOrTell(const QString &path, const QByteArray &bytes) {
    // The folder may not exist yet when something is saved for the first time; without it the
    // write would fail. mkpath leaves an existing folder alone.
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!ReplaceRadioFile(path, bytes))
        ShowMessage("Could not write " + path);
}
} // namespace

// Qt's parent links own the widgets made here, so nothing is deleted by hand. Where a command has
// both a button and a menu item, the two lead to the same handler, so a change to the handler
// covers both.
QWidget *TForm1::BuildRadioPage(QWidget *parent) {
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    PageControl4 = new QTabWidget(page);

    auto *air = new QWidget(PageControl4);
    auto *airLayout = new QVBoxLayout(air);
    auto *airButtons = new QHBoxLayout;
    SB_RadioUpdate = NewButton(air, "Update", "Update Internet Radiostations");
    SB_Presets = NewButton(air, "Preset", "Add to Presets");
    SB_RadioAdd = NewButton(air, "Add", "Add Radiostream");
    for (QToolButton *button : {SB_RadioUpdate, SB_Presets, SB_RadioAdd})
        airButtons->addWidget(button);
    airButtons->addStretch(1);
    StringGridRadioAir = NewStationGrid(air);
    // With this policy the grid emits customContextMenuRequested instead of handling the right
    // click itself. The last connect of this method depends on it to open PM_Radio.
    StringGridRadioAir->setContextMenuPolicy(Qt::CustomContextMenu);
    airLayout->addLayout(airButtons);
    airLayout->addWidget(StringGridRadioAir, 1);
    PageControl4->addTab(air, "Air");

    auto *presets = new QWidget(PageControl4);
    auto *presetLayout = new QVBoxLayout(presets);
    auto *presetButtons = new QHBoxLayout;
    SB_DeletePreset = NewButton(presets, "Delete", "Delete Preset");
    SpeedButton20 = NewButton(presets, "Up", "Move Up");
    SpeedButton21 = NewButton(presets, "Down", "Move Down");
    for (QToolButton *button : {SB_DeletePreset, SpeedButton20, SpeedButton21})
        presetButtons->addWidget(button);
    presetButtons->addStretch(1);
    StringGridPresets = NewStationGrid(presets);
    presetLayout->addLayout(presetButtons);
    presetLayout->addWidget(StringGridPresets, 1);
    PageControl4->addTab(presets, "Presets");

    SG_Podcast = new TStringGrid(2, PageControl4);
    SG_Podcast->SetCells(0, 0, "Podcast Name");
    SG_Podcast->SetCells(1, 0, "Podcast URL");
    PageControl4->addTab(SG_Podcast, "Podcasts");
    layout->addWidget(PageControl4);

    // The menu hangs on the form and not on the page, because it is opened by position in
    // StringGridRadioAirMouseDown and is in no layout.
    PM_Radio = new QMenu(this);
    MI_AddToPresets = PM_Radio->addAction("Add Station to Presets");
    PM_Radio->addSeparator();
    MI_RadioAdd = PM_Radio->addAction("Add New Radiostation");
    MenuItem47 = PM_Radio->addAction("Edit Radiostation");
    MenuItem48 = PM_Radio->addAction("Remove Radiostation");
    PM_Radio->addSeparator();
    MI_RecordFromRadio = PM_Radio->addAction("Record from Radiostation");
    PM_Radio->addSeparator();
    MI_UpdateRadio = PM_Radio->addAction("Update Radio Listing (Internet update)");

    connect(SB_RadioUpdate, &QToolButton::clicked, this, [this] { SB_RadioUpdateClick(); });
    connect(MI_UpdateRadio, &QAction::triggered, this, [this] { SB_RadioUpdateClick(); });
    connect(SB_Presets, &QToolButton::clicked, this, [this] { SB_PresetsClick(); });
    connect(MI_AddToPresets, &QAction::triggered, this, [this] { SB_PresetsClick(); });
    connect(SB_RadioAdd, &QToolButton::clicked, this, [this] { SB_RadioAddClick(); });
    connect(MI_RadioAdd, &QAction::triggered, this, [this] { SB_RadioAddClick(); });
    connect(MenuItem47, &QAction::triggered, this, [this] { MenuItem47Click(); });
    connect(MenuItem48, &QAction::triggered, this, [this] { MenuItem48Click(); });
    connect(SB_DeletePreset, &QToolButton::clicked, this, [this] { SB_DeletePresetClick(); });
    connect(SpeedButton20, &QToolButton::clicked, this, [this] { SpeedButton20Click(); });
    connect(SpeedButton21, &QToolButton::clicked, this, [this] { SpeedButton21Click(); });
    connect(StringGridRadioAir, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { StringGridRadioAirMouseDown(pos); });
    return page;
}

void TForm1::SB_RadioUpdateClick() {
    UpdateStationList();
}

// True means that the new list is installed and the Air grid refilled. Each failure returns before
// the grid is touched.
bool TForm1::UpdateStationList() {
    const QString url = StationListAddress(ProductSite);
    if (url.isEmpty()) {
        DebugLogAlways("Station list not updated: no valid product site is set");
        return false;
    }
    // The folder has to exist before the download, because the temporary file is written into it
    // as well.
    QDir().mkpath(Settings->RadioDir);
    // Folder and name are simply joined, so RadioDir must end with a separator for the file to
    // land inside the folder.
    const QString listPath = Settings->RadioDir + "radio.lst";
    // Fetched beside the list and checked before it replaces it, so a failed or bad
    // answer leaves the list, the table and the grid as they were.
    const QString downloaded = listPath + ".download";
    if (!FetchStationList(url, downloaded)) {
        // A broken download can leave part of a file behind. Removing a file that isn't there does
        // no harm.
        QFile::remove(downloaded);
        return false;
    }
    // The result is a description of the problem; an empty text means the list was accepted.
    const QString problem = InstallDownloadedStationList(downloaded, listPath);
    if (!problem.isEmpty()) {
        DebugLogAlways("Station list not updated: " + problem);
        return false;
    }
    // The pointer is tested first because the update can also be started from the page when there
    // is no splash window. The text changes only if a file with own stations exists.
    if (FormSplash && QFile::exists(Settings->RadioDir + "radio.prs"))
        FormSplash->Label1->setText(Vertaal("Loading online radio listing") + " ...");
    // The table is read again from the folder, not from the downloaded bytes, so the grid shows
    // what is on disk after the install.
    FillStationGrid(StringGridRadioAir, LoadStationTable(Settings->RadioDir));
    return true;
}

void TForm1::RadioStationsOpslaan() {
    QDir().mkpath(Settings->RadioDir);
    if (!SaveOwnStations(Settings->RadioDir + "radio.prs"))
        ShowMessage("Could not write " + Settings->RadioDir + "radio.prs");
}

// Only the station numbers are saved, in the order of the rows. Presets showing stations 12 and 5
// give the numbers "12", "5"; moving the second one up gives "5", "12". Name, country and genres
// are not passed on.
void TForm1::SavePresets() {
    QStringList numbers;
    for (int row = 1; row < StringGridPresets->RowCount(); ++row)
        numbers << StringGridPresets->Cells(0, row);
    WriteOrTell(Settings->RadioDir + "presets", PresetsText(numbers));
}

// Copies the selected Air row to the end of the presets and saves them. The station number decides
// what counts as a duplicate, so two stations with the same name can both be presets.
void TForm1::SB_PresetsClick() {
    const int airRow = StringGridRadioAir->Row();
    if (airRow < 1 || airRow >= StringGridRadioAir->RowCount())
        return;
    const QString number = StringGridRadioAir->Cells(0, airRow);
    for (int row = 1; row < StringGridPresets->RowCount(); ++row)
        if (StringGridPresets->Cells(0, row) == number) {
            ShowMessage(Vertaal("Radiostation already in presets"));
            return;
        }
    // RowCount includes the title row, so the old count is the index of the new last row: with
    // three presets it is 4, and the new preset goes into row 4.
    const int row = StringGridPresets->RowCount();
    StringGridPresets->SetRowCount(row + 1);
    for (int col = 0; col < 4; ++col)
        StringGridPresets->SetCells(col, row, StringGridRadioAir->Cells(col, airRow));
    StringGridPresets->resizeColumnsToContents();
    ShowMessage(Vertaal("Added to presets") + ": " + StringGridRadioAir->Cells(1, airRow));
    SavePresets();
}

void TForm1::SB_DeletePresetClick() {
    const int row = StringGridPresets->Row();
    if (row < 1 || row >= StringGridPresets->RowCount())
        return;
    DeleteGridRow(StringGridPresets, row);
    SavePresets();
}

// Swaps the selected preset with the one above it. Row 1 can't move, since row 0 holds the titles.
// The selection goes along, so repeated clicks keep moving the same preset.
void TForm1::SpeedButton20Click() {
    if (StringGridPresets->RowCount() < 2)
        return;
    const int row = StringGridPresets->Row();
    if (row >= 2) {
        ExchangeGridRows(StringGridPresets, row, row - 1);
        StringGridPresets->SetRow(row - 1);
    }
    SavePresets();
}

void TForm1::SpeedButton21Click() {
    if (StringGridPresets->RowCount() < 2)
        return;
    const int row = StringGridPresets->Row();
    // The last preset has no row below to swap with. With three presets RowCount is 4, so rows 1
    // and 2 can move down and row 3 stays.
    if (row >= 1 && row < StringGridPresets->RowCount() - 1) {
        ExchangeGridRows(StringGridPresets, row, row + 1);
        StringGridPresets->SetRow(row + 1);
    }
    SavePresets();
}

void TForm1::MenuItem47Click() {
    // A row without a station number counts as kFirstOwnStation here and so passes the check
    // below.
    const int station =
        GridStationNumber(StringGridRadioAir, StringGridRadioAir->Row()).value_or(kFirstOwnStation);
    if (station < kFirstOwnStation) {
        FormShowMyDialog->ShowWith(Vertaal("Edit radiostation"),
                                   Vertaal("Only added Radiostation can be edited"), "", "", Vertaal("OK"),
                                   "", false);
        return;
    }
    NotBuiltYet("station edit window");
}

// Removes an own station and carries the new numbering through the Air grid, the presets and the
// planned recordings, then saves them. The user's refusal message or a failed RemoveOwnStation
// ends it before any grid or file is changed here.
void TForm1::MenuItem48Click() {
    const int airRow = StringGridRadioAir->Row();
    // Unlike in the edit command, a row without a number counts as 0, so it is not taken for an
    // own station.
    const int station = GridStationNumber(StringGridRadioAir, airRow).value_or(0);
    if (station < kFirstOwnStation) {
        FormShowMyDialog->ShowWith(Vertaal("WARNING"), "", Vertaal("Only added radiostations can de deleted"),
                                   "", Vertaal("OK"), "", false);
        return;
    }
    if (!RemoveOwnStation(station))
        return;

    // Own stations are numbered by position, so every reference to a later one moves
    // down with it; references to the removed station go.
    auto renumber = [station](TStringGrid *grid) {
        // Runs from the bottom up because deleting a row moves the later ones up. If rows 3 and 4
        // both had to go, a loop running down would delete row 3, find the old row 4 in its place
        // and step past it.
        for (int row = grid->RowCount() - 1; row >= 1; --row) {
            std::optional<int> n = grid->RowNumber(row);
            if (!n)
                continue;
            std::optional<int> after = NumberAfterOwnStationRemoved(*n, station);
            if (!after)
                DeleteGridRow(grid, row);
            else if (*after != *n)
                grid->SetCells(0, row, QString::number(*after));
        }
    };
    // Must come before the renumbering. That would already delete this row by its number, and
    // airRow would then point at the station after it.
    DeleteGridRow(StringGridRadioAir, airRow);
    renumber(StringGridRadioAir);
    renumber(StringGridPresets);
    SavePresets();

    TStringGrid *plan = FormPlanRecording->StringGrid1;
    // Counted before the renumbering, which can delete jobs. A plan that loses its last job still
    // gets its file rewritten, while a plan that was empty already leaves the file alone.
    const int jobsBefore = plan->RowCount() - 1;
    renumber(plan);
    Plannedrecordings = plan->RowCount() - 1;
    if (jobsBefore > 0) {
        QVector<QStringList> jobs;
        for (int row = 1; row < plan->RowCount(); ++row) {
            // The fields of a line in the file are picked through kPlanColumnOfField, so their
            // order is set by that table and not by the order of the grid's columns.
            QStringList fields;
            for (int column : kPlanColumnOfField)
                fields << plan->Cells(column, row);
            jobs.append(fields);
        }
        WriteOrTell(Settings->RadioDir + "schedule", ScheduleText(jobs));
    }
    RadioStationsOpslaan();
}

void TForm1::SB_RadioAddClick() {
    NotBuiltYet("add-station window");
}

void TForm1::StringGridRadioAirMouseDown(const QPoint &pos) {
    const QModelIndex index = StringGridRadioAir->indexAt(pos);
    if (!index.isValid())
        return;
    // The model counts stations from 0 and the grid counts the title row too, so model row 0 is
    // grid row 1. The row is selected before the menu opens because the menu's commands work on
    // the selected row.
    StringGridRadioAir->SetRow(index.row() + 1);
    PM_Radio->popup(StringGridRadioAir->viewport()->mapToGlobal(pos));
}
