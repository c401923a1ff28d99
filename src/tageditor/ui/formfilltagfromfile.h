// formfilltagfromfile.h — the window "Fill tags from file names"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormFillTagFromFile : public QDialog {
    Q_OBJECT
public:
    explicit TFormFillTagFromFile(QWidget *parent = nullptr);
};

extern TFormFillTagFromFile *FormFillTagFromFile;
