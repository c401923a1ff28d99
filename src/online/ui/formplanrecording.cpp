/*
 * Plans radio recordings in a window with an overview, a tab to add a job, one to change it and
 * one for settings. The overview grid is itself the plan: Jobs reads its rows, SetJobs writes them
 * back, and the tabs only hold texts until they are confirmed. Adding, updating and removing end
 * in SortSchedule, which orders the jobs, passes the first job's start and end to the radio state
 * and switches the timer. StorePlan brings the plan to disk when the window closes or the last job
 * is removed. Clock, translation and radio state come in through Ports.
 */
#include "online/ui/formplanrecording.h"
#include "core/schedulepath.h"
#include "core/ui/named.h"

#include "online/ui/clicklabel.h"

#include "core/ui/showmessage.h"
#include "online/radiofileio.h"
#include "online/radiostate.h"
#include "online/radiostation.h"
#include "online/schedulefile.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {
// A job keeps the index of its period and not the text, so changing the order would change what
// existing jobs mean. Index 1 is "Every week" and index 5 is "Every month".
const char *const kPeriods[6] = {"Every day",     "Every week",    "Every 2 weeks",
                                 "Every 3 weeks", "Every 4 weeks", "Every month"};
// Follows the column order of the grid, the same order in which JobFromTab builds a row.
const char *const kTitles[kPlanColumns] = {"RS Nr.", "Date",       "Station", "From",     "Until",
                                           "Mode",   "Recurrence", "Period",  "RecurMode"};
const char *const kTokenHelp[8] = {"%D: Number of the day",
                                   "%d: Name of the day",
                                   "%M: Number of the month",
                                   "%m: Name of the month",
                                   "%Y: Year",
                                   "%R: Radiostation",
                                   "%h: Time (start)",
                                   "%H: Time (end)"};

// The leading zero matters beyond looks: StringGrid1Click cuts times at fixed positions, so 7 has
// to be written as "07".
QString TwoDigits(int n) {
    return QString("%1").arg(n, 2, 10, QChar(u'0'));
}
} // namespace

TFormPlanRecording::TFormPlanRecording(QWidget *parent) : QDialog(parent) {
    setWindowTitle("Schedule");
    auto *layout = new QVBoxLayout(this);
    PageControl1 = Named("PageControl1", new QTabWidget(this));
    layout->addWidget(PageControl1);
    ComboBoxTemp = Named("ComboBoxTemp", new QComboBox(this));
    ComboBoxTemp->hide(); // the station numbers of the name lists, item for item
    PageControl1->addTab(TabSheet1 = BuildOverview(), "Overview");
    PageControl1->addTab(TabSheet2 = BuildJobTab(false), "Add Recording");
    PageControl1->addTab(TabSheet3 = BuildJobTab(true), "Modify Recording");
    PageControl1->addTab(TabSheet4 = BuildSettings(), "Settings");
    // The enabled state of the Modify tab depends on the selected job and on a running recording,
    // so it is worked out again each time the tab comes to the front.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == PageControl1->indexOf(TabSheet3))
            TabSheet3Show();
    });
    resize(720, 420);
}

QWidget *TFormPlanRecording::BuildOverview() {
    auto *tab = new QWidget(PageControl1);
    auto *layout = new QVBoxLayout(tab);
    Label1 = Named("Label1", new QLabel("No recordings planned", tab));
    StringGrid1 = Named("StringGrid1", new TStringGrid(kPlanColumns, tab));
    for (int col = 0; col < kPlanColumns; ++col)
        StringGrid1->SetCells(col, 0, kTitles[col]);
    StringGrid1->Grid()->SetNumberColumn(0, StationNumberFromText); // each job's station
    SpeedButton5 = Named("SpeedButton5", new QToolButton(tab));
    SpeedButton5->setText("Remove");
    layout->addWidget(Label1);
    layout->addWidget(StringGrid1, 1);
    layout->addWidget(SpeedButton5);
    connect(StringGrid1, &QTableView::clicked, this, [this] { StringGrid1Click(); });
    connect(StringGrid1, &QTableView::doubleClicked, this, [this] { StringGrid1DblClick(); });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(ScheduleCaller::Window); });
    return tab;
}

