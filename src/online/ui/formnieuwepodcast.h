// formnieuwepodcast.h — the window "New Podcast": asks the address of a feed to subscribe.
#pragma once
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>

class TFormnieuwepodcast : public QDialog {
    Q_OBJECT
public:
    explicit TFormnieuwepodcast(QWidget *parent = nullptr);
    // Shows the window modally; the address typed, empty when cancelled.
    QString AskUrl();
    void SpeedButton1Click(); // cancel: no address
    void SpeedButton2Click(); // accept
    void Edit1KeyPress(int key);

    QLineEdit *Edit1;
    QToolButton *SpeedButton1, *SpeedButton2;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
