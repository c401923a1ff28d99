// formfiletools.h — the window "File Checking Tool": runs the syntax check or the
// missing-information check over every song record and lists each finding as a row.
#pragma once
#include "library/filechecks.h"

#include <QDialog>

class LibraryState;
class QComboBox;
class QLabel;
class QTableWidget;
class TFormFileCheckingSettings;

class TFormFileTools : public QDialog {
    Q_OBJECT
public:
    explicit TFormFileTools(QWidget *parent = nullptr);

    // The songs checked and the window with the exception lists; the library hands them in.
    const LibraryState *Library = nullptr;
    TFormFileCheckingSettings *Settings = nullptr;

    void FormShow();
    void MenuItem2Click(); // "Check for Tags for Syntax Errors"
    void MenuItem6Click(); // "Check for missing DB Info / Tags"
    void MenuItem8Click(); // "Configuration"
    void AddSongToErrors(int error, int song);

    QComboBox *CB_Errors = nullptr; // "Filter errors/hints on:", designed without an effect on the grid
    QTableWidget *StringGrid1 = nullptr;
    QLabel *StatusPanel0 = nullptr, *StatusPanel1 = nullptr;
    int ErrorCount = 0;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowFindings(const std::vector<FileCheckRow> &rows);
};