// The Add and the Modify tab have the same controls; the spinners of the Modify tab are
// UpDown5..UpDown8.
QWidget *TFormPlanRecording::BuildJobTab(bool modify) {
    auto *tab = new QWidget(PageControl1);
    auto *form = new QFormLayout(tab);
    // This and the similar references below are bound to member pointers, so assigning to them
    // fills the members of the right tab. Binding plain pointers instead would leave the members
    // unset.
    QComboBox *&names = modify ? ComboBox2 : ComboBox1;
    names = new QComboBox(tab);
    QLabel *&name = modify ? Label14 : Label10;
    QLabel *&country = modify ? Label15 : Label11;
    name = new QLabel(tab);
    country = new QLabel(tab);
    for (QLabel *label : {name, country})
        label->setTextFormat(Qt::PlainText); // station texts are never markup
    auto *date = new ClickLabel(tab);
    date->setCursor(Qt::PointingHandCursor);
    date->Clicked = [this, modify] { modify ? Label17Click() : Label4Click(); };
    (modify ? Label17 : Label4) = date;
    form->addRow("Radiostation:", names);
    form->addRow(name, country);
    form->addRow("Date:", date);
    // The Add tab has spinners 1 to 4 and the Modify tab 5 to 8, each time in the order start
    // hour, start minute, end hour, end minute. SpinnerLabel and UpDownClick count on this
    // numbering.
    const int first = modify ? 5 : 1;
    QLabel **labels[4] = {modify ? &LabelH3 : &LabelH1, modify ? &LabelM3 : &LabelM1,
                          modify ? &LabelH4 : &LabelH2, modify ? &LabelM4 : &LabelM2};
    QHBoxLayout *rows[2] = {new QHBoxLayout, new QHBoxLayout};
    for (int i = 0; i < 4; ++i) {
        *labels[i] = new QLabel(i == 0 ? "07" : i == 2 ? "08" : "00", tab);
        const int n = first + i;
        auto *column = new QVBoxLayout;
        for (int b = 0; b < 2; ++b) {
            // Spinners are numbered from 1 and the array from 0. Spinner 5, the start hour of the
            // Modify tab, has its up button in UpDown[4][0] and its down button in UpDown[4][1].
            auto *button = UpDown[n - 1][b] = new QToolButton(tab);
            button->setArrowType(b == 0 ? Qt::UpArrow : Qt::DownArrow);
            // While the button is held down, clicked is sent again and again, so the value keeps
            // running.
            button->setAutoRepeat(true);
            connect(button, &QToolButton::clicked, this, [this, n, b] { UpDownClick(n, b == 0); });
            column->addWidget(button);
        }
        // Labels 0 and 1 go to the "from" row, 2 and 3 to the "to" row. The dot below is added
        // after the hours only.
        rows[i / 2]->addWidget(*labels[i]);
        rows[i / 2]->addLayout(column);
        if (i % 2 == 0)
            rows[i / 2]->addWidget(new QLabel(".", tab));
    }
    form->addRow("from", rows[0]);
    form->addRow("to", rows[1]);
    auto *modes = new QHBoxLayout;
    QRadioButton **buttons[3] = {modify ? &RadioButton4 : &RadioButton1,
                                 modify ? &RadioButton5 : &RadioButton2,
                                 modify ? &RadioButton6 : &RadioButton3};
    const char *const modeCaptions[3] = {"Record", "Warning", "Listen"};
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = new QRadioButton(modeCaptions[i], tab);
        modes->addWidget(*buttons[i]);
    }
    (*buttons[0])->setChecked(true);
    form->addRow(modes);
    QCheckBox *&recur = modify ? CB_Recur1 : CB_Recur;
    QComboBox *&period = modify ? CB_Period1 : CB_Period;
    recur = new QCheckBox("Recurrence", tab);
    period = new QComboBox(tab);
    for (const char *text : kPeriods)
        period->addItem(text);
    // Preselects "Every week"; it is the index that ends up in the job.
    period->setCurrentIndex(1);
    form->addRow(recur, period);
    auto *actions = new QHBoxLayout;
    QToolButton *&ok = modify ? SpeedButton3 : SpeedButton1;
    QToolButton *&cancel = modify ? SpeedButton4 : SpeedButton2;
    ok = new QToolButton(tab);
    ok->setText(modify ? "Update" : "Add");
    cancel = new QToolButton(tab);
    cancel->setText("Cancel");
    actions->addWidget(ok);
    actions->addWidget(cancel);
    form->addRow(actions);
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. Code
    // that sets the index itself therefore calls ComboBox1Select or ComboBox2Select afterwards.
    connect(names, &QComboBox::activated, this,
            [this, modify] { modify ? ComboBox2Select() : ComboBox1Select(); });
    connect(ok, &QToolButton::clicked, this,
            [this, modify] { modify ? SpeedButton3Click() : SpeedButton1Click(); });
    connect(cancel, &QToolButton::clicked, this,
            [this, modify] { modify ? SpeedButton4Click() : SpeedButton2Click(); });
    // The example file name contains the station chosen on the Add tab, so it follows this list.
    // The list is still empty while the tabs are built, so no signal comes before BuildSettings
    // has made the fields that the handler uses.
    if (!modify)
        connect(names, &QComboBox::currentTextChanged, this, [this] { Edit_RenameChange(); });
    return tab;
}

