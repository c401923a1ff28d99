// formreverb.h — the window "Reverb"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormReverb : public QDialog {
    Q_OBJECT
public:
    explicit TFormReverb(QWidget *parent = nullptr);
};

extern TFormReverb *FormReverb;
