// The frame's part of media mode: opens the cover player, tells it what plays and lets its
// keys and gestures reach the transport, the lists and the radio presets.
#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "artwork/ui/formcoverplayer.h"
#include "core/settings.h"
#include "library/ui/librarywindow.h"
#include "online/ui/archivepage.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/podcastpage.h"
#include "playback/playercore.h"
#include "playback/playstate.h"
#include "playback/ui/playbackwindow.h"

#include "artwork/songchooser.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSignalBlocker>
#include <functional>

namespace {
// A double-click on one of the main window's covers opens media mode.
class CoverDoubleClick : public QObject {
public:
    CoverDoubleClick(QObject *cover, std::function<void()> action)
        : QObject(cover), Action(std::move(action)) {
        cover->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        Action();
        return true;
    }

private:
    std::function<void()> Action;
};
} // namespace

void TForm1::ImageCdCoverDblClick() {
    ShowCoverPlayerModal();
}
void TForm1::ImageCDCoverLyricDblClick() {
    ShowCoverPlayerModal();
}

void TForm1::ShowCoverPlayerModal() {
    if (Artwork().FormCoverPlayer)
        Artwork().FormCoverPlayer->ShowModal();
}

void TForm1::UpdateMediaMode() {
    // A single file has no cover of its own to start with: the placeholder stands in, and
    // for a recording the radio's picture.
    if (PlayState.Stream == kStreamFile)
        Artwork().ShowFilePicture(Radio.PlayingRecording ? Online().Image15 : QPixmap());
    if (Artwork().FormCoverPlayer)
        Artwork().FormCoverPlayer->UpdateMediaMode();
}

// The chooser's songs: the artist's or album's songs that are not deleted, in library order
// (as the song grid lists them), or the queue's songs.
QList<int> TForm1::ChooserSongs(int kind, const QString &caption) const {
    QList<int> songs;
    if (kind == Chooser::kQueue) {
        const TStringGrid *queue = LibraryPart->SG_Play;
        for (int row = 1; queue && row < queue->RowCount(); ++row)
            songs << queue->Cells(6, row).toInt();
        return songs;
    }
    const int count = std::min(Lib.SongCount, int(Lib.Songs.size()));
    for (int song = 0; song < count; ++song) {
        const TSong &s = Lib.Songs[size_t(song)];
        const QString field = kind == Chooser::kAlbum ? s.Album.Text() : s.Artist.Text();
        if (!s.Deleted && field == caption)
            songs << song;
    }
    return songs;
}