QWidget *TFormPlanRecording::BuildSettings() {
    auto *tab = new QWidget(PageControl1);
    auto *grid = new QGridLayout(tab);
    CB_CopyFolder =
        Named("CB_CopyFolder", new QCheckBox("After recording has finished, copy recording to:", tab));
    Edit_Copy = Named("Edit_Copy", new QLineEdit(tab));
    SpeedButton6 = Named("SpeedButton6", new QToolButton(tab));
    SpeedButton6->setText("...");
    CB_RenameFile = Named("CB_RenameFile", new QCheckBox("Rename file to:", tab));
    Label_Rename = Named("Label_Rename", new QLabel("Example:", tab));
    Edit_Rename = Named("Edit_Rename", new QLineEdit(tab));
    Label32 = Named("Label32", new QLabel(tab));
    Label32->setTextFormat(Qt::PlainText);
    CB_Overwrite = Named("CB_Overwrite", new QCheckBox("Overwrite the file if it already exists", tab));
    CB_DeleteAfterCopy = Named("CB_DeleteAfterCopy", new QCheckBox("Delete recording after copy", tab));
    CB_WarnBusy =
        Named("CB_WarnBusy", new QCheckBox("Warn if a recording is busy when a schedule should start", tab));
    CB_HideIcon =
        Named("CB_HideIcon", new QCheckBox("Hide Schedule icon when no recordings are planned", tab));
    CB_WarnBusy->setEnabled(false);
    CB_HideIcon->setEnabled(false);
    grid->addWidget(CB_CopyFolder, 0, 0, 1, 3);
    grid->addWidget(Edit_Copy, 1, 0, 1, 2);
    grid->addWidget(SpeedButton6, 1, 2);
    grid->addWidget(CB_RenameFile, 2, 0);
    grid->addWidget(Edit_Rename, 2, 1, 1, 2);
    grid->addWidget(Label_Rename, 3, 0);
    grid->addWidget(Label32, 3, 1, 1, 2);
    grid->addWidget(CB_Overwrite, 4, 0, 1, 3);
    grid->addWidget(CB_DeleteAfterCopy, 5, 0, 1, 3);
    grid->addWidget(CB_WarnBusy, 6, 0, 1, 3);
    grid->addWidget(CB_HideIcon, 7, 0, 1, 3);
    // Puts the help texts in two columns below the settings, from row 8 on: text 5 lands in row
    // 10, column 1.
    for (int i = 0; i < 8; ++i)
        grid->addWidget(new QLabel(kTokenHelp[i], tab), 8 + i / 2, i % 2);
    connect(CB_CopyFolder, &QCheckBox::toggled, this, [this] { CB_CopyFolderChange(); });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] { SpeedButton6Click(); });
    connect(Edit_Rename, &QLineEdit::textChanged, this, [this] { Edit_RenameChange(); });
    // No toggled signal has come yet, so the dependent fields get their first enabled state here.
    CB_CopyFolderChange();
    return tab;
}

QDateTime TFormPlanRecording::Now() const {
    return Ports.Now ? Ports.Now() : QDateTime::currentDateTime();
}

QString TFormPlanRecording::Vertaal(const QString &text) const {
    return Ports.Translate ? Ports.Translate(text) : text;
}

