// Recording the station that plays, the recordings tab (list, play, copy, delete), the
// plan window's ports, the schedule timer that starts and ends planned jobs, and the guard
// the transport asks while a scheduled recording runs.
#include "core/debuglog.h"
#include "core/webfetch.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/named.h"
#include "core/ui/showmessage.h"
#include "online/radiostate.h"
#include "online/radiostation.h"
#include "online/streamrecorder.h"
#include "online/ui/formplanrecording.h"
#include "online/ui/onlinewindow.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/playstate.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
const QString kScheduleTimerLine = "Plannedrecordings>0 and schedulehasstarted (TIMER)";

void SetBold(QToolButton *button, bool bold) {
    QFont font = button->font();
    font.setBold(bold);
    button->setFont(font);
}

// The question about the scheduled recording that runs; true for "QUIT RECORDING". A box
// closed without an answer keeps the recording.
bool AskQuitScheduledRecording(TFormShowMyDialog *dialog, const std::function<QString(const QString &)> &tr) {
    if (!dialog)
        return false;
    const Btns buttons = {kModalNo, tr("KEEP RECORDING"), kModalYes, tr("QUIT RECORDING")};
    return dialog->ShowWith(tr("WARNING"), tr("A scheduled recording is busy."), QString(),
                            tr("DO YOU WANT TO QUIT THE RECORDING?"), buttons, false) == kModalYes;
}
} // namespace

void OnlineWindow::BuildRecordControls(QWidget *pane) {
    auto *row = new QHBoxLayout;
    SB_RadioRecord = Named("SB_RadioRecord", new QToolButton(pane));
    SB_RadioRecord->setText("Record");
    SB_RadioRecord->setToolTip("Record from Radiostation");
    SB_RadioRecord->setEnabled(false); // a station must play
    SB_RadioPlan = Named("SB_RadioPlan", new QToolButton(pane));
    SB_RadioPlan->setText("Plan");
    LabelRecordings = Named("LabelRecordings", new QLabel("0", pane));
    LabelRecordings->setCursor(Qt::PointingHandCursor);
    row->addWidget(SB_RadioRecord);
    row->addWidget(SB_RadioPlan);
    row->addWidget(LabelRecordings);
    row->addStretch(1);
    static_cast<QVBoxLayout *>(pane->layout())->addLayout(row);
    connect(SB_RadioRecord, &QToolButton::clicked, this,
            [this] { SB_RadioRecordClick(ScheduleCaller::Window); });
    connect(SB_RadioPlan, &QToolButton::clicked, this, &OnlineWindow::SB_RadioPlanClick);
    LabelRecordings->installEventFilter(this);
    MI_RecordFromRadio->setEnabled(false);
    // The menu item does what the button does.
    connect(MI_RecordFromRadio, &QAction::triggered, this,
            [this] { SB_RadioRecordClick(ScheduleCaller::Window); });
    connect(TimerSchedule, &QTimer::timeout, this, &OnlineWindow::TimerScheduleTimer);
    // Only a station that plays can be recorded; playing one enables them again. A song or
    // CD track that replaces a station does not pass through a stop, so it ends them too.
    const auto noStation = [this] {
        SB_RadioRecord->setEnabled(false);
        MI_RecordFromRadio->setEnabled(false);
    };
    connect(&Playback, &PlaybackState::PlaybackStopped, this, noStation);
    connect(&Playback, &PlaybackState::SongStarted, this, noStation);
    connect(&Playback, &PlaybackState::CDTrackStarted, this, noStation);
}

bool OnlineWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == LabelRecordings && event->type() == QEvent::MouseButtonRelease)
        LabelRecordingsClick();
    ArtistTabLabelEvent(watched, event);
    return QObject::eventFilter(watched, event);
}

