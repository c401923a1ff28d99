#include "library/queuestate.h"

QueueState::QueueState(QObject *parent) : QObject(parent) {}

#include "moc_queuestate.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
