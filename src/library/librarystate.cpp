#include "library/librarystate.h"

LibraryState::LibraryState(QObject *parent) : QObject(parent) {}
