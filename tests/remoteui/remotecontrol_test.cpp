// The remote control in the real main window, over loopback: reply streams, replies to the
// last client, one action per timer tick, the idle close, the connection bound and the
// now-playing push.
#include "../remote/fakeplayer.h"
#include "core/commandline.h"
#include "core/settings.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "core/ui/formconfig.h"
#include "core/ui/showmessage.h"
#include "library/libraryglobals.h"
#include "playback/playbackstate.h"
#include "remote/remoteclients.h"
#include "remote/remoteconnection.h"
#include "remote/remotestate.h"
#include "remote/ui/remotecontrol.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the window's event loop while waiting, since the listener and the command timer
// live there.
void Pump(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Client {
    QTcpSocket Socket;
    QByteArray Got;
    bool Connect(quint16 port) {
        Socket.connectToHost(QHostAddress::LocalHost, port);
        QElapsedTimer clock;
        clock.start();
        while (Socket.state() != QAbstractSocket::ConnectedState && clock.elapsed() < 2000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        Pump(50); // let the window accept it
        return Socket.state() == QAbstractSocket::ConnectedState;
    }
    void Send(const QByteArray &text) {
        Socket.write(text);
        Socket.flush();
    }
    // Collects what arrives until the stream ends with `end` or the time is up.
    QByteArray ReadUntil(const QByteArray &end, int ms = 3000) {
        QElapsedTimer clock;
        clock.start();
        while (!Got.endsWith(end) && clock.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            Got += Socket.readAll();
        }
        return Got;
    }
    // Collects until `text` has come `times` times or the time is up.
    QByteArray ReadCount(const QByteArray &text, int times, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (Got.count(text) < times && clock.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            Got += Socket.readAll();
        }
        return Got;
    }
    // Waits until the player has closed the connection, or the time is up.
    bool ClosedWithin(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (Socket.state() != QAbstractSocket::UnconnectedState && clock.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            Got += Socket.readAll();
        }
        return Socket.state() == QAbstractSocket::UnconnectedState;
    }
    QByteArray ReadFor(int ms) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            Got += Socket.readAll();
        }
        return Got;
    }
};

class RemoteControlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        CreateForms();
        SetRemoteListenAddress(QHostAddress::LocalHost, 0);
        SetRemoteIdleTimeout(60000);
        SetRemoteFirstCommandTimeout(60000);
        SetRemoteActionsOverride(&Actions);
        Songs.assign(4, TSong());
        Songs[0].Artist = QString("Abba");
        Songs[0].Title = QString("Fernando");
        Songs[1].Artist = QString("Björk");
        Songs[1].Title = QString("Jóga");
        SongCount = 2;
        songplaying = 1;
        songrowplaying = 1;
        Form1->PlayState.Stream = kStreamDeckA;
        Form1->LB_Artist1->clear();
        Form1->LB_Artist1->addItems({"All", "Abba", "Björk"});
        Form1->StartListener();
        Port = RemoteListenPort();
        ASSERT_NE(Port, 0);
    }
    void TearDown() override {
        SetRemoteActionsOverride(nullptr);
        DestroyForms();
        SetRemoteListenAddress(QHostAddress::Any, 50200);
        SetRemoteIdleTimeout(60000);
        SetRemoteFirstCommandTimeout(10000);
        SetRemoteQuietGap(RemoteConnection::kQuietGapMs);
    }
    // Songs 0 .. count-1 of one artist, for replies that take a while to send.
    void ManySongs(int count) {
        Songs.assign(static_cast<std::size_t>(count), TSong());
        for (int i = 0; i < count; ++i) {
            Songs[static_cast<std::size_t>(i)].Artist = QString("A");
            Songs[static_cast<std::size_t>(i)].Title = QString("T%1").arg(i);
        }
        SongCount = count;
    }
    static QByteArray AllFiles(int count) {
        QByteArray want;
        for (int i = 0; i < count; ++i)
            want += "FILE: " + QByteArray::number(i) + ".&.A.&.T" + QByteArray::number(i);
        return want + "FILE END";
    }
    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    RecordingActions Actions;
    quint16 Port = 0;
};

