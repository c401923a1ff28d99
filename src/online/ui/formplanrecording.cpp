#include "online/ui/formplanrecording.h"

#include "core/debuglog.h"
#include "online/radiostation.h"

#include <QFormLayout>

TFormPlanRecording::TFormPlanRecording(QWidget *parent)
    : QDialog(parent), CB_CopyFolder(new QCheckBox("Copy to folder", this)),
      CB_RenameFile(new QCheckBox("Rename file", this)), CB_Overwrite(new QCheckBox("Overwrite", this)),
      CB_DeleteAfterCopy(new QCheckBox("Delete after copy", this)), Edit_Copy(new QLineEdit(this)),
      Edit_Rename(new QLineEdit(this)), StringGrid1(new TStringGrid(9, this))
{
    setWindowTitle("Plan recording");
    const char *const titles[9] = {"RS Nr.", "Date",       "Station", "From",     "Until",
                                   "Mode",   "Recurrence", "Period",  "RecurMode"};
    for (int col = 0; col < 9; ++col)
        StringGrid1->SetCells(col, 0, titles[col]);
    StringGrid1->Grid()->SetNumberColumn(0, StationNumberFromText); // each job's station
    auto *layout = new QFormLayout(this);
    layout->addRow(StringGrid1);
    layout->addRow(CB_CopyFolder, Edit_Copy);
    layout->addRow(CB_RenameFile, Edit_Rename);
    layout->addRow(CB_Overwrite);
    layout->addRow(CB_DeleteAfterCopy);
}

void TFormPlanRecording::SortSchedule() { NotBuiltYet("SortSchedule"); }

void TFormPlanRecording::ShowScheduleSettings(const TScheduleSettings &settings)
{
    CB_CopyFolder->setChecked(settings.CopyToFolder);
    CB_RenameFile->setChecked(settings.RenameFile);
    CB_Overwrite->setChecked(settings.Overwrite);
    CB_DeleteAfterCopy->setChecked(settings.DeleteAfterCopy);
    Edit_Copy->setText(settings.CopyFolder);
    Edit_Rename->setText(settings.RenamePattern);
}