void OnlineWindow::BuildRecordedTab() {
    TabSheetRecorded = Named("TabSheetRecorded", new QWidget(PageControl4));
    auto *layout = new QVBoxLayout(TabSheetRecorded);
    BuildRecordedSearch(TabSheetRecorded);
    StringGridRecorded = Named("StringGridRecorded", new TStringGrid(2, TabSheetRecorded));
    StringGridRecorded->SetCells(0, 0, "Date");
    StringGridRecorded->SetCells(1, 0, "Radio Station");
    StringGridRecorded->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Panel9);
    layout->addWidget(StringGridRecorded, 1);
    PageControl4->insertTab(2, TabSheetRecorded, "Recorded");
    PM_RecordedRadio = Named("PM_RecordedRadio", new QMenu(StringGridRecorded));
    MI_CopyRecording = PM_RecordedRadio->addAction("Copy recording to ...");
    PM_RecordedRadio->addSeparator();
    MI_DeleteRecording = PM_RecordedRadio->addAction("Delete recording");
    connect(MI_CopyRecording, &QAction::triggered, this, &OnlineWindow::MI_CopyRecordingClick);
    connect(MI_DeleteRecording, &QAction::triggered, this, &OnlineWindow::MI_DeleteRecordingClick);
    connect(StringGridRecorded, &QTableView::clicked, this, &OnlineWindow::StringGridRecordedClick);
    connect(StringGridRecorded, &QTableView::doubleClicked, this, &OnlineWindow::StringGridRecordedDblClick);
    connect(StringGridRecorded, &QWidget::customContextMenuRequested, this,
            &OnlineWindow::StringGridRecordedMouseDown);
    connect(PageControl4, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 0 || PageControl4->widget(index) == TabSheetRecorded)
            TabSheet14Show();
    });
}

// The search panel over the recordings: its fields and buttons are there to be seen and
// do nothing yet; only the small "..." button works, opening and closing the panel.
void OnlineWindow::BuildRecordedSearch(QWidget *tab) {
    Panel9 = Named("Panel9", new QWidget(tab));
    auto *grid = new QGridLayout(Panel9);
    grid->setContentsMargins(0, 0, 0, 0); // closed, the panel shows its first line only
    LB_Search1 = Named("LB_Search1", new QLabel("Search", Panel9));
    SpeedButton22 = Named("SpeedButton22", new QToolButton(Panel9));
    SpeedButton22->setText("...");
    grid->addWidget(LB_Search1, 0, 0);
    grid->addWidget(SpeedButton22, 0, 3);
    int row = 1;
    for (const char *caption : {"From", "to", "Station:"}) {
        grid->addWidget(new QLabel(caption, Panel9), row, 0);
        auto *field = new QLineEdit(Panel9);
        field->setEnabled(false);
        grid->addWidget(field, row, 1);
        auto *button = new QToolButton(Panel9);
        button->setText("...");
        button->setEnabled(false);
        grid->addWidget(button, row, 2);
        ++row;
    }
    ClosePanel(Panel9, LB_Search1);
    connect(SpeedButton22, &QToolButton::clicked, this, &OnlineWindow::SpeedButton22Click);
}

void OnlineWindow::SpeedButton22Click() {
    TogglePanel(Panel9, LB_Search1, 112, 100);
}

void OnlineWindow::StringGridRecordedClick() {
    HidePanelVolume();
}

QDateTime OnlineWindow::CurrentTime() const {
    return Now ? Now() : QDateTime::currentDateTime();
}

QString OnlineWindow::RecordedDir() const {
    return Settings ? QDir::cleanPath(Settings->RadioDir + "/../recorded") : QString();
}

TFormPlanRecording *OnlineWindow::Plan() {
    if (FormPlanRecording && FormPlanRecording->Ports.Radio != &Radio)
        ConnectPlan();
    return FormPlanRecording;
}

void OnlineWindow::ConnectPlan() {
    PlanPorts &ports = FormPlanRecording->Ports;
    ports.Radio = &Radio;
    ports.Now = [this] { return CurrentTime(); };
    ports.Translate = [this](const QString &text) { return Vertaal(text); };
    ports.SetTimerEnabled = [this](bool on) { SetScheduleTimerEnabled(on); };
    ports.EndRunningJob = [this] { return EndSchedule(ScheduleCaller::Window); };
    ports.ShowCount = [this](const QString &count, const QString &hint) {
        LabelRecordings->setText(count);
        LabelRecordings->setToolTip(hint);
    };
    ports.SelectedStation = [this]() -> std::optional<int> {
        const int row = StringGridRadioAir->Row();
        if (row < 1)
            return std::nullopt;
        return StationNumberFromText(StringGridRadioAir->Cells(0, row));
    };
}

void OnlineWindow::SB_RadioPlanClick() {
    if (TFormPlanRecording *plan = Plan()) {
        plan->PageControl1->setCurrentWidget(plan->TabSheet2);
        plan->exec();
    }
}

void OnlineWindow::LabelRecordingsClick() {
    if (TFormPlanRecording *plan = Plan()) {
        plan->PageControl1->setCurrentWidget(plan->TabSheet1);
        plan->exec();
    }
}

