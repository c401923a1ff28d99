// The small controls around what plays: the volume panel, the tempo control, the seek
// bar's mouse and wheel, the elapsed/remaining switch, the caption line over the seek bar,
// the per-song crossfade flag and the tray notice.
#include "core/ui/glyphs.h"
#include "core/ui/named.h"
#include "playback/ui/playbackwindow.h"
#include "playback/ui/eventhook.h"

#include "audio/engine.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "library/librarystate.h"
#include "playback/playercore.h"
#include "playback/playstate.h"
#include "playback/ui/fontcolour.h"

#include <QStyle>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// A tray menu item of the transport.
struct TransportItem {
    const char *Caption;
    QAction *PlaybackWindow::*Item;
    void (PlaybackWindow::*Triggered)();
};

} // namespace

void PlaybackWindow::BuildPlaybackExtras() {
    QWidget *bar = TrackBar2->parentWidget();
    BuildVolumePanel(bar);
    BuildTempoControl(bar);
    HookSeekBarAndCaptions();
    BuildTrayMenu();
    LB_ArtiestResize();
}

// Volume: a panel with "+", the bar and "-", opened by SpeedButton3.
void PlaybackWindow::BuildVolumePanel(QWidget *bar) {
    SpeedButton3 = Named("SpeedButton3", new QToolButton(bar));
    SpeedButton3->setText("Volume");
    connect(SpeedButton3, &QToolButton::clicked, this, &PlaybackWindow::SpeedButton3Click);
    PanelVolume = Named("PanelVolume", new QFrame(Frame)); // floats over the window, above its button
    static_cast<QFrame *>(PanelVolume)->setFrameShape(QFrame::Box);
    PanelVolume->setAutoFillBackground(true);
    PanelVolume->hide();
    auto *column = new QVBoxLayout(PanelVolume);
    SpeedButton10 = Named("SpeedButton10", new QToolButton(PanelVolume));
    SpeedButton10->setText("+");
    SpeedButton11 = Named("SpeedButton11", new QToolButton(PanelVolume));
    SpeedButton11->setText("-");
    VolumeBar = Named("VolumeBar", new QSlider(Qt::Vertical, PanelVolume)); // up is louder
    VolumeBar->setRange(0, 100);
    VolumeBar->setSingleStep(1);
    column->addWidget(SpeedButton10);
    column->addWidget(VolumeBar, 1);
    column->addWidget(SpeedButton11);
    connect(SpeedButton10, &QToolButton::clicked, this, &PlaybackWindow::SpeedButton10Click);
    connect(SpeedButton11, &QToolButton::clicked, this, &PlaybackWindow::SpeedButton11Click);
    // Dragging, releasing and the wheel all land here; the volume is not saved.
    connect(VolumeBar, &QSlider::valueChanged, this,
            [](int position) { Audio::SetVolume(static_cast<float>(position) / 100.0f); });
}

// Tempo: the labels show the speed in percent of normal; the bar (placed by the frame in
// its top row) shows on hover.
void PlaybackWindow::BuildTempoControl(QWidget *bar) {
    auto *row = bar->findChild<QBoxLayout *>("PlaybackRow");
    ProgressBarSpeed = Named("ProgressBarSpeed", new QProgressBar(Frame));
    ProgressBarSpeed->setRange(-50, 100);
    ProgressBarSpeed->setValue(0);
    ProgressBarSpeed->setFormat("%v");
    Label34 = Named("Label34", new QLabel("Tempo:", bar));
    Label35 = Named("Label35", new QLabel("100", bar));
    Label36 = Named("Label36", new QLabel("%", bar));
    for (QLabel *label : {Label34, Label35, Label36}) {
        label->setAutoFillBackground(false);
        SetFontColour(label, QColor(0x80, 0x80, 0x80));
    }
    if (row) {
        row->addWidget(Label34);
        row->addWidget(Label35);
        row->addWidget(Label36);
        row->addWidget(SpeedButton3);
    }
    const auto tempoEvents = [this](QEvent *event) {
        switch (event->type()) {
        case QEvent::Enter:
            Label35MouseEnter();
            return false;
        case QEvent::Leave:
            Label35MouseLeave();
            return false;
        case QEvent::Wheel: {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (delta != 0)
                ProgressBarSpeedWheel(delta > 0 ? 1 : -1);
            return true;
        }
        default:
            return false;
        }
    };
    new EventHook(Label34, tempoEvents);
    new EventHook(Label35, tempoEvents);
    new EventHook(ProgressBarSpeed, [this](QEvent *event) {
        if (event->type() != QEvent::Wheel)
            return false;
        const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
        if (delta != 0)
            ProgressBarSpeedWheel(delta > 0 ? 1 : -1);
        return true;
    });
}

