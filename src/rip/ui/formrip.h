// formrip.h — the window "Rip CD"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormRip : public QDialog {
    Q_OBJECT
public:
    explicit TFormRip(QWidget *parent = nullptr);
};
