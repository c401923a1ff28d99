// The playback object's construction, the transport buttons and shortcuts, the position
// bar and the captions, bound to the window-free PlayerCore.
#include "playback/ui/playbackwindow.h"
#include "core/ui/elidedlabel.h"
#include "core/ui/glyphs.h"
#include "core/ui/named.h"

#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "library/librarystate.h"
#include "library/listrefresh.h"
#include "library/songdetails.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/timetext.h"
#include "playback/ui/formeq.h"
#include "playback/ui/positionbar.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLayout>
#include <algorithm>
#include <memory>

namespace {
constexpr int kSeekScale = 1000; // the position bar counts per-mille, so no length overflows it

using Handler = void (PlaybackWindow::*)();

// A transport button or shortcut: its caption, where it is kept and what it runs.
struct TransportEntry {
    const char *Caption;
    QToolButton *PlaybackWindow::*Button;
    Handler Clicked;
    const char *Name;
    const char *Glyph; // the freedesktop icon name of its picture
};
struct ShortcutEntry {
    const char *Caption, *Name;
    QKeySequence Keys;
    QAction *PlaybackWindow::*Action;
    Handler Triggered;
};
} // namespace

QString PlaybackWindow::SecToTime(int64_t seconds) {
    return ::SecToTime(seconds);
}
int64_t PlaybackWindow::TimeToSec(const QString &text) {
    return ::TimeToSec(text);
}

namespace {
// A name with a line break in it is drawn in one line; the stored name keeps its breaks.
QString OneLine(QString text) {
    text.replace("\r\n", " ");
    text.replace('\n', ' ');
    text.replace('\r', ' ');
    return text;
}
} // namespace

PlaybackWindow::PlaybackWindow(PlaybackState &state, LibraryState &library, QueueState &queueData,
                               QueuePort &queue, QWidget *frame, PlaybackPorts ports)
    : QObject(frame), PlayState(state), Ports(std::move(ports)), Frame(frame), Lib(library),
      Core(std::make_unique<PlayerCore>(state, queue, library, queueData)) {
    Player = Core.get();
    Timer1 = Named("Timer1", new QTimer(this));
    BuildTransport();
    BuildShortcuts();
    ConnectPlayer();
    BuildPlaybackExtras();
    BuildEqualizerButton();
    BuildMeterPanel();
}

PlaybackWindow::~PlaybackWindow() = default;

QString PlaybackWindow::Vertaal(const QString &text) const {
    return Ports.Translate ? Ports.Translate(text) : text;
}

