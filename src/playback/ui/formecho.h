// formecho.h — the window "Echo"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormEcho : public QDialog {
    Q_OBJECT
public:
    explicit TFormEcho(QWidget *parent = nullptr);
};

extern TFormEcho *FormEcho;
