// remotecontrol.h — settings of the remote control that the product keeps fixed and tests
// change: where the listener binds, the idle time-out, and a stand-in for the player.
#pragma once
#include <QHostAddress>

class RemoteActions;

// The product listens on all interfaces, port 50200 (once the user switched it on).
void SetRemoteListenAddress(const QHostAddress &address, quint16 port);
// The port the running listener bound (0 when none runs).
quint16 RemoteListenPort();
// The silence after which a connection is closed; applies to connections accepted later.
void SetRemoteIdleTimeout(int ms);
// The same for a connection that has not sent anything yet.
void SetRemoteFirstCommandTimeout(int ms);
// The pause that ends an over-long message that is being thrown away.
void SetRemoteQuietGap(int ms);
// Actions go to this stand-in instead of the main window (nullptr restores the window).
void SetRemoteActionsOverride(RemoteActions *actions);
// Connections alive right now.
int RemoteConnectionCount();