void OnlineWindow::SetScheduleTimerEnabled(bool on) {
    if (on) {
        if (TimerSchedule->interval() == 0)
            TimerSchedule->setInterval(1000); // the plan is looked at once a second
        TimerSchedule->start();
        return;
    }
    TimerSchedule->stop();
    Radio.schedulehasstarted = false;
}

void OnlineWindow::SB_RadioRecordClick(ScheduleCaller caller) {
    if (Radio.schedulehasstarted && caller != ScheduleCaller::Timer) {
        // These texts stay English, as the recording question always had them.
        if (!AskQuitScheduledRecording(Dialog, [](const QString &text) { return text; }))
            return;
        Radio.schedulehasstarted = false;
        if (TFormPlanRecording *plan = Plan()) {
            plan->StringGrid1->SetRow(1);
            plan->SpeedButton5Click(ScheduleCaller::Window);
        }
    }
    if (Radio.RecordingOn)
        StopRecording();
    else
        StartRecording();
}

void OnlineWindow::StopRecording() {
    Radio.Recorder.Stop(); // the file is closed when this returns
    SetBold(SB_RadioRecord, false);
    LB_Filename->setStyleSheet({});
    LB_Filename->setText("Stopped RECORDING");
}

void OnlineWindow::StartRecording() {
    const QString folder = RecordedDir();
    QDir().mkpath(folder);
    const QString file = RecordFileNameFor(folder, CurrentTime(), StationCaption, Radio.Recorder.FileExtension());
    if (file.isEmpty()) {
        DebugLogAlways("RECORD STREAM: Could not create a file for " + StationCaption);
        return;
    }
    Radio.Recorder.Start(file);
    if (!ScheduleSettings.CopyToFolder && !ScheduleSettings.DeleteAfterCopy)
        AddRecordedRow(file);
    SetBold(SB_RadioRecord, true);
    LB_Filename->setStyleSheet("background-color: rgb(255, 0, 0);");
    LB_Filename->setText("RECORDING " + StationCaption);
}

void OnlineWindow::LogRecorderFailures() {
    for (const QString &file : Radio.Recorder.TakeFailures())
        DebugLogAlways("RECORD STREAM: Could not create " + file);
}

void OnlineWindow::AddRecordedRow(const QString &file) {
    TabSheet14Show(); // the older recordings are listed first
    if (RecordedFiles.contains(file))
        return; // the same minute and station: the file is continued
    const RecordingEntry entry = RecordingColumns(QFileInfo(file).fileName());
    const int row = StringGridRecorded->RowCount();
    StringGridRecorded->SetRowCount(row + 1);
    StringGridRecorded->SetCells(0, row, entry.Date);
    StringGridRecorded->SetCells(1, row, entry.Station);
    RecordedFiles << file;
    StringGridRecorded->resizeColumnsToContents();
}

void OnlineWindow::TabSheet14Show() {
    if (StringGridRecorded->RowCount() > 1 || RecordingsListed)
        return;
    RecordingsListed = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QVector<RecordingEntry> entries = ListRecordings(RecordedDir());
    StringGridRecorded->SetRowCount(int(entries.size()) + 1);
    RecordedFiles.clear();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        StringGridRecorded->SetCells(0, int(i) + 1, entries.at(i).Date);
        StringGridRecorded->SetCells(1, int(i) + 1, entries.at(i).Station);
        RecordedFiles << entries.at(i).Path;
    }
    StringGridRecorded->resizeColumnsToContents();
    QApplication::restoreOverrideCursor();
}

void OnlineWindow::StringGridRecordedDblClick() {
    const int row = StringGridRecorded->Row();
    if (row < 1 || row > RecordedFiles.size())
        return;
    Radio.PlayingRecording = true;
    const QString station = StringGridRecorded->Cells(1, row);
    // The recording's artist is the station; only the artist line says where it came from.
    if (Ports.PlayFile)
        Ports.PlayFile(RecordedFiles.at(row - 1), StringGridRecorded->Cells(0, row), station);
    if (Ports.ShowArtistLine)
        Ports.ShowArtistLine(Vertaal("from") + " " + station);
    if (Ports.ShowAlbumLine)
        Ports.ShowAlbumLine(QString());
    // A recording has no song of its own: no lyrics, and no artist information of what
    // played before (a search still running for it ends here).
    MemoLyrics->clear();
    EndArtistInfo();
    LabelProgram->setText(Vertaal("Previous recording"));
    LabelBitrate->clear();
}

void OnlineWindow::StringGridRecordedMouseDown(const QPoint &pos) {
    const QModelIndex index = StringGridRecorded->indexAt(pos);
    if (!index.isValid())
        return;
    StringGridRecorded->SetRow(index.row() + 1);
    PM_RecordedRadio->popup(StringGridRecorded->viewport()->mapToGlobal(pos));
}

