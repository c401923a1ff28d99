// The meter panel: the LED bars, the needle and the spectrum of the playing channel, the
// panel's menu, the mode chosen at start-up, and the meter timer. The timer runs on the
// main thread: it reads the spectrum and draws in one step, so nothing waits for another
// thread and nothing is left to join when the program ends.
#include "core/ui/named.h"
#include "playback/ui/playbackwindow.h"

#include "audio/engine.h"
#include "core/settings.h"
#include "playback/playbackstate.h"
#include "playback/ui/vupanel.h"

#include <QActionGroup>

namespace {
constexpr int kMeterIntervalMs = 40;

using Handler = void (PlaybackWindow::*)();
struct VuItem {
    const char *Caption;
    QAction *PlaybackWindow::*Item;
    Handler Triggered;
};
} // namespace

void PlaybackWindow::BuildMeterPanel() {
    Panel_VU = Named("Panel_VU", new VuPanel(Frame)); // the frame places it
    connect(Panel_VU, &VuPanel::Clicked, this, &PlaybackWindow::Panel_VUClick);
    Panel_VU->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupMenu2 = Named("PopupMenu2", new QMenu("VU", Frame));
    connect(Panel_VU, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(Panel_VU->mapToGlobal(at)); });

    const auto add = [this](QMenu *menu, const VuItem &entry, QActionGroup *group) {
        QAction *item = menu->addAction(entry.Caption);
        item->setCheckable(true);
        if (group)
            group->addAction(item);
        connect(item, &QAction::triggered, this, [this, triggered = entry.Triggered] { (this->*triggered)(); });
        this->*entry.Item = item;
    };
    QMenu *analog = PopupMenu2->addMenu("Analog VU");
    auto *skins = new QActionGroup(this);
    for (const VuItem &entry : {VuItem{"VU meter 1", &PlaybackWindow::MI_Vu1, &PlaybackWindow::MI_Vu1Click},
                                VuItem{"VU meter 2", &PlaybackWindow::MI_Vu2, &PlaybackWindow::MI_Vu2Click},
                                VuItem{"VU meter 3", &PlaybackWindow::MI_Vu3, &PlaybackWindow::MI_Vu3Click}})
        add(analog, entry, skins);
    add(PopupMenu2, {"Digital VU", &PlaybackWindow::MI_VU_Active1, &PlaybackWindow::MI_VU_Active1Click}, nullptr);
    MI_VU_Active1->setCheckable(false);
    QMenu *spectrum = PopupMenu2->addMenu("Spectrum Analyzer");
    QMenu *placement = spectrum->addMenu("Placement");
    auto *positions = new QActionGroup(this);
    for (const VuItem &entry :
         {VuItem{"Top", &PlaybackWindow::MI_VU_at_top, &PlaybackWindow::MI_VU_at_topClick},
          VuItem{"Center", &PlaybackWindow::MI_VU_at_center, &PlaybackWindow::MI_VU_at_centerClick},
          VuItem{"Bottom", &PlaybackWindow::MI_VU_at_bottom, &PlaybackWindow::MI_VU_at_bottomClick}})
        add(placement, entry, positions);
    add(spectrum, {"Show peaks", &PlaybackWindow::MI_VU_showpeaks, &PlaybackWindow::MI_VU_showpeaksClick}, nullptr);
    add(PopupMenu2, {"Disable VU", &PlaybackWindow::MI_VU_Active4, &PlaybackWindow::MI_VU_Active4Click}, nullptr);

    VuTimer = Named("VuTimer", new QTimer(this));
    VuTimer->setInterval(kMeterIntervalMs);
    connect(VuTimer, &QTimer::timeout, this, &PlaybackWindow::DrawMeters);
    PanelVUClickLayOut();
}

// Mode 1 is the panel's own layout; a stored needle or spectrum is laid out again.
void PlaybackWindow::StartVuDisplay() {
    MI_VU_at_top->setChecked(VuSettings.SpectrumPosition == Vu::kTop);
    MI_VU_at_center->setChecked(VuSettings.SpectrumPosition == Vu::kCentre);
    MI_VU_at_bottom->setChecked(VuSettings.SpectrumPosition == Vu::kBottom);
    MI_VU_showpeaks->setChecked(VuSettings.ShowPeaks);
    if (VuSettings.Mode == Vu::kNeedle || VuSettings.Mode == Vu::kSpectrum) {
        --VuSettings.Mode;
        Panel_VUClick();
    } else if (VuSettings.Mode == Vu::kOff) {
        MI_VU_Active4->setChecked(true);
    }
}

void PlaybackWindow::StartVuThread() {
    MeterStarted = true;
    FollowWindowShown();
}

void PlaybackWindow::Panel_VUClick() {
    VuSettings.Mode = Vu::NextMode(VuSettings.Mode);
    PanelVUClickLayOut();
}

void PlaybackWindow::PanelVUClickLayOut() {
    ShownMeter.reset();
    Panel_VU->LayOut(VuSettings.Mode);
    switch (VuSettings.Mode) {
    case Vu::kNeedle:
        KiesVuImage(VuSettings.NeedleImage);
        break;
    case Vu::kSpectrum:
        Panel_VU->Picture = QImage(Vu::kPicturePanelWidth, Vu::kPicturePanelHeight, QImage::Format_RGB32);
        Panel_VU->Picture.fill(Qt::black);
        break;
    default:
        DrawLedBars(Panel_VU->Picture, Vu::kNoLevel, Vu::kNoLevel);
        break;
    }
    Panel_VU->update();
}