// Returns a copy of the plan without the title row: job i of the result is grid row i + 1. Changes
// to the copy only count after SetJobs.
QVector<PlanRow> TFormPlanRecording::Jobs() const {
    QVector<PlanRow> jobs;
    for (int row = 1; row < StringGrid1->RowCount(); ++row) {
        PlanRow cells;
        for (int col = 0; col < kPlanColumns; ++col)
            cells << StringGrid1->Cells(col, row);
        jobs.append(cells);
    }
    return jobs;
}

// Replaces the whole plan and passes the number of jobs to the radio state. It does not look after
// the selection, so callers set the row again afterwards.
void TFormPlanRecording::SetJobs(const QVector<PlanRow> &jobs) {
    StringGrid1->SetRowCount(int(jobs.size()) + 1);
    for (qsizetype i = 0; i < jobs.size(); ++i)
        for (int col = 0; col < kPlanColumns; ++col)
            StringGrid1->SetCells(col, int(i) + 1, jobs.at(i).value(col));
    if (Ports.Radio)
        Ports.Radio->Plannedrecordings = int(jobs.size());
}

// Returns the grid row of the selected job, or 0 for none; 0 is the title row and so never a job.
// The index in Jobs() is one lower.
int TFormPlanRecording::SelectedJob() const {
    const int row = StringGrid1->Row();
    return row >= 1 && row < StringGrid1->RowCount() ? row : 0;
}

QString TFormPlanRecording::CountText() const {
    const int jobs = StringGrid1->RowCount() - 1;
    return QString::number(jobs) + " " + Vertaal("recording(s) planned");
}

void TFormPlanRecording::ShowCount() {
    Label1->setText(CountText());
    // The port gets the bare number as well as the whole sentence, so the receiver need not take
    // the text apart.
    if (Ports.ShowCount)
        Ports.ShowCount(QString::number(StringGrid1->RowCount() - 1), Label1->text());
}

// Fills the visible names and the hidden numbers side by side; both must get an item in the same
// step. Slots with a name shorter than two characters are skipped, so a list index is not a
// station number: if only slots 1 and 3 are in use, index 1 stands for station 3.
void TFormPlanRecording::FillStationLists() {
    ComboBox1->clear();
    ComboBoxTemp->clear();
    if (!Ports.Radio)
        return;
    for (int n = 1; n <= kLastStationSlot; ++n) {
        const QString &name = Ports.Radio->RadioStations[n].Name;
        if (name.size() < 2)
            continue;
        ComboBox1->addItem(name);
        ComboBoxTemp->addItem(QString::number(n));
    }
}

void TFormPlanRecording::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

// Refreshes texts, station lists and selection at every show, since stations and language may have
// changed in between. The lists are filled before anything looks up a station in them.
void TFormPlanRecording::FormShow() {
    setWindowTitle(Vertaal("Schedule"));
    const char *const tabs[4] = {"Overview", "Add Recording", "Modify Recording", "Settings"};
    for (int i = 0; i < 4; ++i)
        PageControl1->setTabText(i, Vertaal(tabs[i]));
    // The other columns keep the titles they got in BuildOverview.
    for (int col : {1, 2, 3, 4, 5})
        StringGrid1->SetCells(col, 0, Vertaal(kTitles[col]));
    FillStationLists();
    Label4->setText(PlanDateText(Now().date()));
    if (StringGrid1->RowCount() > 1)
        Label1->setText(CountText());
    // Takes over the items of ComboBox1 in the same order, so the numbers in ComboBoxTemp fit both
    // lists.
    ComboBox2->clear();
    for (int i = 0; i < ComboBox1->count(); ++i)
        ComboBox2->addItem(ComboBox1->itemText(i));
    // Without a station from the port nothing stays chosen, and SpeedButton1Click then refuses to
    // add a job.
    ComboBox1->setCurrentIndex(-1);
    if (Ports.SelectedStation)
        if (std::optional<int> station = Ports.SelectedStation()) {
            // findText looks for the whole text by default, so station 1 does not match an item
            // "12".
            const int index = ComboBoxTemp->findText(QString::number(*station));
            if (index >= 0) {
                ComboBox1->setCurrentIndex(index);
                ComboBox1Select();
            }
        }
    StringGrid1->resizeColumnsToContents();
    // Selects the first job and loads it into the Modify tab, so that tab is filled even before
    // the user clicks a row.
    if (StringGrid1->RowCount() > 1) {
        StringGrid1->SetRow(1);
        StringGrid1Click();
    }
    Edit_RenameChange();
}

