// The remote control's view of the main window: the read-only player state that replies
// are built from, and the actions that commands run on the window's subsystems. The frame
// hands both to the remote control it builds.
#include "app/form1.h"
#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "library/librarystate.h"
#include "library/namelist.h"
#include "library/ui/librarywindow.h"
#include "online/radiostation.h"
#include "online/ui/onlinewindow.h"
#include "playback/playbackstate.h"
#include "playback/ui/playbackwindow.h"
#include "remote/remoteprotocol.h"
#include "remote/ui/remotewindow.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// Handles the events already pending and returns; it does not wait for new ones to arrive.
// Handlers run inside this call, so a grid or list may have changed afterwards and is best read
// again.
void WaitForEvents() {
    QCoreApplication::processEvents();
}

// Keeps no copy: each answer is read from the form at the moment of the call, so two calls can
// differ when events run between them. The form must outlive this object.
class Form1Snapshot : public RemoteSnapshot {
public:
    explicit Form1Snapshot(TForm1 &form) : Form(form) {}
    int SongCount() const override {
        // The smaller of the counter and the real vector size, so that an index below the result
        // stays inside Songs: a counter of 10 with 8 entries gives 8.
        return std::min<int>(Form.Lib.SongCount, static_cast<int>(Form.Lib.Songs.size()));
    }
    // The index is not checked here or in SongTitle: callers keep it from 0 to SongCount() - 1.
    QString SongArtist(int song) const override {
        return Form.Lib.Songs[static_cast<std::size_t>(song)].Artist.Text();
    }
    QString SongTitle(int song) const override {
        return Form.Lib.Songs[static_cast<std::size_t>(song)].Title.Text();
    }
    std::vector<QueueRow> QueueRows() const override {
        std::vector<QueueRow> rows;
        const TStringGrid *grid = Form.Library().SG_Play;
        // An emptied queue keeps one blank row; it holds no song.
        if (!grid || grid->RowCount() < 2 || (grid->RowCount() == 2 && grid->Cells(6, 1).isEmpty()))
            return rows;
        // Row 0 is skipped, so entry 0 of the result is grid row 1: a grid of 4 rows gives 3
        // entries.
        for (int row = 1; row < grid->RowCount(); ++row)
            rows.push_back({grid->Cells(6, row), grid->Cells(1, row), grid->Cells(3, row)});
        return rows;
    }
    QStringList ArtistItems() const override {
        QStringList items;
        if (Form.Library().LB_Artist1)
            for (int i = 0; i < Form.Library().LB_Artist1->count(); ++i)
                items << Form.Library().LB_Artist1->item(i)->text();
        return items;
    }
    QString StationName(int station) const override {
        // The slot check comes before the index, so a number outside the slots gives an empty name
        // instead of a read past the stations.
        return IsStationSlot(station) ? Form.Radio.RadioStations[static_cast<std::size_t>(station)].Name
                                      : QString();
    }
    std::vector<PresetRow> PresetRows() const override {
        std::vector<PresetRow> rows;
        if (const TStringGrid *grid = Form.Online().StringGridPresets)
            for (int row = 1; row < grid->RowCount(); ++row)
                rows.push_back({grid->Cells(0, row), grid->Cells(1, row)});
        return rows;
    }
    // Until Settings exists, shuffle reads as off and the repeat mode as 0.
    bool Shuffle() const override { return Settings && Settings->Shuffle; }
    int RepeatMode() const override { return Settings ? Settings->RepeatMode : 0; }
    int SongRowPlaying() const override { return Form.QueueData.songrowplaying; }
    int SongPlaying() const override { return Form.QueueData.songplaying; }
    int Stream() const override { return Form.PlayState.Stream; }

private:
    TForm1 &Form;
};

