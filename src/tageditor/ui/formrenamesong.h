// formrenamesong.h — the window "Rename song"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormRenameSong : public QDialog {
    Q_OBJECT
public:
    explicit TFormRenameSong(QWidget *parent = nullptr);
};

