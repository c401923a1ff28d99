#include "rip/ripstate.h"

RipState::RipState(QObject *parent) : QObject(parent) {}

#include "moc_ripstate.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
