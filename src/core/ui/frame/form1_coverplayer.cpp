// The frame's part of media mode: opens the cover player, tells it what plays and lets its
// keys and gestures reach the transport, the lists and the radio presets.
#include "artwork/ui/artworkwindow.h"
#include "artwork/ui/formcoverplayer.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "library/ui/librarywindow.h"
#include "online/ui/onlinewindow.h"
#include "playback/playercore.h"
#include "playback/ui/playbackwindow.h"

#include <QEvent>
#include <QSignalBlocker>

namespace {
// A double-click on the main window's cover opens media mode.
class CoverDoubleClick : public QObject {
public:
    // The cover becomes the filter's QObject parent and deletes it, so ConnectCoverPlayer can
    // create one with `new` and keep no pointer. The form is held by reference and must outlive
    // the cover.
    CoverDoubleClick(QObject *cover, TForm1 &form) : QObject(cover), Form(form) { cover->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        Form.ImageCdCoverDblClick();
        // Returning true ends the double-click here, so the cover widget doesn't get it; other
        // events return false and pass through.
        return true;
    }

private:
    TForm1 &Form;
};
} // namespace

void TForm1::ImageCdCoverDblClick() { ShowCoverPlayerModal(); }

void TForm1::ShowCoverPlayerModal() {
    if (Artwork().FormCoverPlayer)
        Artwork().FormCoverPlayer->ShowModal();
}

void TForm1::UpdateMediaMode() {
    if (Artwork().FormCoverPlayer)
        Artwork().FormCoverPlayer->UpdateMediaMode();
}

void TForm1::ActionChoseMP3Execute() {
    PageControl1->setCurrentIndex(0);
    LibraryWindow &library = Library();
    // With no artists the tab has still changed, but nothing is selected or started.
    if (library.LB_Artist1->count() == 0)
        return;
    library.LB_Artist1->clearSelection();
    library.LB_Artist1->setCurrentRow(0);
    // The handlers run in the order a real double-click gives, click before double-click, after
    // the first row has been made current for them to read.
    library.LB_Artist1Clicked();
    library.LB_Artist1DblClick();
}

void TForm1::ActionChoseRadioExecute() {
    PageControl1->setCurrentIndex(5);
    OnlineWindow &online = Online();
    online.PageControl4->setCurrentIndex(0);
    // Row 0 is the title row, so a count below 2 means there is no station in row 1 to select.
    if (online.StringGridRadioAir->RowCount() < 2)
        return;
    online.StringGridRadioAir->SetRow(1);
    online.StringGridRadioAirClick();
    online.StringGridRadioAirDblClick();
}

// Gathers what plays from the widgets as they stand at this moment. The texts and counts are
// copies, so the caller must ask again after a change.
MediaModeSource TForm1::MediaModeSourceNow() const {
    MediaModeSource source;
    const PlaybackWindow &playback = Playback();
    source.Stream = PlayState.Stream;
    source.Title = playback.LB_Titel->text();
    source.Artist = playback.LB_Artiest->text();
    source.Album = playback.LB_CD->text();
    const int song = QueueData.songplaying;
    if (song >= 0 && song < int(Lib.Songs.size()))
        source.Copyright = Lib.Songs[size_t(song)].Copyright.Text();
    const TStringGrid *queue = LibraryPart->SG_Play;
    if (queue) {
        source.ListRow = queue->Row();
        source.ListRowCount = queue->RowCount();
        // The port takes row then column while the grid takes column then row, hence the swap. It
        // captures the grid itself, so cells are read when asked for, unlike the row and row count
        // copied above.
        source.ListCell = [queue](int row, int column) { return queue->Cells(column, row); };
    }
    const OnlineWindow &online = Online();
    if (online.LB_RadioNaam)
        source.StationName = online.LB_RadioNaam->text();
    if (online.Label18)
        source.StationTitle = online.Label18->text();
    source.Elapsed = playback.LabelElapsedTime->text();
    source.Total = playback.LabelTime->text();
    return source;
}

