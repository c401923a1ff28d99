// Playing a radio station: opening its stream, the labels from the server's headers and
// stream titles, the station logo, and the heartbeat's reconnect after a lost connection.
#include "core/debuglog.h"
#include "core/download.h"
#include "core/webfetch.h"
#include "core/folders.h"
#include "core/settings.h"
#include "playback/playbackstate.h"
#include "online/radioplayer.h"
#include "online/radiostate.h"
#include "online/radiostation.h"
#include "online/streamconnect.h"
#include "online/streamtitle.h"
#include "playback/playstate.h"
#include "online/ui/onlinewindow.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>

namespace {
constexpr int64_t kMaxLogoBytes = int64_t(2) << 20;
constexpr int kMaxLogoAllocationMb = 64;

// The station logos live in a folder of this process only, named by the slot index, so
// neither another user nor a downloaded station number picks the file.
QString LogoFile(const QString &tempDir, int slot) {
    static QTemporaryDir folder(tempDir + "/vyk-radio-XXXXXX");
    if (!folder.isValid())
        return {};
    return folder.filePath(QString::number(slot));
}

QPixmap LoadLogo(const QString &file) {
    if (QFileInfo(file).size() > kMaxLogoBytes)
        return {};
    QImageReader reader(file);
    reader.setAllocationLimit(kMaxLogoAllocationMb);
    QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

std::optional<int> StationOfGridRow(const RadioState &radio, const TStringGrid *grid) {
    const int row = grid->Row();
    if (row < 1 || row >= grid->RowCount())
        return std::nullopt;
    std::optional<int> n = grid->RowNumber(row);
    if (!n || !IsStationSlot(*n) || radio.RadioStations[*n].StreamUrl.isEmpty())
        return std::nullopt;
    return n;
}
} // namespace

// A click only selects the row (the grid does that itself); playing takes a double click.
void OnlineWindow::StringGridRadioAirClick() {
    HidePanelVolume();
}
void OnlineWindow::StringGridPresetsClick() {
    HidePanelVolume();
}

void OnlineWindow::StringGridRadioAirDblClick() {
    if (std::optional<int> n = StationOfGridRow(Radio, StringGridRadioAir))
        PlayRadio(*n);
}

void OnlineWindow::StringGridPresetsDblClick() {
    if (std::optional<int> n = StationOfGridRow(Radio, StringGridPresets))
        PlayRadio(*n);
}

void OnlineWindow::LB_RadioWebsiteClick() {
    if (!LB_RadioWebsite->text().isEmpty())
        Browse("http://" + LB_RadioWebsite->text());
}

void OnlineWindow::PlayRadio(int n) {
    PlayRadioStation(n, false);
}

void OnlineWindow::PlayRadioStation(int n, bool reconnect, std::function<void()> afterConnect) {
    if (!IsStationSlot(n)) {
        DebugLog(QString(".PlayRadio(%1) refused: no such station").arg(n));
        return;
    }
    DebugLogAlways(QString(".PlayRadio(%1) started").arg(n));
    const PlayRoutineMark mark(PlayRoutines);
    StreamConnects->Cancel(); // a newer start supersedes the one still connecting
    const TRadioStation &station = Radio.RadioStations[n];
    // A new station's line starts clean: what it said of the song, station, recording or
    // episode before is not this station's. A reconnect keeps what the line said.
    const QString before = LB_Filename->text();
    BufferingCaption = reconnect ? before : QString();
    ShowBuffering(station.Name);
    if (!FreeOldChannel(reconnect)) { // the user kept what plays, and what its line said
        BufferingCaption = before;
        EndBuffering();
        return;
    }
    Radio.CurrentStation = n;
    if (!reconnect)
        ForgetLyrics(); // the song before's lyrics are not the station's: its first title brings its own
    const std::string url = IsPlayableStreamUrl(station.StreamUrl) ? station.StreamUrl.toStdString() : std::string();
    Audio::SetConfig(Audio::ConfigOption::NetReadTimeout, kRadioReadTimeoutMs);
    StreamConnects->Start(
        [hook = Radio.RadioDownloadHook, url](const Audio::ConnectCancel &cancel) {
            return url.empty() ? Audio::Handle(0) : OpenRadioStreamOnWorker(hook, url, cancel);
        },
        [this, n, reconnect, afterConnect](Audio::Handle stream) {
            StationConnected(n, reconnect, stream);
            if (afterConnect)
                afterConnect();
        },
        [this] { EndBuffering(); });
}

bool OnlineWindow::StreamConnectRunning() const {
    return StreamConnects->Pending();
}

bool OnlineWindow::PlayRoutineRunning() const {
    return PlayRoutines > 0 || StreamConnects->Pending();
}

// The rest of the start once the stream's connect has ended.
void OnlineWindow::StationConnected(int n, bool reconnect, Audio::Handle stream) {
    const PlayRoutineMark mark(PlayRoutines);
    const TRadioStation &station = Radio.RadioStations[n];
    WatchRadioConnection(Radio, stream);
    Playback.ChannelURL = stream;
    Playback.Stream = kStreamRadio;
    ShowServerLabels();
    UpdateStreamTitle();
    StartStationChannel();
    EndBuffering();
    StationCaption = station.Name + " (" + station.Country + ")";
    if (Ports.ShowAlbumLine)
        Ports.ShowAlbumLine(StationCaption);
    if (Ports.ShowStreamTempo)
        Ports.ShowStreamTempo();
    if (Ports.StartHeartbeat)
        Ports.StartHeartbeat();
    ShowStationLogo(n);
    ShowStationLabels(n);
    UpdateMediaMode();
    if (stream == 0 && !reconnect)
        LB_Filename->setText(Vertaal("Could not play") + ": " + station.Name);
    if (!reconnect) {
        StopArtistInfo();
        if (!Ports.ShownCaptions || Ports.ShownCaptions().Artist == "--")
            MemoArtiest->clear(); // the stream sent no artist of its own
    }
    if (!Radio.RadioConnectionLost)
        LogStation(n);
    // A reconnect goes on with the station that was started, so it is not told again.
    if (Playback.ChannelURL != 0 && !reconnect) {
        StationPlaying = true;
        emit Radio.RadioStarted(n);
    }
}

void OnlineWindow::EndBuffering() {
    LB_Filename->setStyleSheet({});
    LB_Filename->setText(BufferingCaption);
}

void OnlineWindow::ShowBuffering(const QString &stationName) {
    LB_Filename->setStyleSheet("background-color: rgb(255, 0, 0);");
    LB_Filename->setText("BUFFERING " + stationName + " ...");
    LB_Filename->repaint();
}

bool OnlineWindow::FreeOldChannel(bool reconnect) {
    if (reconnect) {
        // The dead channel goes without the stop questions: an unattended recording
        // must not wait on a box, and it keeps running into the same file.
        Audio::StreamFree(Playback.ChannelURL);
        Playback.ChannelURL = 0;
        return true;
    }
    if (Ports.StopPlayback && !Ports.StopPlayback())
        return false;
    if (Playback.ChannelURL != 0) {
        Audio::StreamFree(Playback.ChannelURL);
        Playback.ChannelURL = 0;
    }
    return true;
}

// The server's station name and bit rate from its answer headers; the captions wait for
// the stream's first title.
void OnlineWindow::ShowServerLabels() {
    LabelBitrate->clear();
    LabelProgram->clear();
    if (Ports.ShowCaption)
        Ports.ShowCaption("--", Vertaal("Internet Radio"));
    Label18->clear(); // the new channel's first title is shown and split again
    if (Playback.ChannelURL == 0)
        return;
    std::optional<std::vector<std::string>> headers = Audio::ChannelGetTags(Playback.ChannelURL, Audio::TagType::Icy);
    if (!headers)
        headers = Audio::ChannelGetTags(Playback.ChannelURL, Audio::TagType::Http);
    if (headers) {
        const IcyLabels labels = IcyLabelsFromHeaders(*headers);
        LabelProgram->setText(labels.Program);
        LabelBitrate->setText(labels.Bitrate);
    }
}

void OnlineWindow::StartStationChannel() {
    if (Playback.ChannelURL == 0)
        return;
    if (Ports.ApplyEffects)
        Ports.ApplyEffects(Playback.ChannelURL); // the station plays through the equalizer and effects too
    if (Audio::ChannelPlay(Playback.ChannelURL, false) && Audio::ChannelIsActive(Playback.ChannelURL) == Audio::ActiveState::Playing)
        Radio.RadioConnectionLost = false;
}

// The logo replaces the song's cover (the neighbour makes the next song load its own again).
// It is fetched from the event loop: the default picture shows until it is in, and the
// next station's logo replaces a waiting one.
void OnlineWindow::ShowStationLogo(int n) {
    const TRadioStation &station = Radio.RadioStations[n];
    const QString logoFile = LogoFile(TempDir, n);
    if (LogoFetch) {
        LogoFetch->Cancel();
        LogoFetch.release()->deleteLater();
    }
    if (logoFile.isEmpty() || !IsPlayableStreamUrl(station.Logo)) {
        LogoArrived(false, logoFile);
        return;
    }
    if (Ports.ShowStationPicture)
        Ports.ShowStationPicture(Image15);
    LogoFetch = std::make_unique<WebFetch>(station.Logo, logoFile, WebFetch::Judge::Usable, kMaxLogoBytes);
    connect(LogoFetch.get(), &WebFetch::Finished, this, [this, logoFile](bool ok) { LogoArrived(ok, logoFile); });
}

void OnlineWindow::LogoArrived(bool ok, const QString &logoFile) {
    if (LogoFetch)
        LogoFetch.release()->deleteLater(); // the sender
    QPixmap logo;
    if (ok && QFile::exists(logoFile))
        logo = LoadLogo(logoFile);
    if (Ports.ShowStationPicture)
        Ports.ShowStationPicture(logo.isNull() ? Image15 : logo);
    emit StationLogoShown();
}

void OnlineWindow::ShowStationLabels(int n) {
    const TRadioStation &station = Radio.RadioStations[n];
    LB_RadioWebsite->setText(station.Website);
    LB_RadioNaam->setText(station.Name);
    MI_RecordFromRadio->setEnabled(true);
    SB_RadioRecord->setEnabled(true);
}

void OnlineWindow::LogStation(int n) const {
    const TRadioStation &station = Radio.RadioStations[n];
    DebugLogAlways("Name=" + station.Name);
    DebugLogAlways("Land=" + station.Country);
    DebugLogAlways("Link=" + MaskedUrlForLog(station.StreamUrl));
    DebugLogAlways("Genre=" + station.Genre);
    DebugLogAlways("Website=" + station.Website);
    DebugLogAlways("Logo=" + MaskedUrlForLog(station.Logo));
}

void OnlineWindow::UpdateStreamTitle() {
    if (Playback.ChannelURL == 0)
        return;
    std::optional<std::vector<std::string>> meta = Audio::ChannelGetTags(Playback.ChannelURL, Audio::TagType::Meta);
    if (!meta || meta->empty())
        return;
    const std::string &text = meta->front();
    std::optional<QString> title =
        StreamTitleFromMeta(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (!title || !IsNewStreamTitle(*title, Label18->text()))
        return;
    Label18->setText(*title);
    UpdateMediaMode();
    const QChar order =
        IsStationSlot(Radio.CurrentStation) ? Radio.RadioStations[Radio.CurrentStation].TitleOrder : QChar(u'0');
    if (std::optional<ArtistAndTitle> split = SplitStreamTitle(*title, order)) {
        if (Ports.ShowCaption)
            Ports.ShowCaption(split->Artist, split->Title);
        ++RadioLyricsReloads;
        ReloadLyrics(split->Artist, split->Title);
    }
}

// The playback's stop ends the station too; the radio's listeners hear it once.
void OnlineWindow::PlaybackStopped() {
    StreamConnects->Cancel(); // the stop ends a connect that still waits, too
    if (!StationPlaying)
        return;
    StationPlaying = false;
    emit Radio.RadioStopped();
}

void OnlineWindow::RadioHeartbeat() {
    if (Radio.RadioConnectionLostUnlogged.exchange(false))
        DebugLog("RADIOSTREAM: Connection lost");
    LogRecorderFailures();
    if (Playback.Stream != kStreamRadio)
        return;
    UpdateStreamTitle();
    if (RadioReconnectDue(Playback.Stream, Radio.RadioConnectionLost,
                          RadioReconnectTimer->isActive() || StreamConnects->Pending())) {
        const int station = std::clamp<int>(Radio.CurrentStation, 0, kLastStationSlot);
        DebugLog("RadioStream: Trying to reconnet to " + Radio.RadioStations[size_t(station)].Name + " ...");
        RadioReconnectTimer->start(kRadioReconnectDelayMs);
    }
}

bool OnlineWindow::PlayWebStream(const QString &url, int stream, const QString &what, const QString &artist,
                                 const QString &title, std::function<void()> afterStart,
                                 std::function<void()> dropped) {
    const PlayRoutineMark mark(PlayRoutines);
    StreamConnects->Cancel(); // a newer start supersedes the one still connecting
    if (Ports.StopPlayback && !Ports.StopPlayback())
        return false;
    if (Playback.ChannelURL != 0) {
        Audio::StreamFree(Playback.ChannelURL);
        Playback.ChannelURL = 0;
    }
    SB_RadioRecord->setEnabled(false);
    StopArtistInfo();
    ForgetLyrics();
    // Only web addresses are streamed: a feed or catalogue must not make the player open local files.
    const std::string address = IsPlayableStreamUrl(url) ? url.toStdString() : std::string();
    StreamConnects->Start(
        [address](const Audio::ConnectCancel &cancel) {
            return address.empty() ? Audio::Handle(0)
                                   : Audio::StreamCreateURLCancellable(address, 0, 0, {}, cancel);
        },
        [=, this](Audio::Handle channel) {
            WebStreamConnected(channel, url, stream, what, artist, title);
            if (afterStart)
                afterStart();
        },
        std::move(dropped));
    return true;
}

void OnlineWindow::WebStreamConnected(Audio::Handle channel, const QString &url, int kind, const QString &what,
                                      const QString &artist, const QString &title) {
    const PlayRoutineMark mark(PlayRoutines);
    Playback.ChannelURL = channel;
    Playback.Stream = static_cast<uint8_t>(kind);
    // The bar runs over an estimate of the decoded bytes, from the length the server gave.
    const int64_t fileLength =
        Playback.ChannelURL != 0 ? Audio::StreamGetFilePosition(Playback.ChannelURL, Audio::FilePos::End) : 0;
    Playback.SongLength = WebStreamBarMaximum(Playback.Stream, url, fileLength);
    Playback.SongSeconds = 0;
    Playback.SongPosition = 0;
    Playback.WebStreamStep = std::max<int64_t>(0, fileLength) / 100;
    if (Playback.ChannelURL == 0) {
        // No heartbeat for nothing that plays: its end rule would start the next row, and
        // with dead addresses on every row that would go round and round.
        // The page that started it tells the user; the radio page's line is the stations'.
        DebugLog(what + " did not start: " + url);
        if (Ports.ShowCaption)
            Ports.ShowCaption(artist, title);
        UpdateMediaMode();
        if (Ports.ShowStreamTempo)
            Ports.ShowStreamTempo();
        return;
    }
    if (Ports.ApplyEffects)
        Ports.ApplyEffects(Playback.ChannelURL);
    Audio::ChannelPlay(Playback.ChannelURL, false);
    if (Ports.StartHeartbeat)
        Ports.StartHeartbeat();
    if (Ports.ShowCaption)
        Ports.ShowCaption(artist, title);
    if (Ports.ShowAlbumLine)
        Ports.ShowAlbumLine({});
    UpdateMediaMode();
    if (Ports.ShowStreamTempo)
        Ports.ShowStreamTempo();
}

void OnlineWindow::HidePanelVolume() const {
    if (Ports.HidePanelVolume)
        Ports.HidePanelVolume();
}

void OnlineWindow::UpdateMediaMode() const {
    if (Ports.UpdateMediaMode)
        Ports.UpdateMediaMode();
}
