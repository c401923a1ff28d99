// formfilltagfromfile.h — the window "Fill tags from file names"; holds the saved masks
// (ListBox1, kept in the configuration file) until its own work is built.
#pragma once
#include <QDialog>
#include <QListWidget>

class TFormFillTagFromFile : public QDialog {
    Q_OBJECT
public:
    explicit TFormFillTagFromFile(QWidget *parent = nullptr);
    QListWidget *ListBox1;
};

extern TFormFillTagFromFile *FormFillTagFromFile;
