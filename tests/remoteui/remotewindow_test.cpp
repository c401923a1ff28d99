// The remote control on its own, over loopback, with a stand-in player: reply streams,
// replies to the last client, one action per timer tick, the idle close, the connection
// bound and the now-playing push.
#include "../remote/fakeplayer.h"
#include "playback/playbackstate.h"
#include "remote/remoteclients.h"
#include "remote/remoteconnection.h"
#include "remote/remotestate.h"
#include "remote/ui/remotewindow.h"
#include "remotefixture.h"
#include "support/qtapp.h"

#include <QElapsedTimer>
#include <QThread>
#include <arpa/inet.h>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace remotewindow_test {

using namespace remotetest;

namespace {

class RemoteWindowAlone : public ::testing::Test {
protected:
    void SetUp() override {
        State.Songs = {{"Abba", "Fernando"}, {"Björk", "Jóga"}};
        State.Artists = {"All", "Abba", "Björk"};
        State.Playing = 1;
        State.Row = 1;
        State.StreamValue = 1; // deck A
        Remote = std::make_unique<RemoteWindow>(Link, Playback, State, Actions);
        Remote->ListenAddress = QHostAddress::LocalHost;
        Remote->ListenPort = 0;
        Remote->StartListener();
        Port = Remote->ListenerPort();
        ASSERT_NE(Port, 0);
    }
    // Songs 0 .. count-1 of one artist, for replies that take a while to send.
    void ManySongs(int count) {
        State.Songs.assign(static_cast<std::size_t>(count), {});
        for (int i = 0; i < count; ++i)
            State.Songs[static_cast<std::size_t>(i)] = {"A", QString("T%1").arg(i)};
    }
    static QByteArray AllFiles(int count) {
        QByteArray want;
        for (int i = 0; i < count; ++i)
            want += "FILE: " + QByteArray::number(i) + ".&.A.&.T" + QByteArray::number(i);
        return want + "FILE END";
    }
    FakeState State;
    RecordingActions Actions;
    RemoteState Link;
    PlaybackState Playback;
    std::unique_ptr<RemoteWindow> Remote;
    quint16 Port = 0;
};

TEST_F(RemoteWindowAlone, RepliesGoToTheLastClientAndBothMayCommand) {
    Client a, b;
    ASSERT_TRUE(a.Connect(Port));
    ASSERT_TRUE(b.Connect(Port));
    a.Send("VYK: Get all files");
    EXPECT_EQ(b.ReadUntil("FILE END"),
              QString("FILE: 0.&.Abba.&.FernandoFILE: 1.&.Björk.&.JógaFILE END").toUtf8());
    EXPECT_TRUE(a.ReadFor(50).isEmpty());
    b.Send("VYK: Next");
    Pump(800);
    EXPECT_EQ(Actions.Calls, QStringList{"Next"});
}

TEST_F(RemoteWindowAlone, OneActionPerTickAndNoReplyToGarbage) {
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Next");
    Pump(100);
    c.Send("VYK: Stop");
    Pump(800);
    EXPECT_EQ(Actions.Calls, QStringList{"Stop"});
    Actions.Calls.clear();
    c.Send("VYK: Stop\r\n");
    Pump(100);
    c.Send(QByteArray(200 * 1024, 'V'));
    EXPECT_TRUE(c.ReadFor(900).isEmpty());
    EXPECT_TRUE(Actions.Calls.isEmpty());
    EXPECT_EQ(c.Socket.state(), QAbstractSocket::ConnectedState);
    c.Send("VYK: Play song 1");
    Pump(800);
    EXPECT_EQ(Actions.Calls, QStringList{"Play song 1"});
}

TEST_F(RemoteWindowAlone, SilentClientIsClosedAndTheBoundHolds) {
    Remote->StopListener();
    Remote->Clients.IdleTimeoutMs = 1000;
    Remote->StartListener();
    Port = Remote->ListenerPort();
    // All 17 connect at once, so none goes silent long enough to be closed before the
    // count is taken.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 17; ++i) {
        clients.push_back(std::make_unique<Client>());
        clients.back()->Socket.connectToHost(QHostAddress::LocalHost, Port);
        Pump(5);
    }
    Pump(200);
    EXPECT_EQ(Remote->Clients.ConnectionCount(), 16);
    EXPECT_EQ(clients.front()->Socket.state(), QAbstractSocket::UnconnectedState)
        << "the 17th takes the place of the one silent longest";
    EXPECT_EQ(clients.back()->Socket.state(), QAbstractSocket::ConnectedState);
    Pump(1600);
    EXPECT_EQ(Remote->Clients.ConnectionCount(), 0);
    EXPECT_EQ(clients.back()->Socket.state(), QAbstractSocket::UnconnectedState)
        << "closed after the silence";
}

