// formsplash.h — the splash window; doubles as the progress window of start-up,
// library reloads and the tag re-read.
#pragma once
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPointer>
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

// While a message box is open the splash steps aside: it stays on top of every window, so
// the box would open under it and the program would seem to hang. It is shown again, with
// its progress, when the box closes.
class SplashAside {
public:
    SplashAside();
    ~SplashAside();
    SplashAside(const SplashAside &) = delete;
    SplashAside &operator=(const SplashAside &) = delete;

private:
    struct Stepped {
        QPointer<TFormSplash> Splash;
        int Progress;
    };
    QList<Stepped> Hidden;
};