// The seek bar: the mouse and the wheel are handled here, the keys by the slider. The
// caption line follows the bar's and the labels' sizes.
void PlaybackWindow::HookSeekBarAndCaptions() {
    new EventHook(TrackBar2, [this](QEvent *event) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            TrackBar2MouseDown();
            return true;
        case QEvent::MouseButtonRelease:
            TrackBar2MouseUp(
                static_cast<int>(std::lround(static_cast<QMouseEvent *>(event)->position().x())));
            return true;
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return true;
        case QEvent::Wheel:
            TrackBar2MouseWheel(static_cast<QWheelEvent *>(event)->angleDelta().y());
            return true;
        case QEvent::Resize:
        case QEvent::Move:
            LB_ArtiestResize();
            return false;
        default:
            return false;
        }
    });
    new EventHook(LabelElapsedTime, [this](QEvent *event) {
        if (event->type() == QEvent::MouseButtonRelease)
            LabelElapsedTimeClick();
        return false;
    });
    for (QWidget *w : std::initializer_list<QWidget *>{LB_Artiest, LB_CD, CaptionLine})
        new EventHook(w, [this](QEvent *event) {
            if (event->type() == QEvent::Resize)
                LB_ArtiestResize();
            return false;
        });

}

// The tray: its menu forwards to the transport; the balloon tells the new song.
void PlaybackWindow::BuildTrayMenu() {
    TrayIcon1 = Named("TrayIcon1", new QSystemTrayIcon(this));
    PM_Panel = Named("PM_Panel", new QMenu(Frame));
    static const TransportItem items[] = {
        {"Play", &PlaybackWindow::MI_Play, &PlaybackWindow::SB_PlayClick},
        {"Pause", &PlaybackWindow::MI_Pauze, &PlaybackWindow::SB_PauzeClick},
        {"Stop", &PlaybackWindow::MI_Stop, &PlaybackWindow::SB_StopClick},
        {"Previous", &PlaybackWindow::MI_Prev, &PlaybackWindow::SB_PreviousClick},
        {"Next", &PlaybackWindow::MI_Next, &PlaybackWindow::SB_NextClick}};
    for (const TransportItem &entry : items) {
        QAction *action = PM_Panel->addAction(entry.Caption);
        connect(action, &QAction::triggered, this, [this, triggered = entry.Triggered] { (this->*triggered)(); });
        this->*entry.Item = action;
    }
    TrayIcon1->setContextMenu(PM_Panel);
    TrayIcon1->setIcon(ProgramIcon());
    TrayIcon1->setToolTip("Vyk Music Player");
    // A desktop without a tray (and the offscreen tests) gets no icon and no balloons.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        TrayIcon1->show();
    Player->Ports.TrayNotice = [this](const QString &) { ShowTrayNotice(Player->TrayText(Vertaal("on"))); };
    Player->Ports.ConfirmStopRecording = [this](bool fromPlayRoutine) {
        return ConfirmStopRecording(fromPlayRoutine);
    };
}

void PlaybackWindow::HideVolumePanel() {
    if (PanelVolume)
        PanelVolume->hide();
}

// The recording question. YES ends the recording and lets the routine go on; a box closed
// without an answer counts as NO, so the recording is kept.
bool PlaybackWindow::ConfirmStopRecording(bool fromPlayRoutine) {
    if (!Dialog)
        return false;
    const bool stop = Dialog->ShowWith(
        Vertaal("RECORDING"), Vertaal("A recording is active") + ": " + (LB_CD ? LB_CD->text() : QString()),
        fromPlayRoutine ? QString(" ") : QString(), Vertaal("Are you sure you want to stop?"), Vertaal("YES"),
        Vertaal("NO"), false);
    if (stop && Ports.StopRecording)
        Ports.StopRecording();
    return stop;
}

void PlaybackWindow::SpeedButton3Click() {
    VolumeBar->setValue(static_cast<int>(std::lround(Audio::GetVolume() * 100)));
    if (PanelVolume->isVisible()) {
        PanelVolume->hide();
        return;
    }
    VolumeBar->setValue(static_cast<int>(std::lround(Audio::GetVolume() * 100)));
    PanelVolume->resize(PanelVolume->sizeHint().width(), 160);
    const QPoint at = SpeedButton3->mapTo(PanelVolume->parentWidget(), QPoint(0, 0));
    PanelVolume->move(at.x(), std::max(0, at.y() - PanelVolume->height()));
    PanelVolume->show();
    PanelVolume->raise();
}

void PlaybackWindow::SpeedButton10Click() {
    VolumeBar->setValue(VolumeBar->value() + VolumeBar->singleStep());
    Audio::SetVolume(static_cast<float>(VolumeBar->value()) / 100.0f);
}

