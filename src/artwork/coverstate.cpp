#include "artwork/coverstate.h"

CoverState::CoverState(QObject *parent) : QObject(parent) {}