void PlaybackWindow::KiesVuImage(int skin) {
    VuSettings.NeedleImage = uint8_t(std::clamp(skin, 1, 3));
    MI_VU_Active4->setChecked(false);
    ShownMeter.reset();
    Panel_VU->Picture = NeedleSkin(VuSettings.NeedleImage);
    for (QAction *item : {MI_Vu1, MI_Vu2, MI_Vu3})
        item->setChecked(item == (std::array<QAction *, 3>{MI_Vu1, MI_Vu2, MI_Vu3})[VuSettings.NeedleImage - 1]);
    Panel_VU->update();
}

// A skin chosen while another mode shows switches to the needle.
void PlaybackWindow::ChooseNeedle(int skin) {
    KiesVuImage(skin);
    if (VuSettings.Mode != Vu::kNeedle) {
        VuSettings.Mode = Vu::kLedBars;
        Panel_VUClick();
    }
}
void PlaybackWindow::MI_Vu1Click() { ChooseNeedle(1); }
void PlaybackWindow::MI_Vu2Click() { ChooseNeedle(2); }
void PlaybackWindow::MI_Vu3Click() { ChooseNeedle(3); }

void PlaybackWindow::MI_VU_Active1Click() {
    if (VuSettings.Mode == Vu::kLedBars)
        return;
    MI_VU_Active4->setChecked(false);
    VuSettings.Mode = Vu::kSpectrum;
    Panel_VUClick();
}

// A placement chosen while another mode shows switches to the spectrum.
void PlaybackWindow::ChooseSpectrumPosition(uint8_t position, QAction *item) {
    VuSettings.SpectrumPosition = position;
    MI_VU_Active4->setChecked(false);
    item->setChecked(true);
    if (VuSettings.Mode != Vu::kSpectrum) {
        VuSettings.Mode = Vu::kNeedle;
        Panel_VUClick();
    }
}
void PlaybackWindow::MI_VU_at_topClick() { ChooseSpectrumPosition(Vu::kTop, MI_VU_at_top); }
void PlaybackWindow::MI_VU_at_centerClick() { ChooseSpectrumPosition(Vu::kCentre, MI_VU_at_center); }
void PlaybackWindow::MI_VU_at_bottomClick() { ChooseSpectrumPosition(Vu::kBottom, MI_VU_at_bottom); }

void PlaybackWindow::MI_VU_showpeaksClick() {
    VuSettings.ShowPeaks = !VuSettings.ShowPeaks;
    MI_VU_showpeaks->setChecked(VuSettings.ShowPeaks);
}

void PlaybackWindow::MI_VU_Active4Click() {
    VuSettings.Mode = Vu::kOff;
    MI_VU_Active4->setChecked(true);
}

// One meter tick. The main meter moves only while the heartbeat runs, the cover player is
// not shown and a meter mode is on; the cover player's lamps follow the levels in any mode.
// The panel repaints only what the new picture changes.
void PlaybackWindow::DrawMeters() {
    const bool mediaMode = Ports.MediaModeActive && Ports.MediaModeActive();
    const uint32_t left = PlayState.VuLevelLeft, right = PlayState.VuLevelRight;
    if (Timer1->isActive() && !mediaMode && VuSettings.Mode >= Vu::kLedBars && VuSettings.Mode <= Vu::kSpectrum) {
        // The LEDs and the needle are drawn only when they would look otherwise; the
        // spectrum changes with nearly every tick.
        std::optional<uint64_t> shown;
        QImage next = Panel_VU->Picture;
        switch (VuSettings.Mode) {
        case Vu::kLedBars:
            shown = uint64_t(Vu::kLedBars) << 32 | Vu::LitLeds(left, right);
            if (shown != ShownMeter)
                DrawLedBars(next, left, right);
            break;
        case Vu::kNeedle: {
            const int n = Vu::NeedleValue(left, right, LastNeedle); // the needle moves on every tick
            shown = uint64_t(Vu::kNeedle) << 32 | uint64_t(VuSettings.NeedleImage) << 8 | uint64_t(n);
            if (shown != ShownMeter)
                DrawNeedle(next, VuSettings.NeedleImage, n);
            break;
        }
        default: {
            std::array<float, 128> fft{};
            // A channel that is gone gives an error and leaves the bins at zero.
            if (Audio::ChannelGetData(PlayState.ChannelVU, fft.data(), Audio::DataFlag::Fft256) < 0)
                fft.fill(0.0f);
            DrawSpectrum(next, fft, VuSettings.SpectrumPosition, VuSettings.ShowPeaks);
            break;
        }
        }
        if (!shown || shown != ShownMeter)
            Panel_VU->ShowPicture(std::move(next));
        ShownMeter = shown;
    }
    if (mediaMode && Ports.CoverPlayerLayout && Ports.CoverPlayerLayout() < 3 && Ports.ShowCoverPlayerLevels)
        Ports.ShowCoverPlayerLevels(left, right);
}
