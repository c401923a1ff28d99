// remotestate.h — remote-control state shared with the rest.
#pragma once

extern bool ClientConnected;