// Turns the fields of one tab into a row in column order. A weekly recording from 7 to 8 gives
// from "07.00", until "08.00", mode "0", recurrence "*" and period "1". The station's name is read
// from the label, so ShowStationInfo must have filled that before.
PlanRow TFormPlanRecording::JobFromTab(bool modify) const {
    QComboBox *names = modify ? ComboBox2 : ComboBox1;
    const QString date = (modify ? Label17 : Label4)->text();
    const QString from = (modify ? LabelH3 : LabelH1)->text() + "." + (modify ? LabelM3 : LabelM1)->text();
    const QString until = (modify ? LabelH4 : LabelH2)->text() + "." + (modify ? LabelM4 : LabelM2)->text();
    const QString mode = JobMode(modify);
    // The mode is put in twice, as the sixth and the ninth cell; StringGrid1Click reads it back
    // from kPlanRecurMode.
    return {ComboBoxTemp->itemText(names->currentIndex()),
            date,
            (modify ? Label14 : Label10)->text(),
            from,
            until,
            mode,
            (modify ? CB_Recur1 : CB_Recur)->isChecked() ? "*" : "",
            QString::number((modify ? CB_Period1 : CB_Period)->currentIndex()),
            mode};
}

// Record is the fallback: "0" is returned when neither of the other two buttons is checked.
QString TFormPlanRecording::JobMode(bool modify) const {
    if ((modify ? RadioButton5 : RadioButton2)->isChecked())
        return "1";
    if ((modify ? RadioButton6 : RadioButton3)->isChecked())
        return "2";
    return "0";
}

// Checks the entered job against the clock and a running recording and adds it only when accepted.
// A refusal leaves the tab as it is, so the user can correct the time.
void TFormPlanRecording::SpeedButton1Click() {
    if (ComboBox1->currentIndex() < 0 || ComboBox1->currentIndex() >= ComboBoxTemp->count())
        return; // no station chosen: nothing to plan
    const std::optional<QDate> date = PlanDate(Label4->text());
    const QTime start(LabelH1->text().toInt(), LabelM1->text().toInt());
    if (!date || !start.isValid())
        return;
    const bool running = Ports.Radio && Ports.Radio->schedulehasstarted;
    switch (
        CheckNewJob(MinuteNumber(Now()), *date, start, running, Ports.Radio ? Ports.Radio->ScheduleEnd : 0)) {
    case NewJobCheck::InThePast:
        ShowMessage(Vertaal("Entered time is in the past.  Please check time."));
        return;
    case NewJobCheck::ConflictsWithRunning:
        ShowMessage(Vertaal("This recording would create a conflict with the recording that is busy. (You "
                            "will need to select a different time)"));
        return;
    case NewJobCheck::Accepted:
        break;
    }
    QVector<PlanRow> jobs = Jobs();
    jobs.append(JobFromTab(false));
    SetJobs(jobs);
    StringGrid1->resizeColumnsToContents();
    // The new job was added last, so the number of jobs is also its grid row. It is selected
    // before the sort, which then keeps the selection on it.
    StringGrid1->SetRow(int(jobs.size()));
    ShowCount();
    PageControl1->setCurrentWidget(TabSheet1);
    StringGrid1Click();
    SortSchedule();
}

void TFormPlanRecording::SpeedButton2Click() {
    PageControl1->setCurrentWidget(TabSheet1);
}

void TFormPlanRecording::SpeedButton3Click() {
    // The list has no current item when the job's station is not in it; the job then stays
    // unchanged, because it would lose its station number.
    if (const int row = SelectedJob(); row > 0 && ComboBox2->currentIndex() >= 0) {
        const PlanRow job = JobFromTab(true);
        for (int col = 0; col < kPlanColumns; ++col)
            StringGrid1->SetCells(col, row, job.at(col));
        StringGrid1->resizeColumnsToContents();
    }
    PageControl1->setCurrentWidget(TabSheet1);
    SortSchedule();
}

void TFormPlanRecording::SpeedButton4Click() {
    // Loads the selected job again, which throws away what was changed on the tab.
    StringGrid1Click();
    PageControl1->setCurrentWidget(TabSheet1);
}

