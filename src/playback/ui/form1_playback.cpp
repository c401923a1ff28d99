// The main window's side of playback: the transport buttons and shortcuts, the position
// bar and the captions, bound to the window-free PlayerCore.
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "core/ui/formshowmydialog.h"
#include "library/librarystate.h"
#include "library/songdetails.h"
#include "library/ui/queueview.h"
#include "playback/playercore.h"
#include "playback/playbackstate.h"
#include "playback/timetext.h"
#include "playback/ui/formeq.h"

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
    GridQueue(TStringGrid *grid, LibraryState &library, QueueState &queueData)
        : Grid(grid), Lib(library), QueueData(queueData) {}
    int RowCount() const override { return QueueData.PlayQueue.Count() + 1; }
    int SongAt(int row) const override { return QueueData.PlayQueue.SongAt(row); }
    int CurrentRow() const override { return Grid->Row(); }
    void SetCurrentRow(int row) override { Grid->SetRow(row); }
    void MarkPlaying(int row) override {
        if (row >= 1 && row <= QueueData.PlayQueue.Count())
            QueueData.PlayQueue.SetPlayingRow(row);
        else
            QueueData.PlayQueue.HideMarker();
        WriteQueueCells(Grid, QueueData.PlayQueue, Lib);
    }

private:
    TStringGrid *Grid;
    LibraryState &Lib;
    QueueState &QueueData;
};

