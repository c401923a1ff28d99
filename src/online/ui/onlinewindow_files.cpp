// The start-up readers of the station files, the presets, the recording plan and the
// podcast list. A damaged file never ends the start-up: what can't be read is left out
// and logged, the rest is shown.
#include "core/damagedfile.h"
#include "core/settings.h"
#include "core/ui/showmessage.h"
#include "core/schedulepath.h"
#include "online/radiostate.h"
#include "online/podcastlist.h"
#include "online/radiofileio.h"
#include "online/schedulefile.h"
#include "online/stationfiles.h"
#include "online/ui/formplanrecording.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/stationgrid.h"

#include <QApplication>
#include <QFile>

void OnlineWindow::ReadRadioFilesAtStartup() {
    // What is on disk shows at once (at least the own stations); a missing list is fetched
    // from the event loop and fills the grid again once it is in.
    QVector<DamagedStationFile> damaged;
    FillStationGrid(StringGridRadioAir, LoadStationTable(Radio, Settings->RadioDir, &damaged));
    // The next save of the own stations, or the next list update, writes over what could
    // not be read: the file goes aside first, and the user hears once what was left out.
    for (const DamagedStationFile &file : damaged) {
        const DamagedCopy copy = KeepDamagedCopy(file.Path);
        if (copy.Known)
            continue; // told when the copy was kept
        QString text = Vertaal("The radio station file is damaged. Stations left out:") + " " +
                       QString::number(file.Dropped) + "\n" + file.Path;
        if (!copy.Path.isEmpty())
            text += "\n" + Vertaal("The damaged file is kept as:") + "\n" + copy.Path;
        ShowMessage(text);
    }
    ReadPresets();
    if (!QFile::exists(Settings->RadioDir + "radio.lst"))
        UpdateStationList();
}

// The presets name stations of the table, so they are read after it.
void OnlineWindow::ReadPresets() {
    StringGridPresets->SetRowCount(1);
    if (std::optional<QByteArray> bytes = ReadRadioFile(Settings->RadioDir + "presets")) {
        QStringList skipped;
        const QVector<PresetLine> presets = ParsePresets(*bytes, &skipped);
        LogSkippedEntries("presets", skipped);
        StringGridPresets->SetRowCount(int(presets.size()) + 1);
        for (qsizetype i = 0; i < presets.size(); ++i) {
            const int row = int(i) + 1;
            const TRadioStation &station = Radio.RadioStations[presets.at(i).Number];
            StringGridPresets->SetCells(0, row, presets.at(i).Text);
            StringGridPresets->SetCells(1, row, station.Name);
            StringGridPresets->SetCells(2, row, station.Country);
            StringGridPresets->SetCells(3, row, station.Genre);
            StringGridPresets->SetRowNumber(row, presets.at(i).Number);
        }
    }
    StringGridPresets->resizeColumnsToContents();
}

void OnlineWindow::ReadScheduleAtStartup() {
    TFormPlanRecording *plan = Plan();
    if (!plan)
        return;
    plan->SetJobs({});
    std::optional<QByteArray> bytes = ReadRadioFile(ScheduleFile(Settings->RadioDir));
    if (!bytes)
        return;
    const ScheduleFileContents schedule = ParseSchedule(*bytes);
    LogSkippedEntries("schedule", schedule.Skipped);
    QVector<PlanRow> jobs;
    for (const ScheduleJob &job : schedule.Jobs) {
        PlanRow row(kPlanColumns);
        for (int field = 0; field < kScheduleFields; ++field)
            row[kPlanColumnOfField[field]] = job.Fields.at(field);
        row[kPlanName] = Radio.RadioStations[job.Station].Name;
        // A job saved while it ran is no longer running: it starts or goes as missed.
        RestorePlannedMode(row);
        jobs.append(row);
    }
    plan->SetJobs(jobs);
    if (Radio.Plannedrecordings > 0) {
        plan->SortSchedule();
        QApplication::processEvents();
        SetScheduleTimerEnabled(true);
    }
}

void OnlineWindow::ApplyScheduleSettings(const TScheduleSettings &settings) {
    if (TFormPlanRecording *plan = Plan())
        plan->ShowScheduleSettings(settings);
}

void OnlineWindow::ReadPodcastsAtStartup() {
    SG_Podcast->SetRowCount(1);
    if (std::optional<QByteArray> bytes = ReadRadioFile(Settings->RadioDir + "podcastnew")) {
        const QVector<PodcastEntry> podcasts = ParsePodcastList(*bytes);
        SG_Podcast->SetRowCount(int(podcasts.size()) + 1);
        for (qsizetype i = 0; i < podcasts.size(); ++i) {
            SG_Podcast->SetCells(0, int(i) + 1, podcasts.at(i).Name);
            SG_Podcast->SetCells(1, int(i) + 1, podcasts.at(i).Url);
        }
    }
    SG_Podcast->resizeColumnsToContents();
}
