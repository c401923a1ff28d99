// The remote control in the real main window, over loopback: replies read the window's
// data, select commands act on its lists, and the options switch starts and stops the
// listener.
#include "app/createforms.h"
#include "app/form1.h"
#include "core/commandline.h"
#include "core/settings.h"
#include "core/ui/formconfig.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/ui/librarywindow.h"
#include "playback/playbackstate.h"
#include "remote/ui/remotewindow.h"
#include "remotefixture.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace remotecontrol_test {

using namespace remotetest;

namespace {

// Drives the real forms through a TCP client and checks both what comes back and what changes in
// the window. SetUp creates the forms, fills library, queue and artist list by hand and starts the
// listener on a free loopback port; each test connects to Port, sends texts and lets the event
// loop run. The forms must exist before anything is filled, and the address and port must be set
// before the listener starts.
class RemoteControlWindow : public ::testing::Test {
protected:
    // The main window CreateForms made; the forms own it.
    TForm1 *Form1 = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Form1 = CreateForms(Home.Core);
        Remote().ListenAddress = QHostAddress::LocalHost;
        Remote().ListenPort = 0;
        // Four slots but a SongCount of 2: the count, not the size of the vector, says how many
        // songs there are.
        Form1->Lib.Songs.assign(4, TSong());
        Form1->Lib.Songs[0].Artist = QString("Abba");
        Form1->Lib.Songs[0].Title = QString("Fernando");
        Form1->Lib.Songs[1].Artist = QString("Björk");
        Form1->Lib.Songs[1].Title = QString("Jóga");
        Form1->Lib.SongCount = 2;
        // Song numbers start at 0, so song 1 is Jóga by Björk, the name the status and push tests
        // expect.
        Form1->QueueData.songplaying = 1;
        Form1->QueueData.songrowplaying = 1;
        Form1->PlayState.Stream = kStreamDeckA;
        Form1->Library().LB_Artist1->clear();
        Form1->Library().LB_Artist1->addItems({"All", "Abba", "Björk"});
        Remote().StartListener();
        Port = Remote().ListenerPort();
        ASSERT_NE(Port, 0);
    }
    // Runs before the members are destroyed, so the forms go while the temporary home still
    // exists.
    void TearDown() override { DestroyForms(); }
    RemoteWindow &Remote() { return Form1->Remote(); }
    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    quint16 Port = 0;
};

TEST_F(RemoteControlWindow, QueriesAnswerFromTheWindowsData) {
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Get Artists");
    // Lines arrive with nothing between them; a client tells them apart by their prefixes.
    EXPECT_EQ(c.ReadUntil("ARTIST END"), QString("ARTIST: AllARTIST: AbbaARTIST: BjörkARTIST END").toUtf8());
    // ReadUntil adds to Got and returns all of it, so the last answer has to go before the next
    // comparison.
    c.Got.clear();
    c.Send("VYK: Get playingqueue");
    EXPECT_EQ(c.ReadUntil("QUEUE END"), "QUEUE END") << "an empty queue has no rows";
    c.Got.clear();
    c.Send("VYK: Get Status");
    // A status reply has no end line, so the wait is for the song title, its last text.
    EXPECT_EQ(c.ReadUntil(QString("Jóga").toUtf8()),
              QString("STATUS: 0,0,1,1PLAYING: (1) Björk - Jóga").toUtf8());
}

TEST_F(RemoteControlWindow, SelectCommandsActOnTheWindowsLists) {
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    c.Send("VYK: Select artist Nobody");
    // Longer than the 600 ms command timer, so the action has run before the check.
    Pump(800);
    EXPECT_TRUE(Form1->Library().LB_Artist1->selectedItems().isEmpty()) << "no such item: nothing selected";
    c.Send("VYK: Select artist Björk");
    Pump(800);
    EXPECT_EQ(Form1->Library().LB_Artist1->currentRow(), 2);
    // Row 0 is the heading, so the selected artist's first song needs a second row.
    ASSERT_GE(Form1->Library().SG_All->RowCount(), 2);
    EXPECT_EQ(Form1->Library().SG_All->Cells(3, 1), QString("Jóga"));
    Form1->Library().SG_All->SetRow(1);
    c.Send("VYK: Select song Fernando"); // not in the grid: the selection stays
    Pump(800);
    EXPECT_EQ(Form1->Library().SG_All->Row(), 1);
    // Nothing was read from the socket until now, so this covers all three commands.
    EXPECT_TRUE(c.ReadFor(50).isEmpty()) << "actions send no reply";
}

TEST_F(RemoteControlWindow, OptionsSwitchStartsAndStopsTheListenerAndIsTheSetting) {
    // SetUp started the listener directly; stopping it lets the first click be the one that turns
    // it on.
    Remote().StopListener();
    ASSERT_NE(Form1->FormConfig, nullptr);
    EXPECT_EQ(Form1->FormConfig->Edit_Port->text(), "50200");
    EXPECT_FALSE(Form1->FormConfig->Edit_Port->isEnabled());
    Form1->FormConfig->Memo_IP->clear();
    Form1->FormConfig->CB_NetworkControl->click(); // on
    EXPECT_TRUE(Remote().ListenerRunning());
    EXPECT_TRUE(Settings->NetworkControl);
    Client c;
    // The port is asked again because a restarted listener need not have the one in Port.
    EXPECT_TRUE(c.Connect(Remote().ListenerPort()));
    Form1->FormConfig->CB_NetworkControl->click(); // off
    EXPECT_FALSE(Remote().ListenerRunning());
    EXPECT_FALSE(Settings->NetworkControl);
    EXPECT_EQ(c.Socket.state(), QAbstractSocket::ConnectedState) << "connections outlive the listener";
}

// A song the frame's play routine starts reaches the client with the window's own data.
TEST_F(RemoteControlWindow, SongStartThroughTheFramePushesTheWindowsSong) {
    Client c;
    ASSERT_TRUE(c.Connect(Port));
    emit Form1->PlayState.SongStarted(1);
    // The push sends the song before the status, so the wait is for the end of the status line.
    EXPECT_EQ(c.ReadUntil("1,1"), QString("PLAYING: (1) Björk - JógaSTATUS: 0,0,1,1").toUtf8());
}

} // namespace

} // namespace remotecontrol_test