// The idle time counts from the end of the last line sent: a listing that takes longer
// than the idle time to send reaches its end line, and the silence starts after it.
TEST_F(RemoteWindowAlone, LongReplyOutlastsTheIdleTime) {
    Remote->Clients.IdleTimeoutMs = 300;
    ManySongs(40); // 40 lines, 20 ms apart: about 0.9 s
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Get all files");
    EXPECT_EQ(c.ReadUntil("FILE END", 5000), AllFiles(40));
    EXPECT_EQ(c.Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(c.ClosedWithin(3000)) << "closed once silent for the idle time after the reply";
}

TEST_F(RemoteWindowAlone, QueriesDuringAReplyAreAnsweredInOrder) {
    ManySongs(30);
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Get all files");
    Pump(100);
    c.Send("VYK: Get Artists");
    Pump(50);
    c.Send("VYK: Get songs from A");
    QByteArray songs;
    for (int i = 0; i < 30; ++i)
        songs += "SONG: " + QByteArray::number(i) + ", T" + QByteArray::number(i);
    EXPECT_EQ(c.ReadUntil("SONG END", 6000),
              AllFiles(30) + QString("ARTIST: AllARTIST: AbbaARTIST: BjörkARTIST END").toUtf8() + songs +
                  "SONG END");
}

TEST_F(RemoteWindowAlone, QueriesBeyondTheQueueBoundGoUnanswered) {
    ManySongs(100); // about 2 s of listing, while the further queries come in
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    c.Send("VYK: Get all files");
    Pump(30);
    const int asked = RemoteConnection::kMaxQueuedReplies + 4;
    for (int i = 0; i < asked; ++i) {
        c.Send("VYK: Get Artists");
        Pump(20);
    }
    c.Got += c.Socket.readAll();
    ASSERT_FALSE(c.Got.contains("FILE END")) << "all were asked while the listing ran";
    const int answered = RemoteConnection::kMaxQueuedReplies - 1; // the listing holds one place
    c.ReadCount("ARTIST END", answered, 8000);
    c.ReadFor(400);
    EXPECT_TRUE(c.Got.startsWith(AllFiles(100)));
    EXPECT_EQ(c.Got.count("ARTIST END"), answered);
    EXPECT_EQ(c.Socket.state(), QAbstractSocket::ConnectedState);
}

// A message too long to be a command is thrown away whole: no piece of it, its tail
// included, is taken for a command, even when the tail comes as a receive of its own;
// after a quiet gap commands count again.
TEST_F(RemoteWindowAlone, OverlongMessageIsDiscardedWhole) {
    Remote->Clients.QuietGapMs = 1500; // far longer than the pause before the tail, even under load
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    c.Send(QByteArray(3 * (kMaxRemoteCommandBytes + 1), 'x'));
    Pump(100);
    c.Send("VYK: Next");
    Pump(100);
    c.Send("VYK: Get Status");
    EXPECT_TRUE(c.ReadFor(800).isEmpty()) << "the query in the tail is not answered";
    EXPECT_TRUE(Actions.Calls.isEmpty());
    Pump(1600); // the quiet gap
    c.Send("VYK: Stop");
    Pump(800);
    EXPECT_EQ(Actions.Calls, QStringList{"Stop"});
}

// At the connection bound a newcomer takes the place of the connection silent longest, so
// silent peers (or one that reconnects now and then) cannot lock the others out.
TEST_F(RemoteWindowAlone, NewConnectionReplacesTheOneSilentLongest) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < RemoteClients::kMaxConnections; ++i) {
        clients.push_back(std::make_unique<Client>());
        ASSERT_TRUE(clients.back()->Connect(Port));
    }
    ASSERT_EQ(Remote->Clients.ConnectionCount(), RemoteClients::kMaxConnections);
    clients[0]->Send("VYK: Mute"); // the first speaks: the second is now silent longest
    Pump(100);
    Client late;
    ASSERT_TRUE(late.Connect(Port));
    EXPECT_TRUE(clients[1]->ClosedWithin(2000));
    EXPECT_EQ(Remote->Clients.ConnectionCount(), RemoteClients::kMaxConnections);
    EXPECT_EQ(clients[0]->Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(clients[2]->Socket.state(), QAbstractSocket::ConnectedState);
    late.Send("VYK: Get Status");
    EXPECT_TRUE(late.ReadUntil(QString("Jóga").toUtf8()).startsWith("STATUS: "));
    Client later; // and again: now the third is silent longest
    ASSERT_TRUE(later.Connect(Port));
    EXPECT_TRUE(clients[2]->ClosedWithin(2000));
    EXPECT_EQ(late.Socket.state(), QAbstractSocket::ConnectedState);
}

// A user typing commands by hand takes a while for the first one too: the minute of
// silence applies from the connect on.
TEST_F(RemoteWindowAlone, ClientSilentFifteenSecondsBeforeItsFirstCommandIsAnswered) {
    ASSERT_EQ(Remote->Clients.IdleTimeoutMs, RemoteClients::kIdleTimeoutMs);
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    Pump(15000);
    ASSERT_EQ(c.Socket.state(), QAbstractSocket::ConnectedState);
    c.Send("VYK: Get Status");
    EXPECT_TRUE(c.ReadUntil(QString("Jóga").toUtf8()).startsWith("STATUS: 0,0,1,1"));
}

