// The CD page's widgets on a plain parent, reading a BIN/CUE image made at test time: the
// read fills grid and entry list, a double-click plays through the player port (a real
// player on the null output at the end), a DVD row starts the stand-in media player, and
// the eject button empties the page and starts the eject program found on the PATH.
#include "audio/fixtures.h"
#include "ripwindowfixture.h"
#include "core/settings.h"
#include "core/ui/stringgrid.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/playstate.h"
#include "rip/ui/formlameconfig.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ripwindow_test {

namespace {

// Swaps the window's play and stop ports for recorders, so a test reads which track was asked for
// and with which captions while nothing sounds. RipWindowPlayer builds on the same set-up and then
// puts a real player behind those ports.
class RipWindowTest : public RipWindowFixture {
protected:
    void SetUp() override {
        RipWindowFixture::SetUp();
        window->Ports.PlayCDTrack = [this](int track, const NowPlaying &captions) {
            played.push_back({track, captions});
            return true;
        };
        window->Ports.StopCDChannel = [this] { ++cdStops; };
        // The environment belongs to the whole process, so a PATH changed by an eject test would
        // reach later tests unless TearDown puts this one back.
        oldPath = qgetenv("PATH");
    }
    void TearDown() override {
        qputenv("PATH", oldPath);
        RipWindowFixture::TearDown();
    }
    // The handler takes no argument and works from the grid's current row, so the row has to be
    // set before the call.
    void DoubleClickRow(int row) {
        window->StringGridCD->SetRow(row);
        // Grid row n is model row n - 1, so the title row has no model index; clearing the current
        // index stands for it.
        if (row == 0)
            window->StringGridCD->setCurrentIndex({});
        window->StringGridCDDblClick();
    }
    // A detached program runs on its own; its record appears once it has run.
    static std::vector<QStringList> RunsOf(const QString &program, size_t count) {
        // Polls every 10 ms for up to 20 seconds and returns whatever is there by then, possibly
        // fewer than `count`, so callers check the size before they index.
        QElapsedTimer clock;
        clock.start();
        auto runs = RipFixture::StandInRuns(program);
        while (runs.size() < count && clock.elapsed() < 20000) {
            QThread::msleep(10);
            runs = RipFixture::StandInRuns(program);
        }
        return runs;
    }

    // Track numbers as the port receives them, counted from 0.
    std::vector<std::pair<int, NowPlaying>> played;
    int cdStops = 0;
    QByteArray oldPath;
};

TEST_F(RipWindowTest, StartsWithTheHintRippingDisabledAndNoCDText) {
    EXPECT_EQ(window->Memo1->toPlainText(), "To read the CD Information press the CD Button");
    EXPECT_FALSE(window->SB_RipCD->isEnabled());
    EXPECT_TRUE(window->SB_CDText->isHidden());
    EXPECT_EQ(window->StringGridCD->RowCount(), 1);
    // Cells takes the column first, then the row: this is the title of the seventh column.
    EXPECT_EQ(window->StringGridCD->Cells(6, 0), "Genre");
    EXPECT_EQ(window->TabSheetCD->objectName(), "TabSheetCD");
    ASSERT_TRUE(window->FormLameConfig);
    EXPECT_EQ(window->FormLameConfig->windowTitle(), "Encoder configuration");
}

TEST_F(RipWindowTest, ReadCDButtonFillsTheGridAndCDTextButtonTheTexts) {
    window->SB_ReadCD->click();
    // The title row plus three tracks.
    ASSERT_EQ(window->StringGridCD->RowCount(), 4);
    EXPECT_EQ(window->StringGridCD->Cells(0, 3), "3");
    EXPECT_TRUE(window->SB_RipCD->isEnabled());
    EXPECT_FALSE(window->SB_CDText->isHidden());
    EXPECT_FALSE(window->ComboBox1->isEnabled());
    EXPECT_TRUE(window->Memo1->toPlainText().contains("There are 3 tracks on the CD"));

    window->SB_CDText->click();
    EXPECT_EQ(window->StringGridCD->Cells(1, 2), "Artist One");
    EXPECT_EQ(window->StringGridCD->Cells(2, 3), "Third");
    EXPECT_EQ(window->StringGridCD->Cells(3, 1), "Disc Title");
}

TEST_F(RipWindowTest, DoubleClickPlaysTheRowsTrackWithItsRecord) {
    window->SB_ReadCDClick();
    window->SB_CDTextClick();
    DoubleClickRow(0);
    EXPECT_TRUE(played.empty()); // the title row plays nothing
    DoubleClickRow(3);
    ASSERT_EQ(played.size(), 1u);
    // Row 3 holds the third track, which the port counts from 0 as 2.
    EXPECT_EQ(played[0].first, 2);
    EXPECT_EQ(played[0].second.Title, "Third");
    EXPECT_EQ(played[0].second.Artist, "Artist Three");
    EXPECT_EQ(played[0].second.Album, "Disc Title");
    EXPECT_EQ(played[0].second.TimeText, "0:03");
}

TEST_F(RipWindowTest, DvdRowStartsTheMediaPlayerOnThatChapterAndLeavesThePlayer) {
    settings.MPlayerPath =
        RipFixture::MakeStandIn(dir.filePath("bin"), "mplayer", RipFixture::DvdIdentifyOutput());
    settings.OpticalDevice = "/dev/sr1";
    window->SB_ReadDVDClick();
    ASSERT_EQ(window->ComboBox1->count(), 2);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the select handler
    // is called by hand.
    window->ComboBox1->setCurrentIndex(1);
    window->ComboBox1Select();
    EXPECT_EQ(state.DVDTitle, "2");
    ASSERT_EQ(window->StringGridCD->RowCount(), 6); // title 2 has five chapters
    DoubleClickRow(4);
    const auto runs = RunsOf(settings.MPlayerPath, 4);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[3],
              (QStringList{"-vf", "pp=fd", "dvd://2", "-chapter", "4-4", "-dvd-device", "/dev/sr1"}));
    EXPECT_TRUE(played.empty());
}

