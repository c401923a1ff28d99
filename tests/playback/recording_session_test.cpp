// A radio recording played from the "Recorded" tab in the running program: its title line
// says when it was recorded, its artist line says which station it came from, and the
// player's artist, which the lyrics and artist searches ask for, is the station alone.
#include "online/ui/onlinewindow.h"
#include "support/usersession.h"

#include <gtest/gtest.h>

namespace recording_session_test {

namespace {

TEST(RecordingSession, DoubleClickedRecordingShowsRecordedOnAndTheStation) {
    UserSession user;
    // A recording as the recorder names it: start time, " - ", the station.
    const QString recorded = user.ConfigFolder() + "/recorded";
    QDir().mkpath(recorded);
    const QString tone = recorded + "/2013.03.31 19.00 - Tone FM (NL).mp3";
    ASSERT_TRUE(fixturecache::Run(
        "ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", tone}, tone));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(user.ClickTab("PageControl1", "Radio"));
    ASSERT_TRUE(user.ClickTab("PageControl4", "Recorded"));
    ASSERT_TRUE(user.WaitUntil([&] { return user.GridRows("StringGridRecorded") == 2; }));
    ASSERT_TRUE(user.DoubleClickCell("StringGridRecorded", 1, 0));
    EXPECT_TRUE(user.WaitUntil([&] {
        return user.VisibleText("LB_Titel") == "Recorded on 2013.03.31 19.00";
    })) << user.VisibleText("LB_Titel").toStdString();
    EXPECT_EQ(user.VisibleText("LB_Artiest"), "from Tone FM (NL)");
    const OnlinePorts &asked = user.Window().Online().Ports;
    ASSERT_TRUE(asked.PlayerCaptions);
    EXPECT_EQ(asked.PlayerCaptions().Artist.toStdString(), "Tone FM (NL)");
    // The heartbeat's ticks keep the artist line as the start set it.
    UserSession::Settle(700);
    EXPECT_EQ(user.VisibleText("LB_Artiest"), "from Tone FM (NL)");
}

} // namespace

} // namespace recording_session_test
