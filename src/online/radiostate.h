// radiostate.h — radio, schedule, podcast and download state, owned by the frame.
#pragma once
#include <QObject>

class RadioState : public QObject {
    Q_OBJECT
public:
    explicit RadioState(QObject *parent = nullptr);

signals:
    // A station started playing: its number in the station list.
    void RadioStarted(int station);
    void RadioStopped();
};
