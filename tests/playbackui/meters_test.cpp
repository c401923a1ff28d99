// The meter panel: its modes, sizes and menu ticks, the pictures it draws and when the
// meter tick moves it.
#include "playback/ui/vupanel.h"
#include "playbackui/playbackfixture.h"

#include <gtest/gtest.h>

#include <QThread>

namespace meters_test {

namespace {

// QColor built from a QRgb drops the alpha and is opaque, so a sampled pixel compares equal to a
// plain RGB colour whatever the image's format.
QColor At(const QImage &picture, int x, int y) {
    return QColor(picture.pixel(x, y));
}
QColor Of(const Vu::Rgb &rgb) {
    return QColor(rgb.R, rgb.G, rgb.B);
}

TEST(LedPicture, FullScaleLightsElevenAndNoLevelNone) {
    QImage picture;
    // The two levels check both ends in one picture: 32768 lights LEDs 1 to 11 on the left and
    // leaves 12 dark, while 501 lights just LED 1 on the right.
    DrawLedBars(picture, 32768, 501);
    ASSERT_EQ(picture.size(), QSize(162, 42));
    for (int led = 1; led <= 12; ++led) {
        EXPECT_EQ(At(picture, LedRect(0, led).center().x(), LedRect(0, led).center().y()),
                  Of(Vu::LedColour(led, led <= 11)))
            << "left LED " << led;
        EXPECT_EQ(At(picture, LedRect(1, led).center().x(), LedRect(1, led).center().y()),
                  Of(Vu::LedColour(led, led == 1)))
            << "right LED " << led;
    }
    // A left level of 65535 is no loudness but the mark for no level: it darkens both channels,
    // even though the right one is at 32768, which lit eleven LEDs above.
    DrawLedBars(picture, 65535, 32768);
    for (int channel : {0, 1})
        for (int led : {1, 7, 11})
            EXPECT_EQ(At(picture, LedRect(channel, led).center().x(), LedRect(channel, led).center().y()),
                      Of(Vu::LedColour(led, false)));
}

TEST(SpectrumPicture, LoudBinInTheCentreHasABrightBarADarkCoreAndARedPeak) {
    std::array<float, 128> fft{};
    fft[5] = 0.6f; // v = 77
    QImage picture;
    DrawSpectrum(picture, fft, Vu::kCentre, true);
    ASSERT_EQ(picture.size(), QSize(184, 81));
    // Row 40 is the middle of the 81 rows. The bar of 77 is split around it, about 38 rows each
    // way, so the peak mark sits at row 2 and row 1 is already black. The bright tip still covers
    // 36 rows out, and the dark core has begun by 33.
    const int x = 12, y0 = 40;
    for (int column : {x, x + 1}) {
        EXPECT_EQ(At(picture, column, y0 - 36), QColor(0, 255, 0));
        EXPECT_EQ(At(picture, column, y0 + 36), QColor(0, 255, 0));
        EXPECT_EQ(At(picture, column, y0 - 33), QColor(0, 128, 0));
        EXPECT_EQ(At(picture, column, y0 + 33), QColor(0, 128, 0));
        EXPECT_EQ(At(picture, column, y0 - 38), QColor(255, 0, 0)) << "the peak mark";
        EXPECT_EQ(At(picture, column, y0 - 39), QColor(Qt::black));
    }
    EXPECT_EQ(At(picture, x + 2, y0 - 1), QColor(Qt::black)) << "one bar is two pixels wide";
    // A quiet bin shows its peak mark on the baseline row only with the peaks on.
    DrawSpectrum(picture, fft, Vu::kBottom, false);
    // From the bottom the whole height rises from row 79, so the bright part is found 74 rows up,
    // at row 5, and the dark core 60 rows up, at row 19.
    EXPECT_EQ(At(picture, x, 79 - 74), QColor(0, 255, 0));
    EXPECT_EQ(At(picture, x, 79 - 60), QColor(0, 128, 0));
}

TEST(NeedlePicture, NeedleInTheSkinsPen) {
    QImage picture;
    DrawNeedle(picture, 3, 53); // from (94, 94) to (56, 18)
    ASSERT_EQ(picture.size(), QSize(184, 81));
    // This is the midpoint of the line: x = (94 + 56) / 2 = 75 and y = (94 + 18) / 2 = 56. The
    // pivot at row 94 lies below the 81-row picture, so only the upper part of the needle is
    // visible.
    EXPECT_EQ(At(picture, 75, 56), QColor(128, 128, 0));
    const QImage resting = NeedleSkin(1); // to (13, 35)
    bool found = false; // the line crosses column 40 near row 55
    // At column 40 the line has covered 54 of its 81 columns, which gives y = 94 - 59 * 54 / 81,
    // about 54.7. Scanning ten rows keeps the check independent of how the line is rounded to
    // pixels.
    for (int y = 50; y < 60; ++y)
        found = found || At(resting, 40, y) == QColor(192, 192, 192);
    EXPECT_TRUE(found);
}

using MeterPanel = PlaybackFixture::Window;

TEST_F(MeterPanel, ClickCyclesTheModesAndSizesThePanel) {
    const struct {
        uint8_t from, to;
        QSize size;
    } cases[] = {{1, 2, {184, 81}}, {2, 3, {184, 81}}, {3, 1, {162, 42}}, {4, 1, {162, 42}}};
    for (const auto &c : cases) {
        // The mode is set directly, without a layout, so the size checked below must come from the
        // click itself. Modes 1 to 3 form the cycle, and 4 enters it again at 1.
        VuSettings.Mode = c.from;
        Playback->Panel_VUClick();
        EXPECT_EQ(VuSettings.Mode, c.to) << int(c.from);
        EXPECT_EQ(Playback->Panel_VU->size(), c.size) << int(c.from);
    }
}

TEST_F(MeterPanel, MenuItemsChooseModeSkinAndPlacementAndTickThemselves) {
    PlaybackWindow &p = *Playback;
    VuSettings.Mode = Vu::kLedBars;
    // A placement item also selects the spectrum, here from the LED bars, so one trigger must
    // change both settings.
    p.MI_VU_at_bottom->trigger();
    EXPECT_EQ(VuSettings.Mode, Vu::kSpectrum);
    EXPECT_EQ(VuSettings.SpectrumPosition, Vu::kBottom);
    EXPECT_TRUE(p.MI_VU_at_bottom->isChecked());
    EXPECT_FALSE(p.MI_VU_at_center->isChecked());

    p.MI_Vu3->trigger();
    EXPECT_EQ(VuSettings.Mode, Vu::kNeedle);
    EXPECT_EQ(VuSettings.NeedleImage, 3);
    EXPECT_TRUE(p.MI_Vu3->isChecked());
    EXPECT_FALSE(p.MI_Vu2->isChecked());

    p.MI_VU_Active4->trigger();
    EXPECT_EQ(VuSettings.Mode, Vu::kOff);
    EXPECT_TRUE(p.MI_VU_Active4->isChecked());
    p.MI_VU_Active1->trigger();
    EXPECT_EQ(VuSettings.Mode, Vu::kLedBars);
    EXPECT_FALSE(p.MI_VU_Active4->isChecked());
    EXPECT_EQ(p.Panel_VU->size(), QSize(162, 42));

    // The item toggles, so this pair of triggers relies on the peaks being off beforehand.
    p.MI_VU_showpeaks->trigger();
    EXPECT_TRUE(VuSettings.ShowPeaks);
    EXPECT_TRUE(p.MI_VU_showpeaks->isChecked());
    p.MI_VU_showpeaks->trigger();
    EXPECT_FALSE(VuSettings.ShowPeaks);
}

TEST_F(MeterPanel, StoredModeIsLaidOutAtStartUp) {
    VuSettings.Mode = Vu::kSpectrum;
    VuSettings.SpectrumPosition = Vu::kTop;
    VuSettings.ShowPeaks = true;
    // The settings must be in place before this call, which lays out the stored mode without
    // advancing it as a click would.
    Playback->StartVuDisplay();
    EXPECT_EQ(VuSettings.Mode, Vu::kSpectrum);
    EXPECT_EQ(Playback->Panel_VU->size(), QSize(184, 81));
    EXPECT_TRUE(Playback->MI_VU_at_top->isChecked());
    EXPECT_TRUE(Playback->MI_VU_showpeaks->isChecked());
}

// The meter tick moves the main meter only while the heartbeat runs and the cover player is
// not shown; the cover player's lamps take the levels in its first two layouts.
TEST_F(MeterPanel, TickDrawsOnlyWhileTheHeartbeatRunsAndLightsTheCoverPlayersLamps) {
    bool mediaMode = false;
    int layout = 1;
    std::vector<std::pair<uint32_t, uint32_t>> lamps;
    Playback->Ports.MediaModeActive = [&] { return mediaMode; };
    Playback->Ports.CoverPlayerLayout = [&] { return layout; };
    Playback->Ports.ShowCoverPlayerLevels = [&](uint32_t l, uint32_t r) { lamps.emplace_back(l, r); };
    VuSettings.Mode = Vu::kLedBars;
    State.VuLevelLeft = 32768;
    State.VuLevelRight = 32768;
    const QPoint led1 = LedRect(0, 1).center();
    const auto led1Colour = [&] { return At(Playback->Panel_VU->Picture, led1.x(), led1.y()); };

    Playback->DrawMeters(); // heartbeat off
    EXPECT_EQ(led1Colour(), Of(Vu::LedColour(1, false)));
    // Only the timer's running state matters here; the interval of 100 seconds keeps it from
    // firing, so each tick is the explicit DrawMeters call.
    Playback->Timer1->start(100000);
    Playback->DrawMeters();
    EXPECT_EQ(led1Colour(), Of(Vu::LedColour(1, true)));
    EXPECT_TRUE(lamps.empty());

    // The levels change so that a redraw of the main meter would show: LED 1 staying lit means the
    // picture was left alone.
    State.VuLevelLeft = State.VuLevelRight = 0;
    mediaMode = true;
    Playback->DrawMeters();
    EXPECT_EQ(led1Colour(), Of(Vu::LedColour(1, true))) << "the main meter keeps its picture";
    ASSERT_EQ(lamps.size(), 1u);
    // Layout 3 takes no levels, so the count stays at the one call made under layout 1.
    layout = 3;
    Playback->DrawMeters();
    EXPECT_EQ(lamps.size(), 1u);
    Playback->Timer1->stop();
}

TEST_F(MeterPanel, MeterTimerRunsOnTheMainThreadAtFortyMilliseconds) {
    Playback->StartVuThread();
    EXPECT_TRUE(Playback->VuTimer->isActive());
    EXPECT_EQ(Playback->VuTimer->interval(), 40);
    // Qt widgets may be used only on the GUI thread, so the timer that drives the meter has to
    // live there too.
    EXPECT_EQ(Playback->VuTimer->thread(), QThread::currentThread());
}

} // namespace

} // namespace meters_test
