#include "library/queuestate.h"

QueueState::QueueState(QObject *parent) : QObject(parent) {}
