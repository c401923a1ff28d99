#include "tcplistendaemon.h"

#include "remoteclients.h"

TTCPListenDaemon::TTCPListenDaemon(RemoteClients &clients, QObject *parent)
    : QTcpServer(parent), Clients(clients) {}

bool TTCPListenDaemon::Listen(const QHostAddress &address, quint16 port) {
    return listen(address, port);
}

void TTCPListenDaemon::incomingConnection(qintptr descriptor) {
    Clients.TCPAccepted(descriptor);
}
