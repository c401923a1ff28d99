// The main window's side of playback: the transport buttons and shortcuts, the position
// bar and the captions, bound to the window-free PlayerCore.
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "library/libraryglobals.h"
#include "library/ui/queueview.h"
#include "playback/playercore.h"
#include "playback/playstate.h"
#include "playback/timetext.h"
#include "playback/ui/formeq.h"
#include "remote/remotestate.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLayout>
#include <QStatusBar>
#include <memory>

namespace {

// The play queue as the player's queue: its rows are the grid's rows, and the playing
// row is kept by the queue itself so shuffles, moves and removes carry the marker along.
class GridQueue : public QueuePort {
public:
    explicit GridQueue(TStringGrid *grid) : Grid(grid) {}
    int RowCount() const override { return PlayQueue.Count() + 1; }
    int SongAt(int row) const override { return PlayQueue.SongAt(row); }
    int CurrentRow() const override { return Grid->Row(); }
    void SetCurrentRow(int row) override { Grid->SetRow(row); }
    void MarkPlaying(int row) override {
        if (row >= 1 && row <= PlayQueue.Count())
            PlayQueue.SetPlayingRow(row);
        else
            PlayQueue.HideMarker();
        WriteQueueCells(Grid, PlayQueue);
    }

private:
    TStringGrid *Grid;
};

// Owns the player and its queue for the window's lifetime.
class PlayerHolder : public QObject {
public:
    PlayerHolder(QObject *parent, TStringGrid *grid)
        : QObject(parent), Queue(std::make_unique<GridQueue>(grid)),
          Core(std::make_unique<PlayerCore>(*Queue)) {}
    std::unique_ptr<GridQueue> Queue;
    std::unique_ptr<PlayerCore> Core;
};

constexpr int kSeekScale = 1000; // the position bar counts per-mille, so no length overflows it

} // namespace

QString TForm1::SecToTime(int64_t seconds) {
    return ::SecToTime(seconds);
}
int64_t TForm1::TimeToSec(const QString &text) {
    return ::TimeToSec(text);
}

void TForm1::BuildPlaybackControls() {
    auto *holder = new PlayerHolder(this, SG_Play);
    Player = holder->Core.get();
    QueueOfGrid = holder->Queue.get();

    QWidget *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const auto button = [&](const char *text, void (TForm1::*slot)()) {
        auto *b = new QToolButton(bar);
        b->setText(text);
        connect(b, &QToolButton::clicked, this, slot);
        row->addWidget(b);
        return b;
    };
    SB_Previous = button("Previous", &TForm1::SB_PreviousClick);
    SB_Play = button("Play", &TForm1::SB_PlayClick);
    SB_Pauze = button("Pause", &TForm1::SB_PauzeClick);
    SB_Stop = button("Stop", &TForm1::SB_StopClick);
    SB_Next = button("Next", &TForm1::SB_NextClick);
    SB_Reverse = button("Reverse", &TForm1::SB_ReverseClick);
    LabelElapsedTime = new QLabel("00:00", bar);
    TrackBar2 = new QSlider(Qt::Horizontal, bar);
    TrackBar2->setRange(0, kSeekScale);
    TrackBar2->setSingleStep(kSeekScale / 100);
    TrackBar2->setPageStep(kSeekScale / 100);
    LabelTime = new QLabel("0:00:00", bar);
    LB_on = new QLabel("on", bar);
    LB_on->hide();
    LB_CD = new QLabel(bar);
    Label_Extra = new QLabel(bar);
    LB_Trimmed = new QLabel("Trimmed", bar);
    LB_Trimmed->hide();
    for (QWidget *w : std::initializer_list<QWidget *>{LabelElapsedTime, TrackBar2, LabelTime, LB_on, LB_CD,
                                                       Label_Extra, LB_Trimmed})
        row->addWidget(w, w == TrackBar2 ? 1 : 0);
    statusBar()->addPermanentWidget(bar, 1);

    // The heartbeat pauses while the bar is held; it resumes only if it ran at the press,
    // so a click on the bar while stopped never starts the next song.
    connect(TrackBar2, &QSlider::sliderPressed, this, [this] {
        SeekBarPressedWhileRunning = Player->HeartbeatOn();
        Player->SetHeartbeatState(false);
    });
    connect(TrackBar2, &QSlider::sliderReleased, this, [this] {
        Player->SeekFraction(double(TrackBar2->value()) / kSeekScale);
        if (SeekBarPressedWhileRunning)
            Player->SetHeartbeatState(true);
    });
    connect(TrackBar2, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && !TrackBar2->isSliderDown())
            Player->SeekFraction(double(TrackBar2->sliderPosition()) / kSeekScale);
    });

    const auto shortcut = [&](const char *text, const QKeySequence &keys, void (TForm1::*slot)()) {
        auto *action = new QAction(text, this);
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    ActionPlay = shortcut("Play", QKeySequence(Qt::ALT | Qt::Key_Space), &TForm1::SB_PlayClick);
    ActionPauze = shortcut("Pause", QKeySequence(Qt::SHIFT | Qt::Key_Space), &TForm1::SB_PauzeClick);
    ActionStop = shortcut("Stop", QKeySequence(Qt::CTRL | Qt::Key_Space), &TForm1::SB_StopClick);
    ActionPrevious = shortcut("Previous", QKeySequence(Qt::Key_PageUp), &TForm1::SB_PreviousClick);
    ActionNext = shortcut("Next", QKeySequence(Qt::Key_PageDown), &TForm1::SB_NextClick);

    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    connect(ProgressBarSpeed, &QProgressBar::valueChanged, this,
            [this](int value) { Player->SetTempo(value); });
    ProgressBarSpeed->setRange(-50, 100);
    ProgressBarSpeed->setValue(0);
    ProgressBarSpeed->setFormat("%v");

    Player->SetHeartbeat = [this](bool on) {
        if (!on)
            Timer1->stop();
        else if (!Timer1->isActive())
            Timer1->start(Settings && Settings->TimerResponse ? Settings->TimerResponse : 80);
    };
    Player->Changed = [this] { ShowPlayerState(); };
    Player->Ports.ApplyEffects = [](Audio::Handle channel) {
        if (FormEQ)
            FormEQ->CheckAllFX(channel);
    };
    Player->Ports.SongStarted = [this](int song) {
        StartCoverLookup(song);
        NotBuiltYet("artist information, lyrics and media mode for a new song");
    };
    Player->Ports.RemoteNowPlaying = [] { PushNowPlaying(); };
    Player->Ports.RecordingOn = [] { return false; }; // radio recording is not built yet
}

