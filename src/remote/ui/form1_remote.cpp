// The main window's remote control: the listener switch, the read-only view of the player
// that replies are built from, and the actions that commands run on the window.
#include "core/debuglog.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "library/libraryglobals.h"
#include "online/radiostation.h"
#include "online/ui/onlinewindow.h"
#include "playback/playstate.h"
#include "remote/remoteclients.h"
#include "remote/remotedispatcher.h"
#include "remote/remotestate.h"
#include "remote/tcplistendaemon.h"
#include "remote/ui/remotecontrol.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace {

// Handles the events that are pending now and returns; it does not wait for new ones. Handlers run
// inside this call, so an action that uses it between two steps must expect the window's state to
// have changed when it returns.
void WaitForEvents() {
    QCoreApplication::processEvents();
}

class Form1Snapshot : public RemoteSnapshot {
public:
    explicit Form1Snapshot(TForm1 &form) : Form(form) {}
    // The smaller of the two counts, so that counting up to it never indexes beyond Songs: a
    // global count of 10 with 8 entries gives 8.
    int SongCount() const override { return std::min<int>(::SongCount, static_cast<int>(Songs.size())); }
    // No range check here: the caller must pass an index from 0 to below Songs.size(). A negative
    // number would become a huge index in the cast.
    QString SongArtist(int song) const override {
        return Songs[static_cast<std::size_t>(song)].Artist.Text();
    }
    QString SongTitle(int song) const override { return Songs[static_cast<std::size_t>(song)].Title.Text(); }
    std::vector<QueueRow> QueueRows() const override {
        std::vector<QueueRow> rows;
        const TStringGrid *grid = Form.SG_Play;
        // An emptied queue keeps one blank row; it holds no song.
        if (!grid || grid->RowCount() < 2 || (grid->RowCount() == 2 && grid->Cells(6, 1).isEmpty()))
            return rows;
        // Row 0 is the header, so a grid of 4 rows gives 3 entries. Columns 6, 1 and 3 fill
        // SongNr, Artist and Title in the order QueueRow declares them.
        for (int row = 1; row < grid->RowCount(); ++row)
            rows.push_back({grid->Cells(6, row), grid->Cells(1, row), grid->Cells(3, row)});
        return rows;
    }
    // Includes item 0, the all-artists entry, although SelectArtistItem does not accept that one
    // as an artist.
    QStringList ArtistItems() const override {
        QStringList items;
        if (Form.LB_Artist1)
            for (int i = 0; i < Form.LB_Artist1->count(); ++i)
                items << Form.LB_Artist1->item(i)->text();
        return items;
    }
    // The station number is the index itself, without a shift; a number that is no station slot
    // gives an empty name instead of a read outside the array.
    QString StationName(int station) const override {
        return IsStationSlot(station) ? Form.Radio.RadioStations[static_cast<std::size_t>(station)].Name : QString();
    }
    std::vector<PresetRow> PresetRows() const override {
        std::vector<PresetRow> rows;
        if (const TStringGrid *grid = Form.Online().StringGridPresets)
            for (int row = 1; row < grid->RowCount(); ++row)
                rows.push_back({grid->Cells(0, row), grid->Cells(1, row)});
        return rows;
    }
    int DirectoryRowCount() const override { return 0; } // the directory list is not in the window yet
    // Without settings the replies report shuffle off and repeat mode 0.
    bool Shuffle() const override { return Settings && Settings->Shuffle; }
    int RepeatMode() const override { return Settings ? Settings->RepeatMode : 0; }
    int SongRowPlaying() const override { return songrowplaying; }
    int SongPlaying() const override { return songplaying; }
    int Stream() const override { return ::Stream; }

private:
    TForm1 &Form;
};

