#include "online/radiostate.h"

RadioState::RadioState(QObject *parent) : QObject(parent) {}
