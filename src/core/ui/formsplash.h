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
    // Every show starts the progress at 0 and repaints.
    void FormShow();
    void Label3Click() {}

    QLabel *Label1, *Label2, *Label3, *LabelVersie;
    QProgressBar *ProgressBar1;

protected:
    void showEvent(QShowEvent *event) override;
};