void TForm1::ShowPlayerState() {
    const NowPlaying &c = Player->Captions;
    LB_Titel->setText(c.Title);
    LB_Artiest->setText(c.Artist);
    LB_CD->setText(c.Album);
    LB_on->setVisible(!c.Album.isEmpty());
    Label_Extra->setText(c.Extra);
    LB_Trimmed->setVisible(c.Trimmed);
    LabelTime->setText(c.TimeText);
    LabelElapsedTime->setText(c.ElapsedText.isEmpty() ? QString("00:00") : c.ElapsedText);
    if (!TrackBar2->isSliderDown()) {
        const QSignalBlocker quiet(TrackBar2);
        TrackBar2->setValue(
            SongLength > 0 && Stream != kStreamRadio
                ? int(std::clamp<int64_t>(SongPosition * kSeekScale / SongLength, 0, kSeekScale))
                : 0);
    }
    if (Stream == kStreamRadio)
        LabelTime->setText(c.ElapsedText);
    LB_ArtiestResize();
}

// The caption line sits centred over the position bar.
void TForm1::LB_ArtiestResize() {
    if (!LB_Artiest || !TrackBar2 || !LB_CD)
        return;
    const int width = LB_Artiest->sizeHint().width() + LB_CD->sizeHint().width();
    const int left =
        TrackBar2->x() + int(std::lround(TrackBar2->width() * 0.5)) - int(std::lround(width * 0.5)) + 15;
    // A label placed by a layout keeps the layout's spot; a free one moves to the centre.
    if (!LB_Artiest->parentWidget() || !LB_Artiest->parentWidget()->layout() ||
        LB_Artiest->parentWidget()->layout()->indexOf(LB_Artiest) < 0)
        LB_Artiest->move(left, LB_Artiest->y());
}

void TForm1::Play(int index) {
    Player->Play(index);
}
void TForm1::PlayFromFile(const QString &file) {
    Player->PlayFromFile(file, QString(), QString(), QString());
    FileSong.FileName.Set(file.toStdString());
}
void TForm1::SG_PlayDblClick() {
    Player->PlayRowDblClick();
}
void TForm1::SB_PlayClick() {
    Player->PlayClick();
}
void TForm1::SB_PauzeClick() {
    Player->PauseClick();
}
void TForm1::SB_StopClick() {
    Player->StopClick();
}
void TForm1::SB_NextClick() {
    Player->NextClick();
}
void TForm1::SB_PreviousClick() {
    Player->PreviousClick();
}
void TForm1::SB_ReverseClick() {
    Player->ReverseClick();
}
void TForm1::Timer1Timer() {
    Player->Tick();
    RadioHeartbeat();
}