// Commands run through the window's own click handlers and set its selections first, as a user
// would. They touch widgets, so they must be called on the GUI thread.
class Form1Actions : public RemoteActions {
public:
    explicit Form1Actions(TForm1 &form) : Form(form) {}
    bool IsFullscreen() const override { return Form.Core.IsFullscreen; }
    void ToggleFullscreen() override { Form.SetFullscreen(); }
    void Play() override { Form.Playback().SB_PlayClick(); }
    void PlaySelected() override {
        // The single click comes first and its events are handled before the double click, the
        // order a mouse would give.
        Form.Library().SG_AllClick();
        WaitForEvents();
        Form.Library().SG_AllDblClick();
    }
    void Stop() override { Form.Playback().SB_StopClick(); }
    void Next() override { Form.Playback().SB_NextClick(); }
    void Previous() override { Form.Playback().SB_PreviousClick(); }
    void Reverse() override { Form.Playback().SB_ReverseClick(); }
    void Pauze() override { Form.Playback().SB_PauzeClick(); }
    void VolumeUp() override { Form.Playback().SpeedButton10Click(); }
    void VolumeDown() override { Form.Playback().SpeedButton11Click(); }
    void ShowRadioPage() override {
        ShowRadio();
        // Blocks the calling thread; no events are handled during these 120 ms.
        QThread::msleep(120);
    }
    void PlayRadioStation(int station) override {
        // Only another kind of stream is stopped first; when the radio is already the stream, the
        // new station goes straight to PlayRadio.
        if (Form.PlayState.Stream != kStreamRadio) {
            Form.Playback().SB_StopClick();
            QThread::msleep(180);
        }
        ShowRadio();
        WaitForEvents();
        if (Form.Online().PageControl4)
            Form.Online().PageControl4->setCurrentIndex(0);
        WaitForEvents();
        Form.Online().PlayRadio(station);
    }
    void PlayRadioPreset(int row) override {
        if (Form.PlayState.Stream != kStreamRadio) {
            Form.Playback().SB_StopClick();
            WaitForEvents();
        }
        ShowRadio();
        WaitForEvents();
        // The click handlers below take no row, so the choice is passed on through the grid's
        // current row and must be set before them. The row counts as the grid does, with the first
        // preset at 1.
        if (Form.Online().StringGridPresets)
            Form.Online().StringGridPresets->SetRow(row);
        WaitForEvents();
        if (Form.Online().PageControl4)
            Form.Online().PageControl4->setCurrentIndex(1);
        WaitForEvents();
        Form.Online().StringGridPresetsClick();
        WaitForEvents();
        Form.Online().StringGridPresetsDblClick();
    }
    void PlayDirectoryRow(int row, const QString &country) override {
        if (Form.PlayState.Stream != kStreamRadio) {
            Form.Playback().SB_StopClick();
            WaitForEvents();
        }
        ShowRadio();
        WaitForEvents();
        Form.Online().PlayDirectoryRow(row, country);
    }
    void PlayArtist(const QString &artist) override {
        // An unknown name or the all-artists item ends the command here, though the list's
        // selection has already changed.
        if (!SelectArtistItem(artist))
            return;
        Form.Library().LB_Artist1Clicked();
        WaitForEvents();
        // Looked at only after the events of the artist click have run. A grid with just its
        // header row has nothing to play.
        if (Form.Library().SG_All && Form.Library().SG_All->RowCount() > 1) {
            Form.Library().SG_All->SetRow(1);
            WaitForEvents();
            Form.Library().SG_AllClick();
            WaitForEvents();
            Form.Library().SG_AllDblClick();
        }
    }
    void PlaySong(int song) override {
        Form.Playback().SB_StopClick();
        WaitForEvents();
        Form.Playback().Play(song);
    }
    void SelectArtist(const QString &artist) override {
        if (SelectArtistItem(artist))
            Form.Library().LB_Artist1Click();
    }
    void SelectSong(const QString &title) override {
        TStringGrid *grid = Form.Library().SG_All;
        if (!grid || grid->RowCount() < 2)
            return;
        for (int row = 1; row < grid->RowCount(); ++row) {
            // The title must match exactly, case included. The first match wins, so a second song
            // with the same title is not reached; without a match the current row stays.
            if (grid->Cells(3, row) == title) {
                grid->SetRow(row);
                WaitForEvents();
                // Leaves at once, because the events just handled may have changed the grid this
                // loop walks.
                return;
            }
        }
    }

private:
    void ShowRadio() {
        if (!Form.PageControl1 || !Form.Online().PageControl4)
            return;
        // The radio page is found by what it contains, not by caption or number, so translated
        // captions and a different tab order do not matter.
        for (int i = 0; i < Form.PageControl1->count(); ++i)
            if (Form.PageControl1->widget(i)->isAncestorOf(Form.Online().PageControl4))
                Form.PageControl1->setCurrentIndex(i);
    }
    // Single selection, then the item with that text, or else the first that is the same
    // name in another case ("ÉLODIE" for "Élodie"); true when an artist other than the
    // all-artists item 0 ends up selected.
    bool SelectArtistItem(const QString &artist) {
        QListWidget *list = Form.Library().LB_Artist1;
        if (!list)
            return false;
        // Set before the search because in this mode setCurrentRow also selects the item and drops
        // the earlier selection. The list stays in this mode afterwards.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        WaitForEvents();
        int found = -1;
        for (int i = 0; i < list->count() && found < 0; ++i)
            if (list->item(i)->text() == artist)
                found = i;
        // Runs only when no exact match was found, and starts at 1 so that item 0 is matched by
        // its exact text alone. With "All", "Élodie", "ÉLODIE", asking for "ÉLODIE" gives 2 from
        // the first loop, while "élodie" gives 1 from this one.
        for (int i = 1; i < list->count() && found < 0; ++i)
            if (SameName(list->item(i)->text(), artist))
                found = i;
        if (found < 0)
            list->clearSelection();
        else
            list->setCurrentRow(found);
        WaitForEvents();
        // Both -1 (nothing found) and 0 (all artists) give false.
        return found > 0;
    }
    TForm1 &Form;
};

} // namespace

void TForm1::BuildRemoteControl() {
    // The view and the commands are built before the remote window because its constructor is
    // handed both by reference; the form keeps owning them.
    RemoteView = std::make_unique<Form1Snapshot>(*this);
    RemoteCommands = std::make_unique<Form1Actions>(*this);
    RemotePart = std::make_unique<RemoteWindow>(RemoteLink, PlayState, *RemoteView, *RemoteCommands);
}