// The caption line (artist, "on", album) floats centred over the bar row below it.
void PlaybackWindow::BuildTransport() {
    QWidget *bar = TransportBar = Named("TransportBar", new QWidget(Frame));
    auto *outer = new QVBoxLayout(bar);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    CaptionLine = Named("CaptionLine", new QWidget(bar));
    CaptionLine->setMinimumHeight(QFontMetrics(CaptionLine->font()).height() + 4);
    outer->addWidget(CaptionLine);
    auto *row = new QHBoxLayout;
    row->setObjectName("PlaybackRow");
    outer->addLayout(row);
    static const TransportEntry buttons[] = {
        {"Previous", &PlaybackWindow::SB_Previous, &PlaybackWindow::SB_PreviousClick, "SB_Previous",
         "media-skip-backward"},
        {"Play", &PlaybackWindow::SB_Play, &PlaybackWindow::SB_PlayClick, "SB_Play", "media-playback-start"},
        {"Pause", &PlaybackWindow::SB_Pauze, &PlaybackWindow::SB_PauzeClick, "SB_Pauze", "media-playback-pause"},
        {"Stop", &PlaybackWindow::SB_Stop, &PlaybackWindow::SB_StopClick, "SB_Stop", "media-playback-stop"},
        {"Next", &PlaybackWindow::SB_Next, &PlaybackWindow::SB_NextClick, "SB_Next", "media-skip-forward"},
        // Play turned round: the theme's right-to-left play picture points backwards.
        {"Reverse", &PlaybackWindow::SB_Reverse, &PlaybackWindow::SB_ReverseClick, "SB_Reverse",
         "media-playback-start-rtl"}};
    for (const TransportEntry &entry : buttons) {
        auto *b = Named(entry.Name, new QToolButton(bar));
        b->setText(entry.Caption);
        ShowGlyph(b, entry.Glyph);
        connect(b, &QToolButton::clicked, this, [this, clicked = entry.Clicked] { (this->*clicked)(); });
        row->addWidget(b);
        this->*entry.Button = b;
    }
    LabelElapsedTime = Named("LabelElapsedTime", new QLabel("00:00", bar));
    TrackBar2 = Named("TrackBar2", new PositionBar(bar));
    TrackBar2->setRange(0, kSeekScale);
    TrackBar2->setSingleStep(kSeekScale / 100);
    TrackBar2->setPageStep(kSeekScale / 100);
    LabelTime = Named("LabelTime", new QLabel("--:--:--", bar));
    for (QLabel *caption : {LabelElapsedTime, LabelTime}) {
        const QString first = caption->text();
        HoldTimeCaption(caption, "-00:00"); // room for the remaining time from the start
        HoldTimeCaption(caption, first);
    }
    // Tags may be as long as their format lets them: the captions are cut to the room they have.
    LB_Artiest = Named("LB_Artiest", new ElidedLabel(CaptionLine));
    LB_Titel = Named("LB_Titel", new ElidedLabel(Frame)); // the frame places it in its top row
    LB_on = Named("LB_on", new QLabel("on", CaptionLine));
    LB_on->hide();
    LB_CD = Named("LB_CD", new ElidedLabel(CaptionLine));
    Label_Extra = Named("Label_Extra", new ElidedLabel(bar));
    LB_Trimmed = Named("LB_Trimmed", new QLabel("Trimmed", bar));
    LB_Trimmed->hide();
    for (QWidget *w :
         std::initializer_list<QWidget *>{LabelElapsedTime, TrackBar2, LabelTime, Label_Extra, LB_Trimmed})
        row->addWidget(w, w == TrackBar2 ? 1 : 0);

    // The mouse and the wheel on the bar are handled in BuildPlaybackExtras; the keys
    // move the slider and seek.
    connect(TrackBar2, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove && !TrackBar2->isSliderDown())
            Player->SeekFraction(double(TrackBar2->sliderPosition()) / kSeekScale);
    });
}

void PlaybackWindow::BuildShortcuts() {
    static const ShortcutEntry shortcuts[] = {
        {"Play", "ActionPlay", QKeySequence(Qt::ALT | Qt::Key_Space), &PlaybackWindow::ActionPlay,
         &PlaybackWindow::SB_PlayClick},
        {"Pause", "ActionPauze", QKeySequence(Qt::SHIFT | Qt::Key_Space), &PlaybackWindow::ActionPauze,
         &PlaybackWindow::SB_PauzeClick},
        {"Stop", "ActionStop", QKeySequence(Qt::CTRL | Qt::Key_Space), &PlaybackWindow::ActionStop,
         &PlaybackWindow::SB_StopClick},
        {"Previous", "ActionPrevious", QKeySequence(Qt::Key_PageUp), &PlaybackWindow::ActionPrevious,
         &PlaybackWindow::SB_PreviousClick},
        {"Next", "ActionNext", QKeySequence(Qt::Key_PageDown), &PlaybackWindow::ActionNext,
         &PlaybackWindow::SB_NextClick}};
    for (const ShortcutEntry &entry : shortcuts) {
        auto *action = Named(entry.Name, new QAction(entry.Caption, Frame));
        action->setShortcut(entry.Keys);
        connect(action, &QAction::triggered, this, [this, triggered = entry.Triggered] { (this->*triggered)(); });
        Frame->addAction(action);
        this->*entry.Action = action;
    }
}

