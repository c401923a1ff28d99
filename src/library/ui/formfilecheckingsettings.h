// formfilecheckingsettings.h — the window "File Checking Settings": the exception lists the
// file checking tool consults. Every run starts with the designed lists; nothing is stored.
#pragma once
#include "library/filechecks.h"

#include <QDialog>

class QCheckBox;
class QListWidget;
class QTableWidget;
class QTabWidget;

class TFormFileCheckingSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormFileCheckingSettings(QWidget *parent = nullptr);

    // The lists as the window holds them now.
    FileCheckLists Lists() const;
    void BitBtn1Click() { close(); }

    QTabWidget *PageControl1 = nullptr;
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr; // "All Caps filter:", "All Lowercase filter:"
    QTableWidget *StringGrid1 = nullptr;                  // "Correct Name", "Possible Wrong Values"
    // Shown as designed; the checks do not consult them.
    std::vector<QCheckBox *> EmptyFieldBoxes;
};
