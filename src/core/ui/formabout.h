// formabout.h — the window "About"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);
};

extern TFormAbout *FormAbout;
