// What the playing window paints, in the running program: a steady meter and the seconds of
// the time caption repaint nothing else, the position bar repaints only around its handle,
// and a minimized window paints nothing while the queue plays on, and shows the present
// the moment it is restored.
#include "app/form1.h"
#include "audio/engine.h"
#include "playback/playbackstate.h"
#include "playback/ui/playbackwindow.h"
#include "playback/ui/vupanel.h"
#include "support/usersession.h"

#include <QPaintEvent>
#include <QProcess>
#include <gtest/gtest.h>

namespace painting_session_test {

namespace {

// A tone whose loudness (0..1 of full scale) follows `amplitude`, an ffmpeg expression of
// the time t, tagged as the artist Band.
bool MakeTone(const UserSession &user, const QString &name, const QString &title, const QString &amplitude,
              double seconds) {
    QDir().mkpath(user.MusicFolder() + "/Band");
    const QString level = QString(amplitude).replace(",", "\\,"); // a comma would end the filter
    const QString file = user.MusicFolder() + "/Band/" + name;
    return fixturecache::Run(
        "ffmpeg",
        {"-v", "error", "-y", "-f", "lavfi", "-i",
         QString("aevalsrc=(%1)*sin(2*PI*440*t)|(%1)*sin(2*PI*440*t):s=44100:d=%2").arg(level).arg(seconds),
         "-metadata", "artist=Band", "-metadata", "title=" + title, file},
        file);
}

int RowWithTitle(const UserSession &user, const QString &title) {
    for (int row = 1; row < user.GridRows("SG_All"); ++row)
        if (user.CellText("SG_All", row, 3) == title)
            return row;
    return -1;
}

// The paint events a widget gets, with the part of it each one repaints.
class PaintLog : public QObject {
public:
    explicit PaintLog(QWidget *widget) { widget->installEventFilter(this); }
    std::vector<QRect> Rects;
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            Rects.push_back(static_cast<QPaintEvent *>(event)->rect());
        return false;
    }
};

// Whether LED `led` of the left channel is lit in the meter panel as it paints itself.
bool LedShownLit(QWidget *panel, int led) {
    const QImage painted = panel->grab().toImage();
    const QPoint centre = LedRect(0, led).center();
    const Vu::Rgb lit = Vu::LedColour(led, true);
    return painted.pixelColor(centre) == QColor(lit.R, lit.G, lit.B);
}

// Levels: 0.32 of full scale lights LEDs 1..5 (to 10486), 0.8 lights LEDs 1..9 (to 26214).
constexpr int kLitWhenQuiet = 4, kDarkWhenQuiet = 7, kLitOnlyWhenLoud = 8;

class WindowPainting : public ::testing::Test {
protected:
    // The sound runs in real time, whatever the tests before set; the next test finds the
    // engine closed, as the program leaves it at its end.
    void SetUp() override { Audio::SetNullClockManual(false); }
    void TearDown() override {
        User.End();
        Audio::Free();
    }
    void StartAndPlay(const QString &title) {
        ASSERT_TRUE(User.Start());
        ASSERT_EQ(VuSettings.Mode, Vu::kLedBars) << "a first start shows the LED bars";
        ASSERT_TRUE(User.ClickCell("LB_Artist1", 1));
        ASSERT_TRUE(User.WaitUntil([&] { return RowWithTitle(User, title) > 0; }));
        ASSERT_TRUE(User.DoubleClickCell("SG_All", RowWithTitle(User, title), 3));
        ASSERT_TRUE(User.WaitUntil([&] { return User.VisibleText("LB_Titel") == title; }));
        Panel = User.Find("Panel_VU");
        ASSERT_NE(Panel, nullptr);
    }
    UserSession User;
    QWidget *Panel = nullptr;
};

TEST_F(WindowPainting, SteadyMeterAndTheSecondsRepaintNothingElseWhileBothMoveAtTheirRates) {
    // Four steady seconds at 0.32, then three at 0.8.
    ASSERT_TRUE(MakeTone(User, "1.flac", "Steps", "if(lt(t,4),0.32,0.8)", 7));
    StartAndPlay("Steps");
    ASSERT_TRUE(User.WaitUntil([&] { return User.VisibleText("LabelElapsedTime") == "00:01"; }));
    EXPECT_TRUE(LedShownLit(Panel, kLitWhenQuiet));
    EXPECT_FALSE(LedShownLit(Panel, kDarkWhenQuiet));

    // Two changes of the seconds over the steady tone.
    PaintLog meter(Panel), button(User.Find("SB_Play")), bar(User.Find("TrackBar2"));
    ASSERT_TRUE(User.WaitUntil([&] { return User.VisibleText("LabelElapsedTime") == "00:03"; }));
    User.Settle(100); // the layout a caption might ask for comes after it
    EXPECT_LE(meter.Rects.size(), 2u) << "the meter shows the same LEDs";
    EXPECT_TRUE(button.Rects.empty()) << "new seconds lay the transport row out anew";
    ASSERT_FALSE(bar.Rects.empty()) << "the handle moves over the seven seconds";
    for (const QRect &rect : bar.Rects)
        EXPECT_LT(rect.width(), User.Find("TrackBar2")->width() / 4) << "only around the handle";

    ASSERT_TRUE(User.WaitUntil([&] { return User.VisibleText("LabelElapsedTime") == "00:05"; }));
    EXPECT_TRUE(LedShownLit(Panel, kLitOnlyWhenLoud)) << "the meter follows the louder part";
}

TEST_F(WindowPainting, MinimizedWindowPaintsNothingWhileTheQueueGoesOnAndShowsThePresentOnRestore) {
    // Loud for its first second and a half, so that the meter changes while nobody sees it.
    ASSERT_TRUE(MakeTone(User, "1.flac", "Loud", "if(lt(t,1.5),0.8,0.32)", 3));
    ASSERT_TRUE(MakeTone(User, "2.flac", "Quiet", "0.32", 20));
    StartAndPlay("Loud");
    ASSERT_LT(RowWithTitle(User, "Loud"), RowWithTitle(User, "Quiet")) << "the quiet song follows in the queue";
    ASSERT_TRUE(User.WaitUntil([&] { return LedShownLit(Panel, kLitOnlyWhenLoud); }));

    TForm1 &window = User.Window();
    const uint32_t litWhenMinimized = Vu::LitLeds(window.PlayState.VuLevelLeft, window.PlayState.VuLevelRight);
    PaintLog meter(Panel), caption(User.Find("LabelElapsedTime")), bar(User.Find("TrackBar2"));
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    const auto elapsed = [&] { return window.Playback().LabelElapsedTime->text(); };
    ASSERT_TRUE(User.WaitUntil([&] { return window.Playback().LB_Titel->text() == "Quiet"; }, 10000))
        << "the queue goes on at the song's end";
    ASSERT_TRUE(User.WaitUntil([&] { return elapsed() == "00:02"; }, 5000)) << "the time goes on";
    EXPECT_EQ(meter.Rects.size() + caption.Rects.size() + bar.Rects.size(), 0u) << "nothing is painted";

    const uint32_t left = window.PlayState.VuLevelLeft, right = window.PlayState.VuLevelRight;
    ASSERT_NE(Vu::LitLeds(left, right), litWhenMinimized) << "the meter has changed meanwhile";
    window.showNormal(); // and at once, before any timer runs:
    EXPECT_EQ(elapsed(), PlaybackWindow::SecToTime(window.PlayState.ElapsedSeconds));
    QImage present;
    DrawLedBars(present, left, right);
    EXPECT_EQ(Panel->grab().toImage().convertToFormat(present.format()), present)
        << "the meter shows the present levels";
    ASSERT_TRUE(User.WaitUntil([&] { return elapsed() == "00:03"; }, 5000));
    EXPECT_FALSE(caption.Rects.empty()) << "the caption paints again";
}

} // namespace

} // namespace painting_session_test
