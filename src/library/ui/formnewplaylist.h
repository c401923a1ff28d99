// formnewplaylist.h — the window "New playlist"; an empty window until its own work is built.
#pragma once
#include <QDialog>

class TFormNewPlaylist : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewPlaylist(QWidget *parent = nullptr);
};

extern TFormNewPlaylist *FormNewPlaylist;
