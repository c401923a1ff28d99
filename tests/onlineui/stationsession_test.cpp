// Starting and removing stations as the user does it in the shown window: a station's start
// takes the song before's lyrics away, and removing an own station keeps the one that plays
// under its new number and its stored fields as they were.
#include "app/form1.h"
#include "support/sessionrows.h"
#include "online/radiostate.h"
#include "online/radiostation.h"
#include "online/ui/onlinewindow.h"
#include "onlineui/stationentry.h"
#include "support/rawhttp.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace stationsession_test {

namespace {
// Nothing listens on a closed loopback port, so a connection attempt there ends without a real
// station or a network.
QString DeadStream() {
    return QString("http://127.0.0.1:%1/live").arg(RawHttp::ClosedPort());
}

// The song before's lyrics go, and the tempo the user set for it goes back to 100 % with
// its captions hidden: a stream plays at its own speed.
TEST(StationStart, TakesThePreviousSongsLyricsAndTempoAway) {
    UserSession user;
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/radio/radio.lst", StationEntry("5", "Five", "", DeadStream())));
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/archive/archive.revision", "r1\n"));
    ASSERT_TRUE(user.MakeTaggedSong("A/one.flac", {{"artist", "Ann"}, {"title", "One"}, {"LYRICS", "Old song words"}}));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, 1));
    ASSERT_TRUE(user.DoubleClickCell("SG_All", 1, 3));
    // The words must be seen first, or their absence after the station's start would prove
    // nothing.
    ASSERT_TRUE(user.WaitUntil([&] { return user.VisibleText("MemoLyrics").contains("Old song words"); }))
        << "the song's lyrics were not shown";
    ASSERT_TRUE(user.Wheel("Label35", 3));
    // Waiting for the caption to leave 100 makes the later check for 100 show a reset rather than
    // a tempo that never changed.
    ASSERT_TRUE(user.WaitUntil([&] { return user.VisibleText("Label35") != "100"; })) << "the wheel set no tempo";

    ASSERT_TRUE(user.ClickTab("PageControl1", "Radio"));
    ASSERT_TRUE(user.DoubleClickCell("StringGridRadioAir", RowWithText(user, "StringGridRadioAir", "Five"), 1));
    // This waits only for the attempt to end, not for it to succeed: the checks below hold for a
    // station that never plays.
    ASSERT_TRUE(user.WaitUntil([&] { return !user.Window().Online().StreamConnectRunning(); }));
    EXPECT_FALSE(user.VisibleText("MemoLyrics").contains("Old song words"));
    // The number is the entry's first field, 5, not the row in the grid.
    EXPECT_EQ(user.Window().Online().Radio.CurrentStation, 5);
    EXPECT_FALSE(user.IsVisible("Label34")) << "the tempo captions stay hidden for a stream";
    EXPECT_FALSE(user.IsVisible("Label35"));
    // The label is hidden by now, so its text is read from the widget itself.
    EXPECT_EQ(user.Find<QLabel>("Label35")->text(), "100");
    EXPECT_EQ(user.Find<QProgressBar>("ProgressBarSpeed")->value(), 0);
}

TEST(OwnStationRemoval, ThePlayingStationKeepsItsPlaceAndAnEmptyTitleOrderStaysEmpty) {
    UserSession user;
    const QString radio = user.ConfigFolder() + "/radio/";
    ASSERT_TRUE(WriteBytes(radio + "radio.lst", StationEntry("5", "Five", "", DeadStream())));
    // OwnB passes "" over the default "0", so its ninth line is empty when the removal has to
    // carry it along.
    ASSERT_TRUE(WriteBytes(radio + "radio.prs", StationEntry("2001", "OwnA", "", DeadStream()) +
                                                    StationEntry("2002", "OwnB", "", DeadStream(), "")));
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/archive/archive.revision", "r1\n"));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.ClickTab("PageControl1", "Radio"));
    ASSERT_TRUE(user.DoubleClickCell("StringGridRadioAir", RowWithText(user, "StringGridRadioAir", "OwnB"), 1));
    ASSERT_TRUE(user.WaitUntil([&] { return !user.Window().Online().StreamConnectRunning(); }));
    // Held by reference, so the checks after the removal read the state as it is then.
    const RadioState &state = user.Window().Online().Radio;
    ASSERT_EQ(state.CurrentStation, 2002);

    // A single click picks OwnA for the menu while OwnB stays the current station.
    ASSERT_TRUE(user.ClickCell("StringGridRadioAir", RowWithText(user, "StringGridRadioAir", "OwnA"), 1));
    ASSERT_TRUE(user.ChooseMenuItem("PM_Radio", {"Remove Radiostation"}));
    ASSERT_EQ(RowWithText(user, "StringGridRadioAir", "OwnA"), -1) << "the station was not removed";
    // With 2001 gone, OwnB moves down from 2002 to 2001, and the current number has to move with
    // it.
    EXPECT_EQ(state.CurrentStation, 2001) << "a reconnect would open another station's slot";
    EXPECT_EQ(state.RadioStations[size_t(state.CurrentStation)].Name, "OwnB");

    const QStringList lines = QString::fromUtf8(ReadBytes(radio + "radio.prs")).split('\n');
    // One entry is ten lines, so this guards the reads by index below.
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 2), QStringList({"2001", "OwnB"}));
    EXPECT_EQ(lines.at(8), "") << "the empty title order was written as \"" << lines.at(8).toStdString() << "\"";
}
} // namespace

} // namespace stationsession_test