// Removes a job for the user or for the timer. The timer always means the first job, whatever is
// selected, and never gets the question about a running recording.
void TFormPlanRecording::SpeedButton5Click(ScheduleCaller caller) {
    if (caller == ScheduleCaller::Timer)
        StringGrid1->SetRow(1); // the timer ends or skips the first job
    const int row = SelectedJob();
    if (row == 0)
        return;
    // The running job is the scheduled recording: removing it is quitting it, which the
    // guard asks about and then removes it itself.
    if (caller == ScheduleCaller::Window && row == 1 && Ports.Radio && Ports.Radio->schedulehasstarted) {
        if (Ports.EndRunningJob)
            Ports.EndRunningJob();
        return;
    }
    QVector<PlanRow> jobs = Jobs();
    // Only the timer plans the next occurrence of a recurring job. When the user removes one, the
    // recurrence ends with it.
    if (caller == ScheduleCaller::Timer)
        if (std::optional<PlanRow> next = NextOccurrence(jobs.first()))
            jobs.append(*next);
    // The follow-up was added at the end, so the index of the job to remove has not moved.
    jobs.removeAt(row - 1);
    SetJobs(jobs);
    // Selects the job that moved into the gap, or the last one if there is none. Removing row 3 of
    // three jobs gives min(3, 2), so row 2; an empty plan goes to row 0.
    StringGrid1->SetRow(jobs.isEmpty() ? 0 : std::min(row, int(jobs.size())));
    ShowCount();
    // With the last job gone the stored schedule is removed at once. Otherwise the file waits
    // until the window closes.
    if (jobs.isEmpty())
        StorePlan();
    SortSchedule();
    StringGrid1Click();
}

// Copies the selected job into the fields of the Modify tab, the reverse of JobFromTab(true).
// Without a selected job the fields stay as they are.
void TFormPlanRecording::StringGrid1Click() {
    const int row = SelectedJob();
    if (row == 0)
        return;
    // A station that is not in the list gives -1, which leaves the list without a choice;
    // ComboBox2Select then clears the name and country.
    const int index = ComboBoxTemp->findText(StringGrid1->Cells(0, row));
    ComboBox2->setCurrentIndex(index);
    const QString mode = StringGrid1->Cells(kPlanRecurMode, row);
    (mode == u"1" ? RadioButton5 : mode == u"2" ? RadioButton6 : RadioButton4)->setChecked(true);
    CB_Recur1->setChecked(StringGrid1->Cells(kPlanRecur, row) == u"*");
    bool numeric = false;
    const int period = StringGrid1->Cells(kPlanPeriod, row).toInt(&numeric);
    // A period that is no number or lies outside the list falls back to 0, "Every day".
    CB_Period1->setCurrentIndex(numeric && period >= 0 && period < CB_Period1->count() ? period : 0);
    Label17->setText(StringGrid1->Cells(kPlanDate, row));
    const QString from = StringGrid1->Cells(kPlanFrom, row), until = StringGrid1->Cells(kPlanUntil, row);
    // Times have the form "07.30": two characters from position 0 are the hour, two from position
    // 3 the minutes, and the dot is skipped.
    LabelH3->setText(from.mid(0, 2));
    LabelM3->setText(from.mid(3, 2));
    LabelH4->setText(until.mid(0, 2));
    LabelM4->setText(until.mid(3, 2));
    // Setting the index above doesn't send activated, so the station labels have to be refreshed
    // by hand.
    ComboBox2Select();
}

void TFormPlanRecording::StringGrid1DblClick() {
    if (SelectedJob() > 0)
        PageControl1->setCurrentWidget(TabSheet3);
}

void TFormPlanRecording::TabSheet3Show() {
    const bool job = SelectedJob() > 0;
    const bool running = Ports.Radio && Ports.Radio->schedulehasstarted;
    // The array counts from 0, so UpDown[6] and UpDown[7] are the end time. It stays adjustable
    // during a recording, while the second group below, the date and the start time in UpDown[4]
    // and UpDown[5], is locked.
    for (QWidget *w :
         std::initializer_list<QWidget *>{SpeedButton3, ComboBox2, CB_Recur1, CB_Period1, UpDown[6][0],
                                          UpDown[6][1], UpDown[7][0], UpDown[7][1]})
        w->setEnabled(job);
    for (QWidget *w :
         std::initializer_list<QWidget *>{Label17, UpDown[4][0], UpDown[4][1], UpDown[5][0], UpDown[5][1]})
        w->setEnabled(job && !running);
}

