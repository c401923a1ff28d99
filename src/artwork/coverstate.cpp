#include "artwork/coverstate.h"

CoverState::CoverState(QObject *parent) : QObject(parent) {}

#include "moc_coverstate.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
