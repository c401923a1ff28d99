// coverstate.h — cover and media-mode state, owned by the frame.
#pragma once
#include <QObject>

class CoverState : public QObject {
    Q_OBJECT
public:
    explicit CoverState(QObject *parent = nullptr);

signals:
    // The picture shown as the playing song's cover changed.
    void CoverChanged();
};