// Shows name and country of the chosen station, or clears both labels when there is no choice, no
// radio state or no valid number. The slot is checked before it is used as an index into
// RadioStations.
void TFormPlanRecording::ShowStationInfo(QComboBox *names, QLabel *name, QLabel *country) {
    const int index = names->currentIndex();
    std::optional<int> n = index >= 0 ? StationNumberFromText(ComboBoxTemp->itemText(index)) : std::nullopt;
    if (!n || !Ports.Radio || !IsStationSlot(*n)) {
        name->clear();
        country->clear();
        return;
    }
    name->setText(Ports.Radio->RadioStations[*n].Name);
    country->setText(Ports.Radio->RadioStations[*n].Country);
}

void TFormPlanRecording::ComboBox1Select() {
    ShowStationInfo(ComboBox1, Label10, Label11);
}

void TFormPlanRecording::ComboBox2Select() {
    ShowStationInfo(ComboBox2, Label14, Label15);
}

// Runs a calendar on top of this window and returns nothing when it is cancelled, so callers keep
// the old date. A start text that is no date opens the calendar at today.
std::optional<QDate> TFormPlanRecording::ChooseDate(const QString &start) {
    QDialog dialog(this);
    auto *layout = new QVBoxLayout(&dialog);
    auto *calendar = new QCalendarWidget(&dialog);
    calendar->setSelectedDate(PlanDate(start).value_or(Now().date()));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return calendar->selectedDate();
}

void TFormPlanRecording::Label4Click() {
    if (std::optional<QDate> date = ChooseDate(PlanDateText(Now().date())))
        Label4->setText(PlanDateText(*date));
}

void TFormPlanRecording::Label17Click() {
    if (!Label17->isEnabled())
        return;
    if (std::optional<QDate> date = ChooseDate(Label17->text()))
        Label17->setText(PlanDateText(*date));
}

// The order must match the spinner numbers given out in BuildJobTab. A number outside 1 to 8 gives
// null, which UpDownClick ignores.
QLabel *TFormPlanRecording::SpinnerLabel(int n) const {
    QLabel *const labels[8] = {LabelH1, LabelM1, LabelH2, LabelM2, LabelH3, LabelM3, LabelH4, LabelM4};
    return n >= 1 && n <= 8 ? labels[n - 1] : nullptr;
}

void TFormPlanRecording::UpDownClick(int n, bool up) {
    QLabel *label = SpinnerLabel(n);
    if (!label)
        return;
    const int range = n % 2 == 1 ? 24 : 60; // odd spinners are hours, even ones minutes
    // Adding the range first keeps the sum from going below zero, since % would give a negative
    // result there. Hour 0 down is (0 - 1 + 24) % 24 = 23, and minute 59 up is (59 + 1 + 60) % 60
    // = 0. Hours don't change when the minutes wrap.
    const int value = (label->text().toInt() + (up ? 1 : -1) + range) % range;
    label->setText(TwoDigits(value));
}

void TFormPlanRecording::CB_CopyFolderChange() {
    const bool on = CB_CopyFolder->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{CB_RenameFile, Label_Rename, CB_Overwrite, Edit_Rename,
                                                       CB_DeleteAfterCopy})
        w->setEnabled(on);
}

void TFormPlanRecording::SpeedButton6Click() {
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), Edit_Copy->text());
    if (!folder.isEmpty())
        Edit_Copy->setText(folder);
}

void TFormPlanRecording::Edit_RenameChange() {
    Label32->setText(CreateScheduleFilename(Edit_Rename->text(), ComboBox1->currentText()) + ".mp3");
}

// Builds the name from the first job in the grid. With an empty plan it uses today's date and no
// times, so the example on the Settings tab still shows something.
QString TFormPlanRecording::CreateScheduleFilename(const QString &pattern, const QString &station) const {
    ScheduleNameJob job;
    job.Date = Now().date();
    if (StringGrid1->RowCount() > 1) {
        job.Date = PlanDate(StringGrid1->Cells(kPlanDate, 1)).value_or(job.Date);
        job.From = StringGrid1->Cells(kPlanFrom, 1);
        job.Until = StringGrid1->Cells(kPlanUntil, 1);
    }
    // The leading :: picks the free function of the same name, which does the actual work.
    return ::CreateScheduleFilename(pattern, station, job, Ports.Translate);
}

