// The radio page: the Air and Presets grids, the station-list update, the presets and the
// removal of own stations.
#include "core/debuglog.h"
#include "core/schedulepath.h"
#include "core/download.h"
#include "core/webfetch.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/showmessage.h"
#include "playback/playbackstate.h"
#include "online/radiostate.h"
#include "online/radiofileio.h"
#include "online/schedulefile.h"
#include "online/stationfiles.h"
#include "online/ui/formplanrecording.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/stationgrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// A station file that could not be written is shown, so a full disk never looks like a
// saved change.
void WriteOrTell(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!ReplaceRadioFile(path, bytes))
        ShowMessage("Could not write " + path);
}
} // namespace

void OnlineWindow::SB_RadioUpdateClick() {
    if (!UpdateStationList())
        ShowMessage(Vertaal("The radio station list could not be updated"));
}

bool OnlineWindow::UpdateStationList() {
    const QString url = StationListAddress(Radio.ProductSite);
    if (url.isEmpty()) {
        DebugLogAlways("Station list not updated: no valid product site is set");
        return false;
    }
    QDir().mkpath(Settings->RadioDir);
    // Fetched beside the list and checked before it replaces it, so a failed or bad
    // answer leaves the list, the table and the grid as they were.
    if (StationListFetch) {
        StationListFetch->Cancel();
        StationListFetch.release()->deleteLater();
    }
    StationListFetch = std::make_unique<WebFetch>(url, Settings->RadioDir + "radio.lst.download",
                                                  WebFetch::Judge::Usable, kTextDownloadBytes);
    SB_RadioUpdate->setCursor(Qt::BusyCursor);
    connect(StationListFetch.get(), &WebFetch::Finished, this, &OnlineWindow::StationListArrived);
    return true;
}

void OnlineWindow::StationListArrived(bool ok) {
    const QString fetchEnd = StationListFetch->EndText();
    StationListFetch.release()->deleteLater(); // the sender
    SB_RadioUpdate->unsetCursor();
    const QString listPath = Settings->RadioDir + "radio.lst";
    const QString downloaded = listPath + ".download";
    QString problem = ok ? InstallDownloadedStationList(downloaded, listPath) : fetchEnd;
    QFile::remove(downloaded);
    if (!problem.isEmpty()) {
        DebugLogAlways("Station list not updated: " + problem);
        ShowMessage(Vertaal("The radio station list could not be updated") + ": " + Vertaal(ok ? "not usable" : fetchEnd));
        emit StationListFetched(false);
        return;
    }
    FillStationGrid(StringGridRadioAir, LoadStationTable(Radio, Settings->RadioDir));
    ReadPresets(); // they name stations of the new table
    emit StationListFetched(true);
}

void OnlineWindow::RadioStationsOpslaan() {
    QDir().mkpath(Settings->RadioDir);
    if (!SaveOwnStations(Radio, Settings->RadioDir + "radio.prs"))
        ShowMessage("Could not write " + Settings->RadioDir + "radio.prs");
}

void OnlineWindow::SavePresets() {
    QStringList numbers;
    for (int row = 1; row < StringGridPresets->RowCount(); ++row)
        numbers << StringGridPresets->Cells(0, row);
    WriteOrTell(Settings->RadioDir + "presets", PresetsText(numbers));
}

void OnlineWindow::SB_PresetsClick() {
    const int airRow = StringGridRadioAir->Row();
    if (airRow < 1 || airRow >= StringGridRadioAir->RowCount())
        return;
    const QString number = StringGridRadioAir->Cells(0, airRow);
    for (int row = 1; row < StringGridPresets->RowCount(); ++row)
        if (StringGridPresets->Cells(0, row) == number) {
            ShowMessage(Vertaal("Radiostation already in presets"));
            return;
        }
    const int row = StringGridPresets->RowCount();
    StringGridPresets->SetRowCount(row + 1);
    for (int col = 0; col < 4; ++col)
        StringGridPresets->SetCells(col, row, StringGridRadioAir->Cells(col, airRow));
    StringGridPresets->resizeColumnsToContents();
    ShowMessage(Vertaal("Added to presets") + ": " + StringGridRadioAir->Cells(1, airRow));
    SavePresets();
}