// Called once all forms exist.
void TForm1::ConnectCoverPlayer() {
    TFormCoverPlayer *player = Artwork().FormCoverPlayer;
    if (!player)
        return;
    PlaybackWindow &playback = Playback();
    CoverPlayerPorts &ports = player->Ports;
    // The transport and list ports look up their window at each call instead of storing a
    // reference to it.
    ports.Next = [this] { Playback().SB_NextClick(); };
    ports.Previous = [this] { Playback().SB_PreviousClick(); };
    ports.Pause = [this] { Playback().SB_PauzeClick(); };
    ports.Shuffle = [this] { Library().SB_ShuffleClick(); };
    ports.Repeat = [this] { Library().SB_RepeatClick(); };
    ports.ChoseMp3 = [this] { ActionChoseMP3Execute(); };
    ports.ChoseRadio = [this] { ActionChoseRadioExecute(); };
    ports.PresetRowCount = [this] { return Online().StringGridPresets->RowCount(); };
    // The preset is used directly as a grid row, so 1 is the first row below the titles. The row
    // must be set before the click handlers, which take no row of their own.
    ports.Preset = [this](int preset) {
        PageControl1->setCurrentIndex(5);
        Online().PageControl4->setCurrentIndex(1);
        Online().StringGridPresets->SetRow(preset);
        Online().StringGridPresetsClick();
        Online().StringGridPresetsDblClick();
    };
    ports.VolumeUp = [this] { Playback().SpeedButton10Click(); };
    ports.VolumeDown = [this] { Playback().SpeedButton11Click(); };
    ports.SeekBarPressed = [this] { Playback().TrackBar2MouseDown(); };
    ports.SeekBarReleased = [this](int value, int) {
        PlaybackWindow &p = Playback();
        {
            // Keeps setValue from setting off the slider's own signal handlers. The inner block
            // ends the silence before the jump below.
            const QSignalBlocker quiet(p.TrackBar2);
            // The value is clamped to the slider's range: with a maximum of 300, a release at 320
            // becomes 300.
            p.TrackBar2->setValue(std::clamp(value, 0, p.TrackBar2->maximum()));
        }
        // The jump gets no argument, so the slider must already hold the released position.
        p.JumpInTrackBar();
        // The heartbeat starts again only if it was running when the bar was pressed. The flag is
        // then cleared so that it can't carry over to a later release.
        if (p.SeekBarPressedWhileRunning)
            p.Player->SetHeartbeatState(true);
        p.SeekBarPressedWhileRunning = false;
    };
    ports.SeekBarWheel = [this](int delta) { Playback().TrackBar2MouseWheel(delta); };
    ports.Source = [this] { return MediaModeSourceNow(); };
    ports.Lyrics = [this] { return Online().MemoLyrics ? Online().MemoLyrics->toPlainText() : QString(); };
    ports.Cover = [this] { return Artwork().CoverPicture; };
    ports.Paused = [this] { return PlayState.Paused; };
    // Settings is read at each call, so a changed cache folder is followed; without settings the
    // answer is an empty string.
    ports.CoverCacheDir = [] { return Settings ? Settings->CoverCacheDir : QString(); };

    playback.Ports.MediaModeActive = [this] { return Covers.MediaModeActive; };
    playback.Ports.CoverPlayerLayout = [this] { return Covers.CoverPlayerLayout; };
    // The player's pointer is captured without a context object, so this port must not be called
    // once the player is gone.
    playback.Ports.ShowCoverPlayerLevels = [player](uint32_t left, uint32_t right) { player->ShowLevels(left, right); };

    if (Artwork().ImageCDCover)
        new CoverDoubleClick(Artwork().ImageCDCover, *this);
    // What plays changes: the texts follow, shown or not.
    connect(&PlayState, &PlaybackState::SongStarted, player, [player] { player->UpdateMediaMode(); });
    // Passing the player as context ends the connection when the player is destroyed, which keeps
    // the captured pointer valid.
    connect(&PlayState, &PlaybackState::CDTrackStarted, player, [player] { player->UpdateMediaMode(); });
    connect(&PlayState, &PlaybackState::HeartbeatTicked, player, [this, player] {
        // Outside media mode the ticks are dropped, sparing the hidden player the updates.
        if (!Covers.MediaModeActive)
            return;
        const PlaybackWindow &p = Playback();
        player->ShowPosition(p.LabelElapsedTime->text(), p.TrackBar2->value(), p.TrackBar2->maximum());
        player->SetPausedShown(PlayState.Paused);
    });
    // The picture is read from the artwork window when the signal arrives, so it must be in place
    // before CoverChanged is emitted. The station logo below travels in its signal instead.
    connect(&Covers, &CoverState::CoverChanged, player, [this, player] { player->SetCoverPicture(Artwork().CoverPicture); });
    connect(&Covers, &CoverState::StationPictureShown, player,
            [player](const QPixmap &logo) { player->SetCoverPicture(logo); });
}
