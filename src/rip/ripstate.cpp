#include "rip/ripstate.h"

RipState::RipState(QObject *parent) : QObject(parent) {}
