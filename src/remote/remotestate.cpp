#include "remote/remotestate.h"

bool ClientConnected = false;
