// formaddradio.h — the window "Add radio station"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormAddRadio : public QDialog {
    Q_OBJECT
public:
    explicit TFormAddRadio(QWidget *parent = nullptr);
};