// A queue row plays from the queue; an album or artist row fills the song grid from the main
// window's list first and plays it in order, shuffle held off meanwhile.
void TForm1::PlayChosenSong(int kind, const QString &caption, int gridRow) {
    LibraryWindow &library = Library();
    if (kind == Chooser::kQueue) {
        if (!library.SG_Play || gridRow >= library.SG_Play->RowCount())
            return;
        library.SG_Play->SetRow(gridRow);
        QCoreApplication::processEvents();
        Playback().SG_PlayDblClick();
        return;
    }
    const bool shuffle = Settings && Settings->Shuffle;
    if (Settings)
        Settings->Shuffle = false;
    QListWidget *list = kind == Chooser::kAlbum ? library.LB_Albums1 : library.LB_Artist1;
    const QList<QListWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
    if (!found.isEmpty()) {
        list->clearSelection();
        list->setCurrentItem(found.first());
        QCoreApplication::processEvents();
        if (kind == Chooser::kAlbum)
            library.LB_Albums1Click();
        else
            library.LB_Artist1Clicked();
        QCoreApplication::processEvents();
        if (library.SG_All && gridRow < library.SG_All->RowCount()) {
            library.SG_All->SetRow(gridRow);
            QCoreApplication::processEvents();
            library.SG_AllDblClick();
        }
    }
    if (Settings)
        Settings->Shuffle = shuffle;
}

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
    const OnlineWindow &online = Online();
    // An archive track's neighbours are the rows around it in the archive's track grid.
    const TStringGrid *list = PlayState.Stream == kStreamArchive && online.Archive
                                  ? online.Archive->StringGrid2
                                  : LibraryPart->SG_Play;
    if (list) {
        source.ListRow = list->Row();
        source.ListRowCount = list->RowCount();
        source.ListCell = [list](int row, int column) { return list->Cells(column, row); };
    }
    if (const PodcastPage *podcasts = online.Podcasts) {
        const TStringGrid *episodes = podcasts->StringGrid1;
        source.PodcastTitle = podcasts->Label22->text() + " " + podcasts->Label23->text() + " (" +
                              episodes->Cells(1, episodes->Row()) + ")";
    }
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
    ports.Next = [this] { Playback().SB_NextClick(); };
    ports.Previous = [this] { Playback().SB_PreviousClick(); };
    ports.Pause = [this] { Playback().SB_PauzeClick(); };
    ports.Shuffle = [this] { Library().SB_ShuffleClick(); };
    ports.Repeat = [this] { Library().SB_RepeatClick(); };
    ports.ChoseMp3 = [this] { ActionChoseMP3Execute(); };
    ports.ChoseRadio = [this] { ActionChoseRadioExecute(); };
    ports.PresetRowCount = [this] { return Online().StringGridPresets->RowCount(); };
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
            const QSignalBlocker quiet(p.TrackBar2);
            p.TrackBar2->setValue(std::clamp(value, 0, p.TrackBar2->maximum()));
        }
        p.JumpInTrackBar();
        if (p.SeekBarPressedWhileRunning)
            p.Player->SetHeartbeatState(true);
        p.SeekBarPressedWhileRunning = false;
    };
    // The cover player's bar follows the step at once, not a heartbeat later.
    ports.SeekBarWheel = [this, player](int delta) {
        PlaybackWindow &p = Playback();
        p.TrackBar2MouseWheel(delta);
        player->ShowPosition(p.LabelElapsedTime->text(), p.TrackBar2->value(), p.TrackBar2->maximum());
    };
    ports.Source = [this] { return MediaModeSourceNow(); };
    ports.Lyrics = [this] { return Online().MemoLyrics ? Online().MemoLyrics->toPlainText() : QString(); };
    ports.Cover = [this] { return Artwork().CoverPicture; };
    ports.Paused = [this] { return PlayState.Paused; };
    ports.ChooserSongs = [this](int kind, const QString &caption) { return ChooserSongs(kind, caption); };
    ports.SongTitle = [this](int song) {
        return song >= 0 && song < int(Lib.Songs.size()) ? Lib.Songs[size_t(song)].Title.Text() : QString();
    };
    ports.PlayChosen = [this](int kind, const QString &caption, int gridRow) {
        PlayChosenSong(kind, caption, gridRow);
    };
    ports.CoverCacheDir = [] { return Settings ? Settings->CoverCacheDir : QString(); };

    playback.Ports.MediaModeActive = [this] { return Covers.MediaModeActive; };
    playback.Ports.CoverPlayerLayout = [this] { return Covers.CoverPlayerLayout; };
    playback.Ports.ShowCoverPlayerLevels = [player](uint32_t left, uint32_t right) {
        player->ShowLevels(left, right);
    };

    if (Artwork().ImageCDCover)
        new CoverDoubleClick(Artwork().ImageCDCover, [this] { ImageCdCoverDblClick(); });
    if (Artwork().ImageCDCoverLyric)
        new CoverDoubleClick(Artwork().ImageCDCoverLyric, [this] { ImageCDCoverLyricDblClick(); });
    // What plays changes: the texts follow, shown or not.
    // The heading over the album line names what the line holds: a library song's album or
    // the station.
    connect(&PlayState, &PlaybackState::SongStarted, player, [this, player](int song) {
        if (song >= 0)
            player->Label2->setText(Vertaal("From the album") + ":");
        UpdateMediaMode();
    });
    connect(&Radio, &RadioState::RadioStarted, player,
            [this, player] { player->Label2->setText(Vertaal("Radiostation") + ":"); });
    connect(&PlayState, &PlaybackState::CDTrackStarted, player, [this] { UpdateMediaMode(); });
    connect(&PlayState, &PlaybackState::HeartbeatTicked, player, [this, player] {
        if (!Covers.MediaModeActive)
            return;
        const PlaybackWindow &p = Playback();
        player->ShowPosition(p.LabelElapsedTime->text(), p.TrackBar2->value(), p.TrackBar2->maximum());
        player->SetPausedShown(PlayState.Paused);
    });
    connect(&Covers, &CoverState::CoverChanged, player,
            [this, player] { player->SetCoverPicture(Artwork().CoverPicture); });
    connect(&Covers, &CoverState::StationPictureShown, player,
            [player](const QPixmap &logo) { player->SetCoverPicture(logo); });
    // After the main window's cover took the picture (it connected first): the same one.
    connect(&Covers, &CoverState::StreamPictureShown, player,
            [this, player] { player->SetCoverPicture(Artwork().CoverPicture); });
}