void PlaybackWindow::ConnectPlayer() {
    connect(Timer1, &QTimer::timeout, this, &PlaybackWindow::Timer1Timer);
    Player->SetHeartbeat = [this](bool on) {
        if (!on)
            Timer1->stop();
        else if (!Timer1->isActive())
            Timer1->start(HeartbeatIntervalMs(Settings ? Settings->TimerResponse : 0));
    };
    Player->Changed = [this] { ShowPlayerState(); };
    // A song's file may have a long path: the line takes only the room the transport
    // leaves (the frame gives it its share) and is cut there, the whole file in its tooltip.
    LabelCannotPlay = Named("LabelCannotPlay", new ElidedLabel(Frame));
    LabelCannotPlay->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    LabelCannotPlay->hide();
    Player->Ports.CannotPlay = [this](const QString &file) {
        LabelCannotPlay->setText(Vertaal("Cannot play") + ": " + file);
        LabelCannotPlay->setToolTip(file);
        LabelCannotPlay->show();
    };
    Player->Ports.ApplyEffects = [this](Audio::Handle channel) {
        if (FormEQ)
            FormEQ->CheckAllFX(channel);
    };
    Player->Ports.HeartbeatRunning = [this] { return Timer1->isActive(); };
    Player->Ports.ProcessEvents = [] { QCoreApplication::processEvents(); };
}

void PlaybackWindow::StartPlaybackControls(int timerResponse) {
    Timer1->setInterval(timerResponse);
    ProgressBarSpeed->hide();
    VolumeBar->setValue(static_cast<int>(std::lround(Audio::GetVolume() * 100)));
}

void PlaybackWindow::ShowPlayerState() {
    const NowPlaying &c = Player->Captions;
    // The captions of library songs, CD tracks (from the CD grid's record) and single files;
    // radio, podcast and archive routines write their own (the heartbeat only rotates the
    // podcast's artist line).
    if (PlayState.Stream <= kStreamFile) {
        LB_Titel->setText(OneLine(c.Title));
        LB_Artiest->setText(OneLine(c.ArtistLine.isEmpty() ? c.Artist : c.ArtistLine));
        LB_CD->setText(OneLine(c.Album));
        LB_on->setVisible(!c.Album.isEmpty());
        Label_Extra->setText(c.Extra);
        LB_Trimmed->setVisible(c.Trimmed);
        HoldTimeCaption(LabelTime, c.TimeText);
    } else if (PlayState.Stream == kStreamPodcast && !c.Artist.isEmpty() && c.Artist != "--") {
        LB_Artiest->setText(OneLine(c.Artist));
    }
    ShowElapsedText(c.ElapsedText.isEmpty() ? QString("00:00") : c.ElapsedText);
    if (!TrackBar2->isSliderDown()) {
        const QSignalBlocker quiet(TrackBar2);
        TrackBar2->setValue(
            PlayState.SongLength > 0 && PlayState.Stream != kStreamRadio
                ? int(std::clamp<int64_t>(PlayState.SongPosition * kSeekScale / PlayState.SongLength, 0, kSeekScale))
                : 0);
    }
    if (PlayState.Stream == kStreamRadio)
        HoldTimeCaption(LabelTime, c.ElapsedText);
    const bool webFile = PlayState.Stream == kStreamPodcast || PlayState.Stream == kStreamArchive;
    if (webFile)
        HoldTimeCaption(LabelTime, "-:--:--"); // a web file's length is not known before its end
    // A web file steps a hundredth of its file's length over the estimated decoded bytes.
    const int step = webFile && PlayState.SongLength > 0 && PlayState.WebStreamStep > 0
                         ? int(std::clamp<int64_t>(std::llround(double(PlayState.WebStreamStep) * kSeekScale /
                                                                double(PlayState.SongLength)),
                                                   1, kSeekScale))
                         : kSeekScale / 100;
    if (TrackBar2->singleStep() != step) {
        TrackBar2->setSingleStep(step);
        TrackBar2->setPageStep(step);
    }
    // The tempo labels show for every song start and hide while a song plays backwards or a
    // station, episode or archive track plays (a stream has no tempo control).
    const bool tempoShown = PlayState.Stream != kStreamReverse && PlayState.Stream != kStreamRadio && !webFile;
    for (QLabel *label : {Label34, Label35, Label36})
        if (label)
            label->setVisible(tempoShown);
    LB_ArtiestResize();
}

void PlaybackWindow::ShowElapsedText(const QString &text) {
    HoldTimeCaption(LabelElapsedTime, text);
}

