// The small controls around what plays: the volume panel, the tempo control, the seek
// bar's mouse and wheel, the elapsed/remaining switch, the caption line over the seek bar,
// the per-song crossfade flag and the tray notice.
#include "audio/engine.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "core/ui/formshowmydialog.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "online/radiostate.h"
#include "playback/playercore.h"
#include "playback/playstate.h"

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

// Runs a handler for the events of one widget; the handler says whether it took the event.
class EventHook : public QObject {
public:
    EventHook(QObject *target, std::function<bool(QEvent *)> handler)
        : QObject(target), Handler(std::move(handler)) {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override { return Handler(event); }

private:
    std::function<bool(QEvent *)> Handler;
};

void SetFontColour(QLabel *label, const QColor &colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

void TForm1::BuildPlaybackExtras() {
    QWidget *bar = TrackBar2->parentWidget();
    auto *row = bar->findChild<QBoxLayout *>("PlaybackRow");

    // Volume: a panel with "+", the bar and "-", opened by SpeedButton3. The bar moves
    // here from the window's top row.
    SpeedButton3 = new QToolButton(bar);
    SpeedButton3->setText("Volume");
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    PanelVolume = new QFrame(this); // floats over the window, above its button
    static_cast<QFrame *>(PanelVolume)->setFrameShape(QFrame::Box);
    PanelVolume->setAutoFillBackground(true);
    PanelVolume->hide();
    auto *column = new QVBoxLayout(PanelVolume);
    SpeedButton10 = new QToolButton(PanelVolume);
    SpeedButton10->setText("+");
    SpeedButton11 = new QToolButton(PanelVolume);
    SpeedButton11->setText("-");
    VolumeBar->setParent(PanelVolume);
    VolumeBar->setOrientation(Qt::Vertical); // up is louder
    VolumeBar->setRange(0, 100);
    VolumeBar->setSingleStep(1);
    column->addWidget(SpeedButton10);
    column->addWidget(VolumeBar, 1);
    column->addWidget(SpeedButton11);
    connect(SpeedButton10, &QToolButton::clicked, this, &TForm1::SpeedButton10Click);
    connect(SpeedButton11, &QToolButton::clicked, this, &TForm1::SpeedButton11Click);
    // Dragging, releasing and the wheel all land here; the volume is not saved.
    connect(VolumeBar, &QSlider::valueChanged, this,
            [](int position) { Audio::SetVolume(static_cast<float>(position) / 100.0f); });

    // Tempo: the labels show the speed in percent of normal; the bar shows on hover.
    Label34 = new QLabel("Tempo:", bar);
    Label35 = new QLabel("100", bar);
    Label36 = new QLabel("%", bar);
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

    // The seek bar: the mouse and the wheel are handled here, the keys by the slider.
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

    // The tray: its menu forwards to the transport; the balloon tells the new song.
    TrayIcon1 = new QSystemTrayIcon(this);
    PM_Panel = new QMenu(this);
    const auto item = [this](const char *text, void (TForm1::*slot)()) {
        QAction *action = PM_Panel->addAction(text);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    MI_Play = item("Play", &TForm1::SB_PlayClick);
    MI_Pauze = item("Pause", &TForm1::SB_PauzeClick);
    MI_Stop = item("Stop", &TForm1::SB_StopClick);
    MI_Prev = item("Previous", &TForm1::SB_PreviousClick);
    MI_Next = item("Next", &TForm1::SB_NextClick);
    TrayIcon1->setContextMenu(PM_Panel);
    TrayIcon1->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    TrayIcon1->setToolTip("Vyk Music Player");
    // A desktop without a tray (and the offscreen tests) gets no icon and no balloons.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        TrayIcon1->show();
    Player->Ports.TrayNotice = [this](const QString &) { ShowTrayNotice(Player->TrayText(Vertaal("on"))); };

    // The lists the player steps through; the radio's comes from the frame, the ones of CD,
    // recordings, files, CUE rows, podcasts and archive come with those pages.
    Player->Sources.Page = [this] {
        const QString page = PageControl1 ? PageControl1->tabText(PageControl1->currentIndex()) : QString();
        static const std::pair<const char *, ShownPage> pages[] = {
            {"Albums", ShownPage::Albums},       {"Folders", ShownPage::VirtualFS},
            {"Playlists", ShownPage::Playlists}, {"Files", ShownPage::Files},
            {"Radio", ShownPage::Radio},         {"Podcast", ShownPage::Podcast},
            {"Archive", ShownPage::Archive},     {"CD", ShownPage::CD}};
        for (const auto &[text, kind] : pages)
            if (page == Vertaal(text) || page == text)
                return kind;
        return ShownPage::Artists;
    };
    Player->Ports.ConfirmStopRecording = [this](bool fromPlayRoutine) {
        return ConfirmStopRecording(fromPlayRoutine);
    };
    Player->Ports.HeartbeatRunning = [this] { return Timer1 && Timer1->isActive(); };
    LB_ArtiestResize();
}

void TForm1::HideVolumePanel() {
    if (PanelVolume)
        PanelVolume->hide();
}

// The recording question. YES ends the recording and lets the routine go on; a box closed
// without an answer counts as NO, so the recording is kept.
bool TForm1::ConfirmStopRecording(bool fromPlayRoutine) {
    if (!FormShowMyDialog)
        return false;
    const bool stop = FormShowMyDialog->ShowWith(
        Vertaal("RECORDING"), Vertaal("A recording is active") + ": " + (LB_CD ? LB_CD->text() : QString()),
        fromPlayRoutine ? QString(" ") : QString(), Vertaal("Are you sure you want to stop?"), Vertaal("YES"),
        Vertaal("NO"), false);
    if (stop)
        SB_RadioRecordClick();
    return stop;
}

void TForm1::SpeedButton3Click() {
    VolumeBar->setValue(static_cast<int>(std::lround(Audio::GetVolume() * 100)));
    if (PanelVolume->isVisible()) {
        PanelVolume->hide();
        return;
    }
    VolumeBar->setValue(static_cast<int>(std::lround(Audio::GetVolume() * 100)));
    PanelVolume->resize(PanelVolume->sizeHint().width(), 160);
    const QPoint at = SpeedButton3->mapTo(this, QPoint(0, 0));
    PanelVolume->move(at.x(), std::max(0, at.y() - PanelVolume->height()));
    PanelVolume->show();
    PanelVolume->raise();
}

void TForm1::SpeedButton10Click() {
    VolumeBar->setValue(VolumeBar->value() + VolumeBar->singleStep());
    Audio::SetVolume(static_cast<float>(VolumeBar->value()) / 100.0f);
}

void TForm1::SpeedButton11Click() {
    VolumeBar->setValue(VolumeBar->value() - VolumeBar->singleStep());
    Audio::SetVolume(static_cast<float>(VolumeBar->value()) / 100.0f);
}

void TForm1::Label35MouseEnter() {
    for (QLabel *label : {Label34, Label35, Label36})
        SetFontColour(label, QColor(0xFF, 0, 0));
    ProgressBarSpeed->show();
}

void TForm1::Label35MouseLeave() {
    for (QLabel *label : {Label34, Label35, Label36})
        SetFontColour(label, QColor(0x80, 0x80, 0x80));
    ProgressBarSpeed->hide();
}

// The playing library deck takes the new tempo at once; other sources keep theirs, and
// the next library song starts with it.
void TForm1::ProgressBarSpeedWheel(int steps) {
    const int value = std::clamp(ProgressBarSpeed->value() + steps, -50, 100);
    ProgressBarSpeed->setValue(value);
    Player->SetTempo(value);
    Label35->setText(QString::number(value + 100));
}

void TForm1::TrackBar2MouseDown() {
    SeekBarPressedWhileRunning = Player->HeartbeatOn();
    Player->SetHeartbeatState(false);
}

// The bar's position is the fraction x / width of its range, kept inside the bar. The
// heartbeat comes back only if it ran at the press: a click while stopped starts nothing.
void TForm1::TrackBar2MouseUp(int x) {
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

void TForm1::TrackBar2MouseWheel(int delta) {
    if (delta == 0)
        return;
    const bool running = Player->HeartbeatOn();
    Player->SetHeartbeatState(false);
    const int step = std::max(1, TrackBar2->singleStep());
    {
        const QSignalBlocker quiet(TrackBar2);
        TrackBar2->setValue(
            std::clamp(TrackBar2->value() + (delta < 0 ? -step : step), 0, TrackBar2->maximum()));
    }
    JumpInTrackBar();
    if (running)
        Player->SetHeartbeatState(true);
}

void TForm1::JumpInTrackBar() {
    if (TrackBar2->maximum() > 0)
        Player->SeekFraction(double(TrackBar2->value()) / TrackBar2->maximum());
}

void TForm1::LabelElapsedTimeClick() {
    Player->ElapsedClick();
}

namespace {
// The songs of the song grid's selected rows (the numbers those rows carry) get the fade byte.
void SetFadeOfSongs(LibraryState &library, const std::vector<std::optional<int>> &rowNumbers, uint8_t fade) {
    for (std::size_t i = 0; i < rowNumbers.size(); ++i) {
        const std::optional<int> song = library.LibrarySong(rowNumbers[i]);
        if (!song) {
            DebugLog(QString("Fade: no song number in selected row %1").arg(i + 1));
            continue;
        }
        library.Songs[size_t(*song)].Fade = fade;
    }
}
} // namespace

void TForm1::MI_SGALL_SetFadeClick(const std::vector<std::optional<int>> &rowNumbers) {
    SetFadeOfSongs(Lib, rowNumbers, 255);
}

void TForm1::MI_SGALL_RemoveFadeClick(const std::vector<std::optional<int>> &rowNumbers) {
    SetFadeOfSongs(Lib, rowNumbers, 0);
}

bool TForm1::BalloonWanted(bool onlyMinimized, bool windowVisible, bool minimized) {
    return !onlyMinimized || !windowVisible || minimized;
}

void TForm1::ShowTrayNotice(const QString &text) {
    TrayBalloonHint = text;
    if (!TrayIcon1)
        return;
    // Some desktops draw tray tips and notices as markup; a song's texts must show as they
    // are, so their angle brackets go out as look-alikes that can form no tag.
    const QString shown = QString(text).replace(u'<', u'\u2039').replace(u'>', u'\u203A');
    TrayIcon1->setToolTip(shown);
    const bool onlyMinimized = Settings && Settings->NotifyOnlyMinimized;
    if (BalloonWanted(onlyMinimized, isVisible(), isMinimized()) && TrayIcon1->isVisible())
        TrayIcon1->showMessage("Vyk Music Player", shown);
}