TEST_F(RemoteControlWindow, QueriesAnswerFromTheWindowsData) {
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Get Artists");
    EXPECT_EQ(c.ReadUntil("ARTIST END"), QString("ARTIST: AllARTIST: AbbaARTIST: BjörkARTIST END").toUtf8());
    c.Got.clear();
    c.Send("VYK: Get playingqueue");
    EXPECT_EQ(c.ReadUntil("QUEUE END"), "QUEUE END") << "an empty queue has no rows";
    c.Got.clear();
    c.Send("VYK: Get Status");
    EXPECT_EQ(c.ReadUntil(QString("Jóga").toUtf8()),
              QString("STATUS: 0,0,1,1PLAYING: (1) Björk - Jóga").toUtf8());
}

TEST_F(RemoteControlWindow, RepliesGoToTheLastClientAndBothMayCommand) {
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

TEST_F(RemoteControlWindow, OneActionPerTickAndNoReplyToGarbage) {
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

TEST_F(RemoteControlWindow, SilentClientIsClosedAndTheBoundHolds) {
    Form1->StopListener();
    SetRemoteIdleTimeout(1000);
    Form1->StartListener();
    Port = RemoteListenPort();
    // All 17 connect at once, so none goes silent long enough to be closed before the
    // count is taken.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 17; ++i) {
        clients.push_back(std::make_unique<Client>());
        clients.back()->Socket.connectToHost(QHostAddress::LocalHost, Port);
        Pump(5);
    }
    Pump(200);
    EXPECT_EQ(RemoteConnectionCount(), 16);
    EXPECT_EQ(clients.front()->Socket.state(), QAbstractSocket::UnconnectedState)
        << "the 17th takes the place of the one silent longest";
    EXPECT_EQ(clients.back()->Socket.state(), QAbstractSocket::ConnectedState);
    Pump(1600);
    EXPECT_EQ(RemoteConnectionCount(), 0);
    EXPECT_EQ(clients.back()->Socket.state(), QAbstractSocket::UnconnectedState)
        << "closed after the silence";
}

// The idle time counts from the end of the last line sent: a listing that takes longer
// than the idle time to send reaches its end line, and the silence starts after it.
TEST_F(RemoteControlWindow, LongReplyOutlastsTheIdleTime) {
    SetRemoteIdleTimeout(300);
    ManySongs(40); // 40 lines, 20 ms apart: about 0.9 s
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Get all files");
    EXPECT_EQ(c.ReadUntil("FILE END", 5000), AllFiles(40));
    EXPECT_EQ(c.Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_TRUE(c.ClosedWithin(3000)) << "closed once silent for the idle time after the reply";
}

TEST_F(RemoteControlWindow, QueriesDuringAReplyAreAnsweredInOrder) {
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

TEST_F(RemoteControlWindow, QueriesBeyondTheQueueBoundGoUnanswered) {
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
TEST_F(RemoteControlWindow, OverlongMessageIsDiscardedWhole) {
    SetRemoteQuietGap(1500); // far longer than the pause before the tail, even under load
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
TEST_F(RemoteControlWindow, NewConnectionReplacesTheOneSilentLongest) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < RemoteClients::kMaxConnections; ++i) {
        clients.push_back(std::make_unique<Client>());
        ASSERT_TRUE(clients.back()->Connect(Port));
    }
    ASSERT_EQ(RemoteConnectionCount(), RemoteClients::kMaxConnections);
    clients[0]->Send("VYK: Mute"); // the first speaks: the second is now silent longest
    Pump(100);
    Client late;
    ASSERT_TRUE(late.Connect(Port));
    EXPECT_TRUE(clients[1]->ClosedWithin(2000));
    EXPECT_EQ(RemoteConnectionCount(), RemoteClients::kMaxConnections);
    EXPECT_EQ(clients[0]->Socket.state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(clients[2]->Socket.state(), QAbstractSocket::ConnectedState);
    late.Send("VYK: Get Status");
    EXPECT_TRUE(late.ReadUntil(QString("Jóga").toUtf8()).startsWith("STATUS: "));
    Client later; // and again: now the third is silent longest
    ASSERT_TRUE(later.Connect(Port));
    EXPECT_TRUE(clients[2]->ClosedWithin(2000));
    EXPECT_EQ(late.Socket.state(), QAbstractSocket::ConnectedState);
}

TEST_F(RemoteControlWindow, ConnectionThatNeverSpeaksIsClosedSooner) {
    SetRemoteFirstCommandTimeout(300);
    Client silent, talking;
    ASSERT_TRUE(silent.Connect(Port));
    ASSERT_TRUE(talking.Connect(Port));
    talking.Send("VYK: Mute");
    EXPECT_TRUE(silent.ClosedWithin(3000));
    EXPECT_EQ(talking.Socket.state(), QAbstractSocket::ConnectedState) << "it spoke: the minute applies";
}

TEST_F(RemoteControlWindow, LineBreakInATagGoesOutAsABlank) {
    Songs[0].Title = QString("Fer\nnando");
    Songs[1].Artist = QString("Bj\r\nörk");
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Get all files");
    EXPECT_EQ(c.ReadUntil("FILE END"),
              QString("FILE: 0.&.Abba.&.Fer nandoFILE: 1.&.Bj örk.&.JógaFILE END").toUtf8());
}

TEST_F(RemoteControlWindow, SwitchingOffAndOnRebindsAndConnectionsStay) {
    Client before;
    ASSERT_TRUE(before.Connect(Port));
    Form1->StopListener();
    EXPECT_FALSE(Form1->ListenerRunning());
    SetRemoteListenAddress(QHostAddress::LocalHost, Port);
    Form1->StartListener();
    Form1->StartListener(); // on while on: still one listener
    ASSERT_EQ(RemoteListenPort(), Port);
    before.Send("VYK: Get Status");
    EXPECT_TRUE(before.ReadUntil(QString("Jóga").toUtf8()).startsWith("STATUS: "));
    Client after;
    EXPECT_TRUE(after.Connect(Port));
}

TEST_F(RemoteControlWindow, SongStartPushesNowPlayingThenStatus) {
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    ASSERT_TRUE(ClientConnected);
    QElapsedTimer clock;
    clock.start();
    PushNowPlaying();
    EXPECT_LT(clock.elapsed(), 50) << "the push does not wait for its pause";
    EXPECT_EQ(c.ReadUntil(QString("Jóga").toUtf8(), 500), QString("PLAYING: (1) Björk - Jóga").toUtf8());
    c.Got.clear();
    clock.restart();
    EXPECT_EQ(c.ReadUntil("1,1"), "STATUS: 0,0,1,1");
    EXPECT_GE(clock.elapsed(), 30) << "the status line follows after its pause";
}

TEST_F(RemoteControlWindow, SelectCommandsActOnTheWindowsLists) {
    SetRemoteActionsOverride(nullptr);
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Select artist Nobody");
    Pump(800);
    EXPECT_TRUE(Form1->LB_Artist1->selectedItems().isEmpty()) << "no such item: nothing selected";
    c.Send("VYK: Select artist Björk");
    Pump(800);
    EXPECT_EQ(Form1->LB_Artist1->currentRow(), 2);
    ASSERT_GE(Form1->SG_All->RowCount(), 2);
    EXPECT_EQ(Form1->SG_All->Cells(3, 1), QString("Jóga"));
    Form1->SG_All->SetRow(1);
    c.Send("VYK: Select song Fernando"); // not in the grid: the selection stays
    Pump(800);
    EXPECT_EQ(Form1->SG_All->Row(), 1);
    EXPECT_TRUE(c.ReadFor(50).isEmpty()) << "actions send no reply";
}

TEST_F(RemoteControlWindow, OptionsSwitchStartsAndStopsTheListenerAndIsTheSetting) {
    Form1->StopListener();
    ASSERT_NE(FormConfig, nullptr);
    EXPECT_EQ(FormConfig->Edit_Port->text(), "50200");
    EXPECT_FALSE(FormConfig->Edit_Port->isEnabled());
    FormConfig->Memo_IP->clear();
    FormConfig->CB_NetworkControl->click(); // on
    EXPECT_TRUE(Form1->ListenerRunning());
    EXPECT_TRUE(Settings->NetworkControl);
    Client c;
    EXPECT_TRUE(c.Connect(RemoteListenPort()));
    FormConfig->CB_NetworkControl->click(); // off
    EXPECT_FALSE(Form1->ListenerRunning());
    EXPECT_FALSE(Settings->NetworkControl);
    EXPECT_EQ(c.Socket.state(), QAbstractSocket::ConnectedState) << "connections outlive the listener";
}

} // namespace
