// librarystate.h — the library in memory, owned by the frame and handed to whoever reads or changes it.
#pragma once
#include <QObject>

class LibraryState : public QObject {
    Q_OBJECT
public:
    explicit LibraryState(QObject *parent = nullptr);

signals:
    // The songs, their counts or the libraries' lists changed (a scan, a switch, an edit).
    void LibraryChanged();
};
