// formflanger.h — the window "Flanger"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormFlanger : public QDialog {
    Q_OBJECT
public:
    explicit TFormFlanger(QWidget *parent = nullptr);
};

extern TFormFlanger *FormFlanger;