// Runs most commands through the window's own click methods, so they take the same path as a
// click. Those methods carry no row or artist; the actions therefore set the selection first and
// call the click method after it.
class Form1Actions : public RemoteActions {
public:
    explicit Form1Actions(TForm1 &form) : Form(form) {}
    bool IsFullscreen() const override { return ::IsFullscreen; }
    void ToggleFullscreen() override { Form.SetFullscreen(); }
    void Play() override { Form.SB_PlayClick(); }
    void PlaySelected() override {
        Form.SG_AllClick();
        WaitForEvents();
        Form.SG_AllDblClick();
    }
    void Stop() override { Form.SB_StopClick(); }
    void Next() override { Form.SB_NextClick(); }
    void Previous() override { Form.SB_PreviousClick(); }
    void Reverse() override { Form.SB_ReverseClick(); }
    void Pauze() override { Form.SB_PauzeClick(); }
    void VolumeUp() override { Form.SpeedButton10Click(); }
    void VolumeDown() override { Form.SpeedButton11Click(); }
    void ShowRadioPage() override {
        ShowRadio();
        // Unlike WaitForEvents this blocks the thread: no event is handled during the 120 ms.
        QThread::msleep(120);
    }
    void PlayRadioStation(int station) override {
        // A stream of another kind is stopped first and given 180 ms. When radio is already the
        // stream, this is skipped and PlayRadio changes the station directly.
        if (::Stream != kStreamRadio) {
            Form.SB_StopClick();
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
        if (::Stream != kStreamRadio) {
            Form.SB_StopClick();
            WaitForEvents();
        }
        ShowRadio();
        WaitForEvents();
        // The row must be current before the two click calls below, which are not told which
        // preset is meant. Row 0 is the header, so row 1 is the first preset.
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
    void PlayDirectoryRow(int, const QString &) override { NotBuiltYet("radio-directory list"); }
    void PlayArtist(const QString &artist) override {
        // An unknown name and the all-artists item both end here: nothing plays, but the selection
        // in the list has already changed.
        if (!SelectArtistItem(artist))
            return;
        Form.LB_Artist1Clicked();
        WaitForEvents();
        // More than one row means there is a song below the header; row 1 is the first of them and
        // the one that starts.
        if (Form.SG_All && Form.SG_All->RowCount() > 1) {
            Form.SG_All->SetRow(1);
            WaitForEvents();
            Form.SG_AllClick();
            WaitForEvents();
            Form.SG_AllDblClick();
        }
    }
    void PlaySong(int song) override {
        Form.SB_StopClick();
        WaitForEvents();
        Form.Play(song);
    }
    void SelectArtist(const QString &artist) override {
        if (SelectArtistItem(artist))
            Form.LB_Artist1Click();
    }
    void SelectSong(const QString &title) override {
        TStringGrid *grid = Form.SG_All;
        if (!grid || grid->RowCount() < 2)
            return;
        // The comparison is exact, including case, and the first match wins when titles repeat.
        // Without a match the current row stays as it was.
        for (int row = 1; row < grid->RowCount(); ++row) {
            if (grid->Cells(3, row) == title) {
                grid->SetRow(row);
                WaitForEvents();
                return;
            }
        }
    }

private:
    void ShowRadio() {
        if (!Form.PageControl1 || !Form.Online().PageControl4)
            return;
        // The page is found by what it contains, not by a fixed index, so reordering the pages
        // does not break this.
        for (int i = 0; i < Form.PageControl1->count(); ++i)
            if (Form.PageControl1->widget(i)->isAncestorOf(Form.Online().PageControl4))
                Form.PageControl1->setCurrentIndex(i);
    }
    // Single selection, then the item with exactly that text; true when an artist other
    // than the all-artists item 0 ends up selected.
    bool SelectArtistItem(const QString &artist) {
        QListWidget *list = Form.LB_Artist1;
        if (!list)
            return false;
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        WaitForEvents();
        int found = -1;
        for (int i = 0; i < list->count() && found < 0; ++i)
            if (list->item(i)->text() == artist)
                found = i;
        if (found < 0)
            list->clearSelection();
        else
            list->setCurrentRow(found);
        WaitForEvents();
        // Item 0 is selected like any other match but still gives false, as does -1 for no match;
        // a match at item 3 gives true.
        return found > 0;
    }
    TForm1 &Form;
};

// Sends the actions to the window, or to a stand-in that a test put in.
class ActionsSwitch : public RemoteActions {
public:
    explicit ActionsSwitch(TForm1 &form) : Window(form) {}
    RemoteActions *Override = nullptr;
    // Chosen anew at each call, so a changed Override counts from the next action on, without
    // rebuilding the dispatcher that holds this object.
    RemoteActions &A() const { return Override ? *Override : Window; }
    bool IsFullscreen() const override { return A().IsFullscreen(); }
    void ToggleFullscreen() override { A().ToggleFullscreen(); }
    void Play() override { A().Play(); }
    void PlaySelected() override { A().PlaySelected(); }
    void Stop() override { A().Stop(); }
    void Next() override { A().Next(); }
    void Previous() override { A().Previous(); }
    void Reverse() override { A().Reverse(); }
    void Pauze() override { A().Pauze(); }
    void VolumeUp() override { A().VolumeUp(); }
    void VolumeDown() override { A().VolumeDown(); }
    void ShowRadioPage() override { A().ShowRadioPage(); }
    void PlayRadioStation(int n) override { A().PlayRadioStation(n); }
    void PlayRadioPreset(int n) override { A().PlayRadioPreset(n); }
    void PlayDirectoryRow(int n, const QString &c) override { A().PlayDirectoryRow(n, c); }
    void PlayArtist(const QString &a) override { A().PlayArtist(a); }
    void PlaySong(int n) override { A().PlaySong(n); }
    void SelectArtist(const QString &a) override { A().SelectArtist(a); }
    void SelectSong(const QString &t) override { A().SelectSong(t); }

private:
    // Mutable because A() is const, as IsFullscreen needs it to be, yet hands out a reference
    // through which actions can run.
    mutable Form1Actions Window;
};

// Everything of the remote control that outlives a listener: the connections (they stay
// when the listener stops) and the pending command. A child of the main window.
class RemoteControl : public QObject {
public:
    // Ties the parts into a loop: text received by Clients goes to Dispatcher, which reads State,
    // runs Actions and sends its replies back through Clients.
    explicit RemoteControl(TForm1 &form)
        : QObject(&form), State(form), Actions(form), Clients(this),
          Dispatcher(
              State, Actions, [this](const RemoteReply &reply) { Clients.SendToClient(reply, true); }, this) {
        Clients.OnReceived = [this](const QByteArray &text) { Dispatcher.TCPReceived(text); };
        Clients.OnAccepted = [] {
            DebugLog("Incoming Connected");
            ClientConnected = true;
        };
        // The lines are built when the push runs, so they show the player as it is at that moment.
        SetNowPlayingPusher([this] { Clients.SendToClient(BuildPlayPush(State), false); });
    }
    // The pusher captures this object, so it must be removed before the members it uses are
    // destroyed.
    ~RemoteControl() override { SetNowPlayingPusher(nullptr); }

    // The order of these members matters: Dispatcher is built last because it takes State and
    // Actions, and it is destroyed first, while they and Clients still exist.
    Form1Snapshot State;
    ActionsSwitch Actions;
    RemoteClients Clients;
    RemoteDispatcher Dispatcher;
};

// Becomes null by itself when the main window deletes its children, so the functions below never
// reach a deleted control.
QPointer<RemoteControl> Control;
// These values live outside the control so that they can be set before one exists; ControlOf
// copies the time-outs and the override into it.
QHostAddress ListenAddress = QHostAddress::Any;
quint16 ListenPort = TTCPListenDaemon::kPort;
int IdleTimeoutMs = RemoteClients::kIdleTimeoutMs;
int FirstCommandTimeoutMs = RemoteClients::kFirstCommandTimeoutMs;
int QuietGapMs = RemoteConnection::kQuietGapMs;
RemoteActions *ActionsOverride = nullptr;

// Creates the control on first use and returns the same one afterwards; form matters only at
// creation.
RemoteControl &ControlOf(TForm1 &form) {
    if (!Control)
        Control = new RemoteControl(form);
    Control->Clients.IdleTimeoutMs = IdleTimeoutMs;
    Control->Clients.FirstCommandTimeoutMs = FirstCommandTimeoutMs;
    Control->Clients.QuietGapMs = QuietGapMs;
    Control->Actions.Override = ActionsOverride;
    return *Control;
}

} // namespace

// Read by the next StartListener; a listener that is already running keeps its address and port.
void SetRemoteListenAddress(const QHostAddress &address, quint16 port) {
    ListenAddress = address;
    ListenPort = port;
}

// Asks the socket rather than ListenPort: with port 0 the system picks a free one, and this gives
// the real number.
quint16 RemoteListenPort() {
    return Form1 && Form1->ListenDaemon ? Form1->ListenDaemon->serverPort() : 0;
}

void SetRemoteIdleTimeout(int ms) {
    IdleTimeoutMs = ms;
    if (Control)
        Control->Clients.IdleTimeoutMs = ms;
}

void SetRemoteFirstCommandTimeout(int ms) {
    FirstCommandTimeoutMs = ms;
    if (Control)
        Control->Clients.FirstCommandTimeoutMs = ms;
}

void SetRemoteQuietGap(int ms) {
    QuietGapMs = ms;
    if (Control)
        Control->Clients.QuietGapMs = ms;
}

// The pointer is only stored, not owned: it must stay valid until it is replaced or reset to
// nullptr.
void SetRemoteActionsOverride(RemoteActions *actions) {
    ActionsOverride = actions;
    if (Control)
        Control->Actions.Override = actions;
}

// Can be above 0 after the listener has stopped, because the connections belong to the control.
int RemoteConnectionCount() {
    return Control ? Control->Clients.ConnectionCount() : 0;
}

void TForm1::StartListener() {
    // A second listener could not bind while the first runs; the first goes.
    StopListener();
    // The control must exist before the listener, which keeps a reference to its Clients and hands
    // each new connection to them.
    RemoteControl &control = ControlOf(*this);
    ListenDaemon = new TTCPListenDaemon(control.Clients, this);
    if (!ListenDaemon->Listen(ListenAddress, ListenPort))
        DebugLog("Remote control: could not listen on port " + QString::number(ListenPort));
}

// Deleting the listener closes its socket and frees the port at once. The pointer is cleared
// because ListenerRunning and RemoteListenPort test it, and so that a second stop does nothing.
void TForm1::StopListener() {
    delete ListenDaemon;
    ListenDaemon = nullptr;
}

bool TForm1::ListenerRunning() const {
    return ListenDaemon != nullptr;
}