// Owns the player and its queue for the window's lifetime.
class PlayerHolder : public QObject {
public:
    PlayerHolder(QObject *parent, PlaybackState &state, TStringGrid *grid, LibraryState &library,
                 QueueState &queueData)
        : QObject(parent), Queue(std::make_unique<GridQueue>(grid, library, queueData)),
          Core(std::make_unique<PlayerCore>(state, *Queue, library, queueData)) {}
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

void TForm1::BuildPlaybackControls(TStringGrid *queueGrid) {
    auto *holder = new PlayerHolder(this, PlayState, queueGrid, Lib, QueueData);
    Player = holder->Core.get();
    QueueOfGrid = holder->Queue.get();

    // The caption line (artist, "on", album) floats centred over the bar row below it.
    QWidget *bar = new QWidget(this);
    auto *outer = new QVBoxLayout(bar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CaptionLine = new QWidget(bar);
    CaptionLine->setMinimumHeight(QFontMetrics(CaptionLine->font()).height() + 4);
    outer->addWidget(CaptionLine);
    auto *row = new QHBoxLayout;
    row->setObjectName("PlaybackRow");
    outer->addLayout(row);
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
    LabelTime = new QLabel("--:--:--", bar);
    LB_Artiest->setParent(CaptionLine); // out of the top row, into the caption line
    LB_Artiest->show();
    LB_on = new QLabel("on", CaptionLine);
    LB_on->hide();
    LB_CD = new QLabel(CaptionLine);
    Label_Extra = new QLabel(bar);
    LB_Trimmed = new QLabel("Trimmed", bar);
    LB_Trimmed->hide();
    for (QWidget *w :
         std::initializer_list<QWidget *>{LabelElapsedTime, TrackBar2, LabelTime, Label_Extra, LB_Trimmed})
        row->addWidget(w, w == TrackBar2 ? 1 : 0);
    statusBar()->addPermanentWidget(bar, 1);

    // The mouse and the wheel on the bar are handled in BuildPlaybackExtras; the keys
    // move the slider and seek.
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
    ProgressBarSpeed->setRange(-50, 100);
    ProgressBarSpeed->setValue(0);
    ProgressBarSpeed->setFormat("%v");

    Player->SetHeartbeat = [this](bool on) {
        if (!on)
            Timer1->stop();
        else if (!Timer1->isActive())
            Timer1->start(HeartbeatIntervalMs(Settings ? Settings->TimerResponse : 0));
    };
    Player->Changed = [this] { ShowPlayerState(); };
    Player->Ports.ApplyEffects = [](Audio::Handle channel) {
        if (FormEQ)
            FormEQ->CheckAllFX(channel);
    };
    BuildPlaybackExtras();
}

void TForm1::ShowPlayerState() {
    const NowPlaying &c = Player->Captions;
    // The captions of library songs and single files; radio, podcast, archive and CD
    // routines write their own (the heartbeat only rotates the podcast's artist line).
    if (PlayState.Stream <= kStreamFile && PlayState.Stream != kStreamCD) {
        LB_Titel->setText(c.Title);
        LB_Artiest->setText(c.Artist);
        LB_CD->setText(c.Album);
        LB_on->setVisible(!c.Album.isEmpty());
        Label_Extra->setText(c.Extra);
        LB_Trimmed->setVisible(c.Trimmed);
        LabelTime->setText(c.TimeText);
    } else if (PlayState.Stream == kStreamPodcast && !c.Artist.isEmpty() && c.Artist != "--") {
        LB_Artiest->setText(c.Artist);
    }
    LabelElapsedTime->setText(c.ElapsedText.isEmpty() ? QString("00:00") : c.ElapsedText);
    if (!TrackBar2->isSliderDown()) {
        const QSignalBlocker quiet(TrackBar2);
        TrackBar2->setValue(
            PlayState.SongLength > 0 && PlayState.Stream != kStreamRadio
                ? int(std::clamp<int64_t>(PlayState.SongPosition * kSeekScale / PlayState.SongLength, 0, kSeekScale))
                : 0);
    }
    if (PlayState.Stream == kStreamRadio)
        LabelTime->setText(c.ElapsedText);
    // The tempo labels show for every song start and hide while a song plays backwards.
    for (QLabel *label : {Label34, Label35, Label36})
        if (label)
            label->setVisible(PlayState.Stream != kStreamReverse);
    LB_ArtiestResize();
}

// The caption line sits centred over the position bar: artist, then "on" 2 pixels to its
// right, then the album 2 pixels further.
void TForm1::LB_ArtiestResize() {
    if (!LB_Artiest || !TrackBar2 || !LB_CD || !LB_on || !CaptionLine ||
        LB_Artiest->parentWidget() != CaptionLine)
        return;
    for (QLabel *label : {LB_Artiest, LB_on, LB_CD})
        label->resize(label->sizeHint().width(), CaptionLine->height());
    const int barLeft = TrackBar2->mapTo(this, QPoint(0, 0)).x() - CaptionLine->mapTo(this, QPoint(0, 0)).x();
    const int left = barLeft + int(std::lround(TrackBar2->width() * 0.5)) -
                     int(std::lround((LB_Artiest->width() + LB_CD->width()) * 0.5)) + 15;
    LB_Artiest->move(left, 0);
    LB_on->move(LB_Artiest->x() + LB_Artiest->width() + 2, 0);
    LB_CD->move(LB_on->x() + LB_on->width() + 2, 0);
}

void TForm1::Play(int index) {
    Player->Play(index);
}
// A file outside the library: its tags give the captions, and it is FileSong (song -1)
// for the cover search.
void TForm1::PlayFromFile(const QString &file) {
    // A caller that filled FileSong for this file (a library song played outside the
    // queue) keeps its record where the file's tags say nothing.
    TSong song = Lib.FileSong.FullPath() == file ? Lib.FileSong : TSong{};
    song.SetFullPath(file);
    GetId3FromFilename(song, BuiltInTagReaders());
    Lib.FileSong = song;
    Lib.FileSong.Path.Set(std::string_view(""));
    Lib.FileSong.FileName.Set(file.toStdString());
    Player->PlayFromFile(file, song.Title.Text(), song.Artist.Text(), song.Album.Text());
}
void TForm1::SG_PlayDblClick() {
    Player->PlayRowDblClick();
}
void TForm1::SB_PlayClick() {
    HideVolumePanel();
    Player->PlayClick();
}
void TForm1::SB_PauzeClick() {
    HideVolumePanel();
    Player->PauseClick();
}
void TForm1::SB_StopClick() {
    HideVolumePanel();
    Player->StopClick();
}
void TForm1::SB_NextClick() {
    HideVolumePanel();
    Player->NextClick();
}
void TForm1::SB_PreviousClick() {
    HideVolumePanel();
    Player->PreviousClick();
}
void TForm1::SB_ReverseClick() {
    HideVolumePanel();
    static const std::pair<uint8_t, std::pair<const char *, const char *>> refusals[] = {
        {kStreamRadio,
         {"A Radiostream can not be played reversed.",
          "If you want to reverse a Radiostream, you will have to record it first"}},
        {kStreamPodcast,
         {"A Podcast can not be played reversed.",
          "If you want to reverse a Podcast, you will have to download it first"}},
        {kStreamArchive,
         {"An Archive Stream can not be played reversed.",
          "If you want to reverse an Archive Stream, you will have to download it first"}}};
    for (const auto &[stream, lines] : refusals)
        if (PlayState.Stream == stream) {
            if (FormShowMyDialog)
                FormShowMyDialog->ShowWith(Vertaal("INFORMATION"), Vertaal(lines.first),
                                           Vertaal(lines.second), QString(), Vertaal("OK"), QString(), false);
            return;
        }
    Player->ReverseClick();
}
void TForm1::Timer1Timer() {
    Player->Tick();
    emit PlayState.HeartbeatTicked();
}
