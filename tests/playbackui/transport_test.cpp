// The main window's transport: a double-clicked queue row plays and shows its captions,
// Stop resets them and switches the heartbeat off.
#include "audio/fixtures.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "core/ui/showmessage.h"
#include "library/libraryglobals.h"
#include "library/ui/queueview.h"
#include "playback/playstate.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

namespace {
class Transport : public Fixture::NullDeviceTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        qputenv("HOME", Home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8());
        SetMessageHandler([](const QString &) {}); // start-up notices must not wait for a click
        Fixture::NullDeviceTest::SetUp();
    }
    void TearDown() override {
        Fixture::NullDeviceTest::TearDown();
        SetMessageHandler(nullptr);
    }
    // The window's start-up opens the configured device; the test plays on the null one.
    static void BackToNullDevice() {
        Audio::Free();
        Audio::SetNullClockManual(true);
        ASSERT_TRUE(Audio::Init(0, 44100, 0));
    }
    QTemporaryDir Home;
};
} // namespace

TEST_F(Transport, DoubleClickedRowPlaysAndStopResets) {
    // The window's start-up makes its own settings and empties the song table, so the
    // songs come after it.
    TForm1 form;
    BackToNullDevice();
    Stream = 0;
    Fixture::Pcm pcm(size_t(44100 * 2 * 2), 1000);
    ASSERT_TRUE(Fixture::WriteWav(Path("a.wav"), 44100, 2, pcm));
    Songs.assign(3, TSong{});
    SongCount = 1;
    Songs[0].Path.Set((dir.path() + "/").toStdString());
    Songs[0].FileName.Set(std::string_view("a.wav"));
    Songs[0].Title.Set(std::string_view("Title"));
    Songs[0].Artist.Set(std::string_view("Artist"));
    {
        PlayQueue.Clear();
        PlayQueue.AddAtEnd({0}, SongCount);
        form.ShowPlayQueue();
        form.SG_Play->SetRow(1);
        form.SG_PlayDblClick();
        EXPECT_EQ(form.LB_Titel->text(), "Title");
        EXPECT_EQ(form.LB_Artiest->text(), "Artist");
        EXPECT_EQ(form.LabelTime->text(), "00:02");
        EXPECT_FALSE(form.LB_on->isVisibleTo(&form));
        EXPECT_TRUE(form.Timer1->isActive());
        EXPECT_EQ(form.SG_Play->Cells(0, 1), QString::fromUtf8("\u00BB"));
        form.SB_StopClick();
        EXPECT_EQ(form.LB_Titel->text(), "--");
        EXPECT_EQ(form.LabelTime->text(), "0:00:00");
        EXPECT_FALSE(form.Timer1->isActive());
        EXPECT_EQ(Stream, kStreamDeckA);
        EXPECT_EQ(PlayQueue.PlayingRow(), 1); // the next song goes on from the stopped row
    }
    PlayQueue.Clear();
}
