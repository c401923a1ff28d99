// formdownloadoverview.h — the window listing what waits in the download and copy queue.
#pragma once
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

class TFormDownLoadOverView : public QDialog {
    Q_OBJECT
public:
    explicit TFormDownLoadOverView(QWidget *parent = nullptr);
    // "UP", "DOWN" and "REMOVE": the download worker owns the queue's order, so these stay
    // without effect (and disabled) until reordering is safe against it.
    void SpeedButton1Click() {}
    void SpeedButton2Click() {}
    void SpeedButton3Click() {}

    QListWidget *ListBox1; // one line per waiting item; the producers and the worker keep it
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3;
};
