// formnewplaylist.h — the small window that asks for a playlist name (new, copy, rename,
// save the queue). What OK does is the main window's business: it hands in OnOk.
#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;

class TFormNewPlaylist : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewPlaylist(QWidget *parent = nullptr);

    // Called with the typed name on OK or Enter; true closes the window, false keeps it
    // open for another name (the callee has told the user why).
    std::function<bool(const QString &name)> OnOk;
    std::function<QString(const QString &)> Translate; // empty: the English text

    void SpeedButton1Click(); // OK
    void SpeedButton2Click(); // cancel
    void FormShow();

    QLabel *Label1;
    QLineEdit *Edit1;
    QToolButton *SpeedButton1, *SpeedButton2;

protected:
    void showEvent(QShowEvent *event) override;
};