// Peers that connect and hang up at once, a thousand in a row, leave the listener able to
// take and answer the next client.
TEST_F(RemoteWindowAlone, ClientAfterABurstOfThousandConnectsIsAnswered) {
    // Eight peers at once, 125 pairs each, as fast as the system lets them.
    std::atomic_int made{0}, finished{0};
    std::vector<std::thread> burst;
    for (int peer = 0; peer < 8; ++peer)
        burst.emplace_back([this, &made, &finished] {
            for (int i = 0; i < 125; ++i) {
                const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
                if (fd < 0)
                    continue;
                sockaddr_in address{};
                address.sin_family = AF_INET;
                address.sin_port = htons(Port);
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                    ++made;
                ::close(fd);
            }
            ++finished;
        });
    QElapsedTimer clock;
    clock.start();
    // The listener accepts on this thread, between the other work of a busy window.
    while (finished < 8 && clock.elapsed() < 60000) {
        Pump(5);
        QThread::msleep(40);
    }
    for (std::thread &peer : burst)
        peer.join();
    EXPECT_EQ(made, 1000);
    for (int round = 0; round < 3; ++round) {
        Client c;
        ASSERT_TRUE(c.Connect(Port)) << "round " << round;
        c.Send("VYK: Get Status");
        EXPECT_TRUE(c.ReadUntil(QString("Jóga").toUtf8(), 3000).startsWith("STATUS: 0,0,1,1"))
            << "round " << round;
    }
}

TEST_F(RemoteWindowAlone, LineBreaksAndControlCharactersInATagGoOutAsBlanks) {
    State.Songs[0].Title = "Fer\nnando\a!";
    State.Songs[1].Artist = "Bj\r\nörk\x1b[2J\tX";
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Get all files");
    EXPECT_EQ(c.ReadUntil("FILE END"),
              QString("FILE: 0.&.Abba.&.Fer nando !FILE: 1.&.Bj örk [2J\tX.&.JógaFILE END").toUtf8());
}

TEST_F(RemoteWindowAlone, SwitchingOffAndOnRebindsAndConnectionsStay) {
    Client before;
    ASSERT_TRUE(before.Connect(Port));
    Remote->StopListener();
    EXPECT_FALSE(Remote->ListenerRunning());
    Remote->ListenPort = Port;
    Remote->StartListener();
    Remote->StartListener(); // on while on: still one listener
    ASSERT_EQ(Remote->ListenerPort(), Port);
    before.Send("VYK: Get Status");
    EXPECT_TRUE(before.ReadUntil(QString("Jóga").toUtf8()).startsWith("STATUS: "));
    Client after;
    EXPECT_TRUE(after.Connect(Port));
}

// The product's own address (the tests above bind loopback): every IPv4 interface and no
// IPv6 one, so a client on ::1 finds no player while one on 127.0.0.1 does. The port is the
// system's choice and the listener stops at once.
TEST(RemoteListener, ProductListensOnIPv4Only) {
    FakeState state;
    RecordingActions actions;
    RemoteState link;
    PlaybackState playback;
    RemoteWindow remote(link, playback, state, actions);
    remote.ListenPort = 0;
    remote.StartListener();
    const quint16 port = remote.ListenerPort();
    ASSERT_NE(port, 0);
    EXPECT_EQ(remote.ListenDaemon->serverAddress(), QHostAddress(QHostAddress::AnyIPv4));
    Client ipv4;
    EXPECT_TRUE(ipv4.Connect(port));
    QTcpSocket ipv6;
    ipv6.connectToHost(QHostAddress::LocalHostIPv6, port);
    EXPECT_FALSE(ipv6.waitForConnected(1000)) << "answered on ::1";
    remote.StopListener();
}

TEST_F(RemoteWindowAlone, SongStartPushesNowPlayingThenStatus) {
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    ASSERT_TRUE(Link.ClientConnected);
    QElapsedTimer clock;
    clock.start();
    Link.PushNowPlaying();
    EXPECT_LT(clock.elapsed(), 50) << "the push does not wait for its pause";
    EXPECT_EQ(c.ReadUntil(QString("Jóga").toUtf8(), 500), QString("PLAYING: (1) Björk - Jóga").toUtf8());
    c.Got.clear();
    clock.restart();
    EXPECT_EQ(c.ReadUntil("1,1"), "STATUS: 0,0,1,1");
    EXPECT_GE(clock.elapsed(), 30) << "the status line follows after its pause";
}

// The play routine announces a start on the playback state: a library song is pushed, a
// file from outside the library is not, and nothing goes out before a client connected.
TEST_F(RemoteWindowAlone, SongStartOnThePlaybackStatePushesLibrarySongsOnly) {
    emit Playback.SongStarted(1);
    EXPECT_FALSE(Link.ClientConnected);
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    EXPECT_TRUE(c.ReadFor(100).isEmpty()) << "the start before the client is not pushed later";
    emit Playback.SongStarted(-1);
    EXPECT_TRUE(c.ReadFor(200).isEmpty());
    emit Playback.SongStarted(1);
    EXPECT_EQ(c.ReadUntil("1,1"), QString("PLAYING: (1) Björk - JógaSTATUS: 0,0,1,1").toUtf8());
}

} // namespace

} // namespace remotewindow_test
