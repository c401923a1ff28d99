// The frame's part of playback: builds the playback object with the play queue as the
// player sees it, places its controls and lets the player reach the window's pages and the
// song grid.
#include "app/form1.h"
#include "core/settings.h"
#include "library/gridselection.h"
#include "library/ui/librarywindow.h"
#include "library/ui/queueview.h"
#include "online/ui/onlinewindow.h"
#include "playback/playercore.h"
#include "playback/ui/playbackwindow.h"

#include <QStatusBar>

namespace {
// The play queue as the player's queue: its rows are the grid's rows, and the playing
// row is kept by the queue itself so shuffles, moves and removes carry the marker along.
class GridQueue : public QueuePort {
public:
    explicit GridQueue(TForm1 &form) : Form(form) {}
    int RowCount() const override { return Form.QueueData.PlayQueue.Count() + 1; }
    int SongAt(int row) const override { return Form.QueueData.PlayQueue.SongAt(row); }
    int CurrentRow() const override { return Form.Library().SG_Play ? Form.Library().SG_Play->Row() : 0; }
    void SetCurrentRow(int row) override {
        if (Form.Library().SG_Play)
            Form.Library().SG_Play->SetRow(row);
    }
    void MarkPlaying(int row) override {
        if (row >= 1 && row <= Form.QueueData.PlayQueue.Count())
            Form.QueueData.PlayQueue.SetPlayingRow(row);
        else
            Form.QueueData.PlayQueue.HideMarker();
        WriteQueueMarkers(Form.Library().SG_Play, Form.QueueData.PlayQueue, Form.Lib);
    }

private:
    TForm1 &Form; // the grid comes after the player: it is looked up when asked
};
} // namespace

// Built first of the controls: the library's grids and menus hook into its captions.
void TForm1::BuildPlayback() {
    QueueOfGrid = std::make_unique<GridQueue>(*this);
    PlaybackPorts ports;
    ports.Translate = [this](const QString &text) { return Vertaal(text); };
    ports.StopRecording = [this] { SB_RadioRecordClick(); };
    ports.FadeRows = [this] {
        std::vector<std::optional<int>> rows;
        const LibraryWindow &library = Library();
        if (library.SG_All && library.GridSelectionAll)
            for (int row = 1; row < library.SG_All->RowCount(); ++row)
                if (library.GridSelectionAll->IsSelected(1, row))
                    rows.push_back(library.SG_All->RowNumber(row));
        return rows;
    };
    PlaybackPart = std::make_unique<PlaybackWindow>(PlayState, Lib, QueueData, *QueueOfGrid, this, ports);
    PlaybackWindow &playback = Playback();
    Library().WatchArtistCaption(playback.LB_Artiest);
    PlayerCore &player = *playback.Player;
    // The lists the player steps through; the radio's and the CD's come with their objects,
    // the ones of recordings, files, CUE rows, podcasts and archive come with those pages.
    player.Sources.Page = [this] {
        const QString page = PageControl1 ? PageControl1->tabText(PageControl1->currentIndex()) : QString();
        static const std::pair<const char *, ShownPage> pages[] = {
            {"Albums", ShownPage::Albums},       {"Virtual FS", ShownPage::VirtualFS},
            {"Playlists", ShownPage::Playlists}, {"Files", ShownPage::Files},
            {"Radio", ShownPage::Radio},         {"Podcast", ShownPage::Podcast},
            {"Archive", ShownPage::Archive},     {"CD", ShownPage::CD}};
        for (const auto &[text, kind] : pages)
            if (page == Vertaal(text) || page == text)
                return kind;
        return ShownPage::Artists;
    };
    player.Sources.SongGridHasRows = [this] { return Library().SG_All && Library().SG_All->RowCount() > 1; };
    player.Sources.SongGridDblClick = [this] { Library().SG_AllDblClick(); };
    player.Sources.RadioList = [this] { return Online().RadioList(); };
    player.Ports.PlayingRecording = [this] { return Radio.PlayingRecording; };
    player.Ports.RecordingOn = [this] { return Radio.RecordingOn.load(); };
    player.Ports.ScheduleGuard = [this] { return Online().EndSchedule(ScheduleCaller::Window); };
    player.Ports.ReloadLyrics = [this] {
        Online().ReloadLyrics(Playback().Player->Captions.Artist, Playback().Player->Captions.Title);
    };
    // The transport keeps the width it needs and most of the rest; a cannot-play line, of
    // any length, gets a quarter of what is left.
    statusBar()->addWidget(Playback().LabelCannotPlay, 1);
    statusBar()->addPermanentWidget(Playback().TransportBar, 3);
    statusBar()->addPermanentWidget(Playback().SpeedButton8);
    statusBar()->addPermanentWidget(Playback().SpeedButton6);
}