void PlaybackWindow::SpeedButton11Click() {
    VolumeBar->setValue(VolumeBar->value() - VolumeBar->singleStep());
    Audio::SetVolume(static_cast<float>(VolumeBar->value()) / 100.0f);
}

void PlaybackWindow::Label35MouseEnter() {
    for (QLabel *label : {Label34, Label35, Label36})
        SetFontColour(label, QColor(0xFF, 0, 0));
    ProgressBarSpeed->show();
}

void PlaybackWindow::Label35MouseLeave() {
    for (QLabel *label : {Label34, Label35, Label36})
        SetFontColour(label, QColor(0x80, 0x80, 0x80));
    ProgressBarSpeed->hide();
}

// The playing library deck takes the new tempo at once; other sources keep theirs, and
// the next library song starts with it.
void PlaybackWindow::ProgressBarSpeedWheel(int steps) {
    const int value = std::clamp(ProgressBarSpeed->value() + steps, -50, 100);
    ProgressBarSpeed->setValue(value);
    Player->SetTempo(value);
    Label35->setText(QString::number(value + 100));
}

void PlaybackWindow::ShowStreamTempo() {
    for (QLabel *label : {Label34, Label35, Label36})
        label->hide();
    ProgressBarSpeed->setValue(0);
    Player->SetTempo(0);
    Label35->setText("100");
}

void PlaybackWindow::TrackBar2MouseDown() {
    SeekBarPressedWhileRunning = Player->HeartbeatOn();
    Player->SetHeartbeatState(false);
}

// The bar's position is the fraction x / width of its range, kept inside the bar. The
// heartbeat comes back only if it ran at the press: a click while stopped starts nothing.
void PlaybackWindow::TrackBar2MouseUp(int x) {
    const int width = TrackBar2->width();
    const int maximum = TrackBar2->maximum();
    const int position =
        width > 0
            ? static_cast<int>(std::clamp<int64_t>(std::llround(double(maximum) * x / width), 0, maximum))
            : 0;
    {
        const QSignalBlocker quiet(TrackBar2);
        TrackBar2->setValue(position);
    }
    JumpInTrackBar();
    if (SeekBarPressedWhileRunning)
        Player->SetHeartbeatState(true);
    SeekBarPressedWhileRunning = false;
}

// The main window's bar and the cover player's both step through here.
void PlaybackWindow::TrackBar2MouseWheel(int delta) {
    Player->WheelSeek({TrackBar2->value(), TrackBar2->singleStep(), TrackBar2->maximum()}, delta,
                      [this](int value) {
                          const QSignalBlocker quiet(TrackBar2);
                          TrackBar2->setValue(value);
                      });
}

void PlaybackWindow::JumpInTrackBar() {
    if (TrackBar2->maximum() > 0)
        Player->SeekFraction(double(TrackBar2->value()) / TrackBar2->maximum());
}

void PlaybackWindow::LabelElapsedTimeClick() {
    Player->ElapsedClick();
}

namespace {
// The songs of the song grid's rows whose column-1 cell is selected get the fade byte.
void SetFadeOfRows(LibraryState &library, const std::vector<std::optional<int>> &rows, uint8_t fade) {
    for (const std::optional<int> &number : rows) {
        const std::optional<int> song = library.LibrarySong(number);
        if (!song) {
            DebugLog("Fade: a selected row holds no song number");
            continue;
        }
        library.Songs[size_t(*song)].Fade = fade;
    }
}
} // namespace

void PlaybackWindow::MI_SGALL_SetFadeClick() {
    if (Ports.FadeRows)
        SetFadeOfRows(Lib, Ports.FadeRows(), 255);
}

void PlaybackWindow::MI_SGALL_RemoveFadeClick() {
    if (Ports.FadeRows)
        SetFadeOfRows(Lib, Ports.FadeRows(), 0);
}

bool PlaybackWindow::BalloonWanted(bool onlyMinimized, bool windowVisible, bool minimized) {
    return !onlyMinimized || !windowVisible || minimized;
}

void PlaybackWindow::ShowTrayNotice(const QString &text) {
    TrayBalloonHint = text;
    if (!TrayIcon1)
        return;
    // Some desktops draw tray tips and notices as markup; a song's texts must show as they
    // are, so their angle brackets go out as look-alikes that can form no tag.
    const QString shown = QString(text).replace(u'<', u'\u2039').replace(u'>', u'\u203A');
    TrayIcon1->setToolTip(shown);
    const bool onlyMinimized = Settings && Settings->NotifyOnlyMinimized;
    QWidget *window = Frame->window();
    if (BalloonWanted(onlyMinimized, window->isVisible(), window->isMinimized()) && TrayIcon1->isVisible())
        TrayIcon1->showMessage("Vyk Music Player", shown);
}
