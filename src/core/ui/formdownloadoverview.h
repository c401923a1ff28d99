// formdownloadoverview.h — the window "Downloads"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormDownLoadOverView : public QDialog {
    Q_OBJECT
public:
    explicit TFormDownLoadOverView(QWidget *parent = nullptr);
};

extern TFormDownLoadOverView *FormDownLoadOverView;
