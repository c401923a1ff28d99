// formcoverplayer.h — the window "Media mode"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormCoverPlayer : public QDialog {
    Q_OBJECT
public:
    explicit TFormCoverPlayer(QWidget *parent = nullptr);
};
