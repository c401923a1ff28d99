// tcplistendaemon.h — the remote-control listener: accepts connections on the main loop
// and hands each to the connection list.
#pragma once
#include <QHostAddress>
#include <QTcpServer>

class RemoteClients;

class TTCPListenDaemon : public QTcpServer {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 50200;
    static constexpr int kBacklog = 512;
    explicit TTCPListenDaemon(RemoteClients &clients, QObject *parent = nullptr);
    // A failed bind (port in use) leaves the listener idle; the caller may log it.
    bool Listen(const QHostAddress &address, quint16 port);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    RemoteClients &Clients;
};
