#include "tcplistendaemon.h"

#include "remoteclients.h"

TTCPListenDaemon::TTCPListenDaemon(RemoteClients &clients, QObject *parent)
    : QTcpServer(parent), Clients(clients) {}

bool TTCPListenDaemon::Listen(const QHostAddress &address, quint16 port) {
    // Room for a burst of connects: a full queue makes the system drop new ones, and a
    // dropped connect is tried again only a second or more later.
    setListenBacklogSize(kBacklog);
    return listen(address, port);
}

void TTCPListenDaemon::incomingConnection(qintptr descriptor) {
    Clients.TCPAccepted(descriptor);
}

#include "moc_tcplistendaemon.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