// A time caption is held at the size of the widest text it has shown: a label of a fixed
// size does not lay the transport row out anew when its seconds change, which would
// repaint the whole row every second. It grows when a wider text comes.
void PlaybackWindow::HoldTimeCaption(QLabel *caption, const QString &text) {
    caption->setText(text);
    const QSize need = caption->sizeHint().expandedTo(caption->minimumSize());
    if (caption->minimumSize() != need || caption->maximumSize() != need)
        caption->setFixedSize(need);
}

// The caption line sits centred over the position bar: artist, then "on" 2 pixels to its
// right, then the album 2 pixels further.
void PlaybackWindow::LB_ArtiestResize() {
    if (!LB_Artiest || !TrackBar2 || !LB_CD || !LB_on || !CaptionLine ||
        LB_Artiest->parentWidget() != CaptionLine)
        return;
    // Names longer than the line share it, each cut to half of it when both are long, and
    // the line then starts at its left edge. Each label is sized once: a resize comes back here.
    int artist = LB_Artiest->sizeHint().width(), album = LB_CD->sizeHint().width();
    const int room = std::max(0, CaptionLine->width() - LB_on->sizeHint().width() - 4);
    const bool cut = artist + album > room;
    if (cut) {
        const int half = room / 2;
        artist = album <= half ? room - album : std::min(artist, half);
        album = room - artist;
    }
    LB_Artiest->resize(artist, CaptionLine->height());
    LB_on->resize(LB_on->sizeHint().width(), CaptionLine->height());
    LB_CD->resize(album, CaptionLine->height());
    QWidget *top = CaptionLine->window();
    const int barLeft = TrackBar2->mapTo(top, QPoint(0, 0)).x() - CaptionLine->mapTo(top, QPoint(0, 0)).x();
    const int left = cut ? 0
                         : barLeft + int(std::lround(TrackBar2->width() * 0.5)) -
                               int(std::lround((LB_Artiest->width() + LB_CD->width()) * 0.5)) + 15;
    LB_Artiest->move(left, 0);
    LB_on->move(LB_Artiest->x() + LB_Artiest->width() + 2, 0);
    LB_CD->move(LB_on->x() + LB_on->width() + 2, 0);
}

void PlaybackWindow::ShowSongCaptions(const TSong &song) {
    NowPlaying &c = Player->Captions;
    c.Title = song.Title.Text();
    c.Artist = song.Artist.Text();
    c.ArtistLine.clear();
    c.Album = song.Album.Text();
    c.Extra = ComposerCaption(song);
    LB_Titel->setText(OneLine(c.Title));
    LB_Artiest->setText(OneLine(c.Artist));
    LB_CD->setText(OneLine(c.Album));
    LB_on->setVisible(!c.Album.isEmpty());
    Label_Extra->setText(c.Extra);
    LB_ArtiestResize();
}

void PlaybackWindow::Play(int index) {
    Player->Play(index);
}
// A file outside the library: its tags give the captions, and it is FileSong (song -1)
// for the cover search.
void PlaybackWindow::PlayFromFile(const QString &file) {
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
void PlaybackWindow::SG_PlayDblClick() {
    Player->PlayRowDblClick();
}
void PlaybackWindow::SB_PlayClick() {
    HideVolumePanel();
    Player->PlayClick();
}
void PlaybackWindow::SB_PauzeClick() {
    HideVolumePanel();
    Player->PauseClick();
}
void PlaybackWindow::SB_StopClick() {
    HideVolumePanel();
    Player->StopClick();
}
void PlaybackWindow::SB_NextClick() {
    HideVolumePanel();
    Player->NextClick();
}
void PlaybackWindow::SB_PreviousClick() {
    HideVolumePanel();
    Player->PreviousClick();
}
void PlaybackWindow::SB_ReverseClick() {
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
            if (Dialog)
                Dialog->ShowWith(Vertaal("INFORMATION"), Vertaal(lines.first),
                                           Vertaal(lines.second), QString(), Vertaal("OK"), QString(), false);
            return;
        }
    Player->ReverseClick();
}
void PlaybackWindow::Timer1Timer() {
    Player->Tick();
    FollowMeterTimer(); // the cover player may have come or gone while the window rests
    emit PlayState.HeartbeatTicked();
}
