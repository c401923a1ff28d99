// queuestate.h — the play queue and the playing row, owned by the frame and handed to its users.
#pragma once
#include <QObject>

class QueueState : public QObject {
    Q_OBJECT
public:
    explicit QueueState(QObject *parent = nullptr);

signals:
    // Rows were added, removed, moved or reordered.
    void QueueChanged();
};
