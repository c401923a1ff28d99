// eventhook.h — runs a handler for the events of one object, without a subclass of it.
#pragma once
#include <QEvent>
#include <QObject>
#include <functional>

// The hook is a child of its target and goes with it; the handler says whether it took
// the event.
class EventHook : public QObject {
public:
    EventHook(QObject *target, std::function<bool(QEvent *)> handler)
        : QObject(target), Handler(std::move(handler)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override { return Handler(event); }

private:
    std::function<bool(QEvent *)> Handler;
};
