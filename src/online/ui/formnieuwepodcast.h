// formnieuwepodcast.h — the window "New podcast"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormnieuwepodcast : public QDialog {
    Q_OBJECT
public:
    explicit TFormnieuwepodcast(QWidget *parent = nullptr);
};
