// formfilecheckingsettings.h — the window "File checking settings"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormFileCheckingSettings : public QDialog {
    Q_OBJECT
public:
    explicit TFormFileCheckingSettings(QWidget *parent = nullptr);
};
