// formsplash.h — the splash window; doubles as the progress window of start-up,
// library reloads and the tag re-read.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QProgressBar>

class TFormSplash : public QDialog {
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);
    QLabel *Label1, *Label2, *LabelVersie;
    QProgressBar *ProgressBar1;
};

extern TFormSplash *FormSplash;