// Puts the jobs in order and tells the radio state and the timer about the result. Call it after
// each change of the plan, as both go by the first job.
void TFormPlanRecording::SortSchedule() {
    QVector<PlanRow> jobs = Jobs();
    const int selected = SelectedJob();
    // Kept as a copy of its cells, because the row number means nothing after the sort. Of two
    // identical jobs the first one gets the selection.
    const PlanRow selectedJob = selected > 0 ? jobs.at(selected - 1) : PlanRow();
    SortPlan(jobs);
    SetJobs(jobs);
    if (selected > 0)
        StringGrid1->SetRow(int(jobs.indexOf(selectedJob)) + 1); // the selection follows its job
    if (!jobs.isEmpty()) {
        const std::optional<JobBounds> bounds = BoundsOfJob(jobs.first());
        if (Ports.Radio) {
            // A first job whose times can't be worked out gives 0 for both. With an empty plan the
            // old values stay.
            Ports.Radio->ScheduleStart = bounds ? bounds->Start : 0;
            Ports.Radio->ScheduleEnd = bounds ? bounds->End : 0;
        }
    }
    if (Ports.SetTimerEnabled)
        Ports.SetTimerEnabled(!jobs.isEmpty());
    ShowCount();
}

// An empty plan is stored as no file at all, so an old schedule can't come back at the next load.
// Without settings there is no folder to write to and nothing happens.
void TFormPlanRecording::StorePlan() {
    if (!Settings)
        return;
    const QString file = ScheduleFile(Settings->RadioDir);
    const QVector<PlanRow> jobs = Jobs();
    if (jobs.isEmpty()) {
        QFile::remove(file);
        return;
    }
    QVector<QStringList> lines;
    for (const PlanRow &job : jobs) {
        QStringList fields;
        for (int column : kPlanColumnOfField)
            fields << job.value(column);
        lines.append(fields);
    }
    if (!ReplaceRadioFile(file, ScheduleText(lines)))
        ShowMessage(Vertaal("The schedule could not be saved") + ": " + file);
}

// Takes over the settings, stores the plan and sets the timer; despite its name it refuses
// nothing.
void TFormPlanRecording::FormCloseQuery() {
    // An empty text or a folder that has gone is replaced by the home folder before the settings
    // are taken over.
    if (!QFileInfo(Edit_Copy->text()).isDir())
        Edit_Copy->setText(QDir::homePath());
    ScheduleSettings.CopyToFolder = CB_CopyFolder->isChecked();
    ScheduleSettings.RenameFile = CB_RenameFile->isChecked();
    ScheduleSettings.Overwrite = CB_Overwrite->isChecked();
    ScheduleSettings.DeleteAfterCopy = CB_DeleteAfterCopy->isChecked();
    ScheduleSettings.CopyFolder = Edit_Copy->text();
    ScheduleSettings.RenamePattern = Edit_Rename->text();
    StorePlan();
    const bool jobs = StringGrid1->RowCount() > 1;
    // With neither jobs nor a running recording the timer is left as it is. If a recording runs
    // and the plan is empty, the timer is switched off.
    if (Ports.SetTimerEnabled && (jobs || (Ports.Radio && Ports.Radio->schedulehasstarted)))
        Ports.SetTimerEnabled(jobs);
}

// QDialog comes through here for accept, reject and closing alike, so the plan and settings are
// kept even when the window is left with Escape.
void TFormPlanRecording::done(int result) {
    FormCloseQuery();
    QDialog::done(result);
}

// The counterpart of FormCloseQuery: fills the Settings tab from stored values. Changes made here
// send the usual signals, so the enabled fields and the example name follow by themselves.
void TFormPlanRecording::ShowScheduleSettings(const TScheduleSettings &settings) {
    CB_CopyFolder->setChecked(settings.CopyToFolder);
    CB_RenameFile->setChecked(settings.RenameFile);
    CB_Overwrite->setChecked(settings.Overwrite);
    CB_DeleteAfterCopy->setChecked(settings.DeleteAfterCopy);
    Edit_Copy->setText(settings.CopyFolder);
    Edit_Rename->setText(settings.RenamePattern);
}

#include "moc_formplanrecording.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
