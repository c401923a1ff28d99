// A scheduled recording in the whole main window against a real icecast2 on 127.0.0.1:
// the timer starts it at its minute (the clock is the test's), the transport's stop asks
// about it, a lost connection is reconnected into the same file without a question, and
// at the end minute the recording stops, decodes, holds no stream metadata and is copied.
#include "app/createforms.h"
#include "app/form1.h"
#include "audio/engine.h"
#include "core/settings.h"
#include "online/radiostate.h"
#include "online/radiostation.h"
#include "online/ui/formplanrecording.h"
#include "online/ui/onlinewindow.h"
#include "playback/playstate.h"
#include "playback/ui/playbackwindow.h"
#include "support/icecastserver.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

namespace recordframe_test {

using namespace IcecastFixture;

namespace {

// Runs the window's timers (the heartbeat reconnects and reads titles) until the
// condition holds.
template <typename F> bool RunUntil(F condition, int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

class RecordFrame : public ::testing::Test {
protected:
    // The main window CreateForms made; the forms own it.
    TForm1 *Form1 = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Form1 = CreateForms(Home.Core);
        Form1->show();
        QApplication::processEvents();
        Audio::Free();
        ASSERT_TRUE(Audio::Init(0, 44100, 0)); // the silent device, running in real time
        ScheduleSettings = TScheduleSettings{};
        ScheduleSettings.CopyToFolder = true;
        ScheduleSettings.CopyFolder = CopyDir.path();
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            Boxes << (QStringList{caption} + lines).join("|");
            return Answer;
        });
        Form1->Online().Now = [this] { return Clock; };
    }
    void TearDown() override {
        TFormShowMyDialog::SetAnswerer(nullptr);
        Audio::StreamFree(Form1->PlayState.ChannelURL);
        Form1->PlayState.ChannelURL = 0;
        Form1->PlayState.Stream = kStreamDeckA;
        DestroyForms();
        ScheduleSettings = TScheduleSettings{};
    }
    TestHome Home;
    QTemporaryDir IcecastDir, CopyDir;
    QDateTime Clock;
    QStringList Boxes;
    int Answer = kModalNo;
};

TEST_F(RecordFrame, ScheduledRecordingOfAnIcecastStationRunsItsTimeAndIsCopied) {
    if (!IcecastServer::Installed())
        GTEST_SKIP() << "icecast2 is not installed";
    IcecastServer server;
    ASSERT_EQ(server.Start(IcecastDir.path()), "");
    ASSERT_EQ(server.Feed("/radio.mp3", "Test Station", 128), "");
    Form1->Radio.RadioStations[12] =
        TRadioStation{"12", "Tone FM", "NL", "Tones", "", "", server.Url("/radio.mp3"), u'0'};
    OnlineWindow &online = Form1->Online();
    TFormPlanRecording &plan = *online.Plan();
    plan.SetJobs({{"12", "2013.03.31", "Tone FM", "19.00", "20.00", "0", "", "0", "0"}});
    plan.SortSchedule();
    Form1->hide(); // a planned recording runs with the window hidden after HIDE

    Clock = QDateTime(QDate(2013, 3, 31), QTime(19, 0));
    online.TimerScheduleTimer();
    ASSERT_TRUE(Form1->Radio.schedulehasstarted);
    // The recording starts once the station's stream has connected.
    ASSERT_TRUE(RunUntil([&] { return !online.StreamConnectRunning(); }, 15000));
    ASSERT_TRUE(Form1->Radio.RecordingOn);
    ASSERT_NE(Form1->PlayState.ChannelURL, 0u);
    EXPECT_EQ(Form1->PlayState.Stream, kStreamRadio);
    const QString recording = Form1->Radio.Recorder.File();
    EXPECT_EQ(QFileInfo(recording).fileName(), "2013.03.31 19.00 - Tone FM (NL).mp3");
    ASSERT_NE(server.SetTitle("/radio.mp3", "Artist - Title").find("200"), std::string::npos);
    ASSERT_TRUE(RunUntil([&] { return QFileInfo(recording).size() > 16000; }, 8000));

    // The user's stop while the scheduled recording runs: KEEP RECORDING keeps both.
    Form1->Playback().SB_StopClick();
    EXPECT_EQ(Boxes,
              QStringList{"WARNING|A scheduled recording is busy.||DO YOU WANT TO QUIT THE RECORDING?"});
    EXPECT_TRUE(Form1->Radio.RecordingOn);
    EXPECT_EQ(Form1->PlayState.Stream, kStreamRadio);
    EXPECT_NE(Form1->PlayState.ChannelURL, 0u);

    // The server goes and comes back: the reconnect continues the file and asks nothing.
    server.Stop();
    ASSERT_TRUE(RunUntil([&] { return Form1->Radio.RadioConnectionLost.load(); }, 10000));
    const qint64 beforeReconnect = QFileInfo(recording).size();
    ASSERT_EQ(server.Start(IcecastDir.path()), "");
    ASSERT_EQ(server.Feed("/radio.mp3", "Test Station", 128), "");
    ASSERT_TRUE(RunUntil([&] { return !Form1->Radio.RadioConnectionLost; }, 15000));
    ASSERT_TRUE(RunUntil([&] { return QFileInfo(recording).size() > beforeReconnect + 16000; }, 8000));
    EXPECT_EQ(Boxes.size(), 1) << "a reconnect asks no question";
    EXPECT_TRUE(Form1->Radio.schedulehasstarted);

    Clock = QDateTime(QDate(2013, 3, 31), QTime(20, 0));
    online.TimerScheduleTimer();
    EXPECT_FALSE(Form1->Radio.RecordingOn);
    EXPECT_FALSE(Form1->Radio.schedulehasstarted);
    EXPECT_NE(Form1->PlayState.Stream, kStreamRadio) << "the end of the job stops the station";
    EXPECT_EQ(Form1->Radio.Plannedrecordings, 0);
    EXPECT_EQ(Boxes.size(), 1);

    QFile file(recording);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_GT(bytes.size(), 32000);
    EXPECT_FALSE(bytes.contains("StreamTitle=")) << "only the audio is recorded";
    EXPECT_EQ(QProcess::execute("ffmpeg", {"-v", "error", "-i", recording, "-f", "null", "-"}), 0)
        << "the recording decodes";
    const QString copy = CopyDir.filePath("2013.03.31 19.00 - Tone FM (NL).mp3");
    EXPECT_EQ(QFileInfo(copy).size(), bytes.size());
}

} // namespace

} // namespace recordframe_test