TEST_F(RipWindowTest, EjectEmptiesThePageStopsTheCDAndRunsEject) {
    const QString eject = RipFixture::MakeStandIn(dir.filePath("path"), "eject");
    qputenv("PATH", dir.filePath("path").toUtf8());
    window->SB_ReadCDClick();
    window->SB_CDTextClick();
    window->SpeedButton12->click();
    EXPECT_EQ(cdStops, 1);
    EXPECT_EQ(window->StringGridCD->RowCount(), 1);
    EXPECT_FALSE(window->SB_RipCD->isEnabled());
    EXPECT_TRUE(window->SB_CDText->isHidden());
    EXPECT_EQ(window->ComboBox1->count(), 0);
    // Eject clears the widgets but not the track records: index 2 is still the third track with
    // its text.
    EXPECT_EQ(state.CDTracks[2].Title, "Third");
    EXPECT_TRUE(window->Memo1->toPlainText().startsWith("Trying to eject the CD"));
    EXPECT_EQ(RunsOf(eject, 1).size(), 1u);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RipWindowTest, EjectWithoutTheProgramSaysSo) {
    // The folder is never made, so the search for the program finds nothing.
    qputenv("PATH", dir.filePath("nothing-here").toUtf8());
    window->SpeedButton12Click();
    EXPECT_EQ(messages, QStringList{"EJECT command not found"});
    // The CD is stopped even when no eject program can be started.
    EXPECT_EQ(cdStops, 1);
}

TEST_F(RipWindowTest, EditedCellReachesTheRecord) {
    window->SB_ReadCDClick();
    window->StringGridCD->setCurrentIndex(window->StringGridCD->model()->index(1, 1)); // row 2, artist
    window->StringGridCD->setFocus();
    // F2 opens the cell's editor as a child of the grid's viewport, which is where the next line
    // looks for it.
    PressKey(window->StringGridCD, Qt::Key_F2);
    auto *editor = window->StringGridCD->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText("Typed Artist");
    PressKey(editor, Qt::Key_Return);
    EXPECT_EQ(window->StringGridCD->Cells(1, 2), "Typed Artist");
    // Records count from 0, so grid row 2 is CDTracks[1].
    EXPECT_EQ(state.CDTracks[1].Artist, "Typed Artist");
}

// The whole road with a real player: the grid is the player's CD list, and at the end of a
// track the heartbeat starts the next row.
class RipWindowPlayer : public RipWindowTest {
protected:
    void SetUp() override {
        // Playing time moves only when a test calls AdvanceNullClock, so a track of seconds ends
        // without a real wait.
        Audio::SetNullClockManual(true);
        ASSERT_TRUE(Audio::Init(0, 44100, 0));
        // Creates the window and installs the recorders, so it must precede the use of CDList()
        // and the ports assigned below.
        RipWindowTest::SetUp();
        Settings = &settings;
        Play.Stream = 0;
        Play.ChannelCD = 0;
        core = std::make_unique<PlayerCore>(Play, queue, Library, QueueData);
        // The player reads the page's own list through this pointer, so the window must outlive
        // the core.
        core->Sources.CD = &window->CDList();
        window->Ports.PlayCDTrack = [this](int track, const NowPlaying &captions) {
            return core->PlayCDTrack(track, captions);
        };
        window->Ports.StopCDChannel = [this] { Audio::ChannelStop(Play.ChannelCD); };
    }
    void TearDown() override {
        // The core goes first, while the window's list it points to still exists; the audio engine
        // is freed last, after both of its users.
        core.reset();
        Settings = nullptr;
        RipWindowTest::TearDown();
        Audio::Free();
    }
    // A queue without songs: SongAt answers -1 for any row, so the next track can come only from
    // the CD list.
    struct NoQueue : QueuePort {
        int RowCount() const override { return 1; }
        int SongAt(int) const override { return -1; }
        int CurrentRow() const override { return 0; }
        void SetCurrentRow(int) override {}
        void MarkPlaying(int) override {}
    } queue;
    PlaybackState Play;
    LibraryState Library;
    QueueState QueueData;
    std::unique_ptr<PlayerCore> core;
};

TEST_F(RipWindowPlayer, TrackEndMovesTheHeartbeatToTheNextRow) {
    window->SB_ReadCDClick();
    window->SB_CDTextClick();
    DoubleClickRow(1);
    ASSERT_EQ(Play.Stream, kStreamCD);
    EXPECT_EQ(core->Captions.Title, "First");
    // At most 43 steps of 80 ms, 3440 ms in all: enough to pass the end of the first track while
    // the second is still playing. The clock moves before each Tick, so the heartbeat sees the new
    // position.
    for (int t = 0; t < 3400 && core->HeartbeatOn(); t += 80) {
        ASSERT_TRUE(Audio::AdvanceNullClock(80));
        core->Tick();
    }
    // Track 1 counted from 0 is the second track, shown in grid row 2.
    EXPECT_EQ(core->CDTrackPlaying, 1);
    EXPECT_EQ(window->StringGridCD->Row(), 2);
    EXPECT_EQ(core->Captions.Title, "Second");

    window->SpeedButton12Click(); // eject stops the track and keeps the play state
    EXPECT_EQ(Audio::ChannelIsActive(Play.ChannelCD), Audio::ActiveState::Stopped);
    EXPECT_EQ(Play.Stream, kStreamCD);
}

} // namespace

} // namespace ripwindow_test
