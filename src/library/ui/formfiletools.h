// formfiletools.h — the window "File tools"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormFileTools : public QDialog {
    Q_OBJECT
public:
    explicit TFormFileTools(QWidget *parent = nullptr);
};