void OnlineWindow::SB_DeletePresetClick() {
    const int row = StringGridPresets->Row();
    if (row < 1 || row >= StringGridPresets->RowCount())
        return;
    DeleteGridRow(StringGridPresets, row);
    SavePresets();
}

void OnlineWindow::SpeedButton20Click() {
    if (StringGridPresets->RowCount() < 2)
        return;
    const int row = StringGridPresets->Row();
    if (row >= 2) {
        ExchangeGridRows(StringGridPresets, row, row - 1);
        StringGridPresets->SetRow(row - 1);
    }
    SavePresets();
}

void OnlineWindow::SpeedButton21Click() {
    if (StringGridPresets->RowCount() < 2)
        return;
    const int row = StringGridPresets->Row();
    if (row >= 1 && row < StringGridPresets->RowCount() - 1) {
        ExchangeGridRows(StringGridPresets, row, row + 1);
        StringGridPresets->SetRow(row + 1);
    }
    SavePresets();
}

void OnlineWindow::MenuItem47Click() {
    const int station =
        GridStationNumber(StringGridRadioAir, StringGridRadioAir->Row()).value_or(kFirstOwnStation);
    if (station < kFirstOwnStation) {
        Dialog->ShowWith(Vertaal("Edit radiostation"),
                                   Vertaal("Only added Radiostation can be edited"), "", "", Vertaal("OK"),
                                   "", false);
        return;
    }
    OpenStationEditor(station);
}

void OnlineWindow::MenuItem48Click() {
    const int airRow = StringGridRadioAir->Row();
    const int station = GridStationNumber(StringGridRadioAir, airRow).value_or(0);
    if (station < kFirstOwnStation) {
        Dialog->ShowWith(Vertaal("WARNING"), "", Vertaal("Only added radiostations can de deleted"),
                                   "", Vertaal("OK"), "", false);
        return;
    }
    if (!RemoveOwnStation(Radio, station))
        return;
    DeleteGridRow(StringGridRadioAir, airRow);
    RenumberAfterRemoval(StringGridRadioAir, station);
    RenumberAfterRemoval(StringGridPresets, station);
    SavePresets();
    RenumberSchedulePlan(station);
    // The station that plays moves down with the others, so a reconnect opens it and not
    // its neighbour; the removed one itself is no station any more.
    if (Radio.CurrentStation >= kFirstOwnStation)
        Radio.CurrentStation = NumberAfterOwnStationRemoved(Radio.CurrentStation, station).value_or(-1);
    RadioStationsOpslaan();
}

// Own stations are numbered by position, so every reference to a later one moves down
// with it; references to the removed station go.
void OnlineWindow::RenumberAfterRemoval(TStringGrid *grid, int removed) {
    for (int row = grid->RowCount() - 1; row >= 1; --row) {
        std::optional<int> n = grid->RowNumber(row);
        if (!n)
            continue;
        std::optional<int> after = NumberAfterOwnStationRemoved(*n, removed);
        if (!after)
            DeleteGridRow(grid, row);
        else if (*after != *n)
            grid->SetCells(0, row, QString::number(*after));
    }
}

// The plan's jobs follow their stations' new numbers, the removed station's jobs go; a
// plan that had jobs is written again.
void OnlineWindow::RenumberSchedulePlan(int removed) {
    if (!FormPlanRecording)
        return;
    TStringGrid *plan = FormPlanRecording->StringGrid1;
    const int jobsBefore = plan->RowCount() - 1;
    RenumberAfterRemoval(plan, removed);
    Radio.Plannedrecordings = plan->RowCount() - 1;
    if (jobsBefore == 0)
        return;
    QVector<QStringList> jobs;
    for (int row = 1; row < plan->RowCount(); ++row) {
        QStringList fields;
        for (int column : kPlanColumnOfField)
            fields << plan->Cells(column, row);
        jobs.append(fields);
    }
    WriteOrTell(ScheduleFile(Settings->RadioDir), ScheduleText(jobs));
}

void OnlineWindow::StringGridRadioAirMouseDown(const QPoint &pos) {
    const QModelIndex index = StringGridRadioAir->indexAt(pos);
    if (!index.isValid())
        return;
    StringGridRadioAir->SetRow(index.row() + 1);
    PM_Radio->popup(StringGridRadioAir->viewport()->mapToGlobal(pos));
}
