// formplanrecording.h — the recording planner: the plan grid (Overview), adding and
// modifying jobs, and what happens to a finished recording (Settings).
#pragma once
#include "core/settings.h"
#include "core/ui/stringgrid.h"
#include "online/scheduleplan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>
#include <optional>

class RadioState;

// What the planner needs of the radio side, filled in by the online object. Empty ones do
// nothing.
struct PlanPorts {
    RadioState *Radio = nullptr;
    std::function<QDateTime()> Now; // empty: the system clock
    std::function<QString(const QString &)> Translate;
    std::function<void(bool on)> SetTimerEnabled;
    // The guard's question for the scheduled recording that runs; true when the user quit
    // it (the guard then removed its job).
    std::function<bool()> EndRunningJob;
    std::function<void(const QString &count, const QString &hint)> ShowCount; // the main window's counter
    std::function<std::optional<int>()> SelectedStation; // the Air grid's selected station
};

class TFormPlanRecording : public QDialog {
    Q_OBJECT
public:
    explicit TFormPlanRecording(QWidget *parent = nullptr);
    PlanPorts Ports;

    void FormShow();
    void SpeedButton1Click(); // Add
    void SpeedButton2Click(); // the Add tab's Cancel
    void SpeedButton3Click(); // Update
    void SpeedButton4Click(); // the Modify tab's Cancel
    // Removes the selected job; only the timer plans a recurring job again.
    void SpeedButton5Click(ScheduleCaller caller);
    void StringGrid1Click();
    void StringGrid1DblClick();
    void TabSheet3Show();
    void ComboBox1Select();
    void ComboBox2Select();
    void Label4Click();
    void Label17Click();
    // The spinners UpDown1..UpDown8: `n` from 1; up adds one, down takes one, wrapping.
    void UpDownClick(int n, bool up);
    void CB_CopyFolderChange();
    void SpeedButton6Click();
    void Edit_RenameChange();
    // The copy name of a finished recording for the first job (no job: today 07.00-08.00).
    QString CreateScheduleFilename(const QString &pattern, const QString &station) const;
    void SortSchedule();
    // Stores the settings and the plan file; the close is never refused.
    void FormCloseQuery();
    // Shows what happens after a recording as the settings hold it.
    void ShowScheduleSettings(const TScheduleSettings &settings);

    // The jobs as rows of nine columns, and the count text ("2 recording(s) planned").
    QVector<PlanRow> Jobs() const;
    void SetJobs(const QVector<PlanRow> &jobs);
    QString CountText() const;
    // Writes the plan file with the jobs, or deletes it when there are none.
    void StorePlan();

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4;
    TStringGrid *StringGrid1;
    QLabel *Label1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6;
    QComboBox *ComboBox1, *ComboBox2, *ComboBoxTemp, *CB_Period, *CB_Period1;
    QLabel *Label4, *Label10, *Label11, *Label14, *Label15, *Label17, *Label32;
    QLabel *LabelH1, *LabelM1, *LabelH2, *LabelM2, *LabelH3, *LabelM3, *LabelH4, *LabelM4;
    QToolButton *UpDown[8][2]; // [n-1][0] up, [1] down
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5, *RadioButton6;
    QCheckBox *CB_Recur, *CB_Recur1;
    QCheckBox *CB_CopyFolder, *CB_RenameFile, *CB_Overwrite, *CB_DeleteAfterCopy;
    QCheckBox *CB_WarnBusy, *CB_HideIcon; // always disabled, no effect
    QLabel *Label_Rename;
    QLineEdit *Edit_Copy, *Edit_Rename;

protected:
    void done(int result) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *BuildOverview();
    QWidget *BuildJobTab(bool modify);
    QWidget *BuildSettings();
    QDateTime Now() const;
    QString Vertaal(const QString &text) const;
    void FillStationLists();
    void ShowStationInfo(QComboBox *names, QLabel *name, QLabel *country);
    int SelectedJob() const; // 1.. or 0
    void ShowCount();
    std::optional<QDate> ChooseDate(const QString &start);
    QLabel *SpinnerLabel(int n) const;
    QString JobMode(bool modify) const;
    PlanRow JobFromTab(bool modify) const;
};
