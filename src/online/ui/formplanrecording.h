// formplanrecording.h — the recording planner: the plan grid and what happens afterwards.
#pragma once
#include "core/settings.h"
#include "core/ui/stringgrid.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>

class TFormPlanRecording : public QDialog {
    Q_OBJECT
public:
    explicit TFormPlanRecording(QWidget *parent = nullptr);
    void SortSchedule();
    // Shows what happens after a recording as the settings hold it.
    void ShowScheduleSettings(const TScheduleSettings &settings);

    QCheckBox *CB_CopyFolder, *CB_RenameFile, *CB_Overwrite, *CB_DeleteAfterCopy;
    QLineEdit *Edit_Copy, *Edit_Rename;
    TStringGrid *StringGrid1;
};