// The copy is written beside the target and renamed over it, so a file already there is
// replaced only by a complete copy; a recording that is gone is told, and nothing is touched.
void OnlineWindow::MI_CopyRecordingClick() {
    const int row = StringGridRecorded->Row();
    if (row < 1 || row > RecordedFiles.size())
        return;
    const QString source = RecordedFiles.at(row - 1);
    if (!QFileInfo(source).isFile()) {
        ShowMessage(Vertaal("The recording is no longer there") + ": " + source);
        return;
    }
    const QString proposal = QDir::home().filePath(QFileInfo(source).fileName());
    const QString target =
        AskCopyTarget ? AskCopyTarget(proposal) : QFileDialog::getSaveFileName(nullptr, QString(), proposal);
    if (target.isEmpty())
        return;
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath())
        return; // the recording is already there
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString part = target + ".part";
    QFile::remove(part);
    const bool copied = QFile::copy(source, part) && ReplaceByRename(part, target);
    if (!copied)
        QFile::remove(part);
    QApplication::restoreOverrideCursor();
    if (copied) {
        ShowMessage(Vertaal("Recording copied to") + " " + target);
        return;
    }
    DebugLogAlways("Recording not copied to " + target);
    ShowMessage(Vertaal("Recording not copied to") + " " + target);
}

// The row names its own file: a file whose name does not follow the pattern is still the
// one that goes.
void OnlineWindow::MI_DeleteRecordingClick() {
    const int row = StringGridRecorded->Row();
    if (row < 1 || row > RecordedFiles.size())
        return;
    if (QFile::exists(RecordedFiles.at(row - 1)) && !QFile::remove(RecordedFiles.at(row - 1))) {
        DebugLogAlways("Recording not deleted: " + RecordedFiles.at(row - 1));
        return;
    }
    RecordedFiles.removeAt(row - 1);
    StringGridRecorded->Grid()->DeleteRow(row);
}

bool OnlineWindow::EndSchedule(ScheduleCaller caller) {
    if (!Radio.schedulehasstarted)
        return true;
    if (caller == ScheduleCaller::Timer)
        return false;
    if (!AskQuitScheduledRecording(Dialog, [this](const QString &text) { return Vertaal(text); }))
        return false;
    if (Radio.RecordingOn)
        SB_RadioRecordClick(ScheduleCaller::Timer); // no second question
    Radio.schedulehasstarted = false;
    TimerLineLogged = false;
    if (TFormPlanRecording *plan = Plan()) {
        plan->StringGrid1->SetRow(1);
        plan->SpeedButton5Click(ScheduleCaller::Window); // quit by hand: not planned again
    }
    return true;
}

void OnlineWindow::TimerScheduleTimer() {
    // A tick that finds a play routine or another tick under way waits for the next one.
    if (PlayRoutineRunning() || ScheduleTickRunning)
        return;
    ScheduleTickRunning = true;
    const auto tickEnded = qScopeGuard([this] { ScheduleTickRunning = false; });
    LogRecorderFailures();
    TFormPlanRecording *plan = Plan();
    if (!plan) {
        SetScheduleTimerEnabled(false);
        return;
    }
    const QVector<PlanRow> jobs = plan->Jobs();
    const PlanRow first = jobs.value(0);
    const bool running = Radio.schedulehasstarted;
    const ScheduleTick action = DecideScheduleTick(int(jobs.size()), running, MinuteNumber(CurrentTime()),
                                                   BoundsOfJob(first), first.value(kPlanMode));
    if (running && !TimerLineLogged) {
        DebugLogAlways(kScheduleTimerLine);
        TimerLineLogged = true;
    }
    switch (action) {
    case ScheduleTick::SwitchOff:
        SetScheduleTimerEnabled(false);
        return;
    case ScheduleTick::Wait:
        return;
    case ScheduleTick::EndRecording:
        EndScheduledRecording();
        return;
    default:
        StartScheduledJob(action);
        return;
    }
}

void OnlineWindow::EndScheduledRecording() {
    DebugLog("SCHEDULE: End time reached");
    TFormPlanRecording *plan = Plan();
    const QString recording = Radio.Recorder.File();
    if (Radio.RecordingOn)
        SB_RadioRecordClick(ScheduleCaller::Timer);
    Radio.schedulehasstarted = false;
    TimerLineLogged = false;
    plan->StringGrid1->SetRow(1);
    const QString station = plan->StringGrid1->Cells(kPlanName, 1);
    const QString renamed = plan->CreateScheduleFilename(ScheduleSettings.RenamePattern, station);
    plan->SpeedButton5Click(ScheduleCaller::Timer); // a recurring job comes back
    if (Ports.StopPlayback)
        Ports.StopPlayback();
    CopyFinishedRecording(recording, ScheduleSettings.RenameFile ? renamed : QString());
}

// Copies the closed recording as the settings say. The recording goes only after a copy
// of the same size exists, and a file of the copy's name is replaced only with Overwrite.
void OnlineWindow::CopyFinishedRecording(const QString &recording, const QString &renamed) {
    if (!ScheduleSettings.CopyToFolder)
        return;
    if (recording.isEmpty() || !QFile::exists(recording)) {
        DebugLogAlways("SCHEDULE: No recording to copy: " + recording);
        return;
    }
    const QString folder = ScheduleSettings.CopyFolder;
    const QString base = renamed.isEmpty() ? QFileInfo(recording).completeBaseName() : renamed;
    const QString target = QDir(folder).filePath(CopyTargetName(
        folder, base, ScheduleSettings.Overwrite, [](const QString &path) { return QFile::exists(path); },
        "." + QFileInfo(recording).suffix()));
    DebugLog("SCHEDULE: CopyFile to " + target);
    // Written beside the target and renamed over it (only with Overwrite is one there), so
    // a failed copy never costs the file that was there.
    const QString part = target + ".part";
    QFile::remove(part);
    const bool copied = QFile::copy(recording, part) && QFileInfo(part).size() == QFileInfo(recording).size() &&
                        ReplaceByRename(part, target);
    if (!copied) {
        QFile::remove(part);
        DebugLogAlways("SCHEDULE: CopyFile to " + target + " failed; the original recording is kept");
        return;
    }
    if (!ScheduleSettings.DeleteAfterCopy) {
        DebugLog("SCHEDULE: Original recording is kept");
        return;
    }
    QFile::remove(recording);
    if (const qsizetype index = RecordedFiles.indexOf(recording); index >= 0) {
        RecordedFiles.removeAt(index);
        StringGridRecorded->Grid()->DeleteRow(int(index) + 1);
    }
    DebugLog("SCHEDULE: Original recording is deleted");
}

void OnlineWindow::StartScheduledJob(ScheduleTick action) {
    TFormPlanRecording *plan = Plan();
    TimerSchedule->stop(); // no tick while the job starts (a box may be open)
    const std::optional<int> station = StationNumberFromText(plan->StringGrid1->Cells(kPlanStation, 1));
    if (!station || !IsStationSlot(*station))
        action = ScheduleTick::RemoveMissed;
    switch (action) {
    case ScheduleTick::Record:
        if (Radio.RecordingOn)
            SB_RadioRecordClick(ScheduleCaller::Timer); // a manual recording ends first
        if (Ports.ShowRadioPage)
            Ports.ShowRadioPage();
        PageControl4->setCurrentIndex(0);
        // The recording starts once the station's connect has ended: its file is named by
        // the station and by what the stream holds.
        PlayRadioStation(*station, false, [this] {
            // A first connection that fails is retried by the heartbeat within the job's time.
            if (Playback.Stream == kStreamRadio && Playback.ChannelURL == 0)
                Radio.RadioConnectionLost = true;
            if (Radio.schedulehasstarted)
                SB_RadioRecordClick(ScheduleCaller::Timer);
        });
        Radio.schedulehasstarted = true;
        plan->StringGrid1->SetCells(kPlanMode, 1, "9");
        break;
    case ScheduleTick::Alert:
        if (Dialog)
            Dialog->ShowWith("ALERT", "You have scheduled a warning for", QString(),
                             plan->StringGrid1->Cells(kPlanName, 1), QString(), Vertaal("Thanks"), false);
        plan->SpeedButton5Click(ScheduleCaller::Timer);
        break;
    case ScheduleTick::Listen:
        if (Ports.ShowRadioPage)
            Ports.ShowRadioPage();
        PageControl4->setCurrentIndex(0);
        PlayRadio(*station);
        plan->SpeedButton5Click(ScheduleCaller::Timer);
        break;
    default: // missed: its whole time passed without it
        plan->StringGrid1->SetCells(kPlanMode, 1, "9");
        plan->SpeedButton5Click(ScheduleCaller::Timer);
        break;
    }
    if (Radio.Plannedrecordings > 0)
        SetScheduleTimerEnabled(true);
}
