// Playing a radio station: opening its stream, the labels from the server's headers and
// stream titles, the station logo, and the heartbeat's reconnect after a lost connection.
#include "core/debuglog.h"
#include "core/download.h"
#include "core/corestate.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "online/radioplayer.h"
#include "online/radiostation.h"
#include "online/streamtitle.h"
#include "playback/playbackstate.h"
#include "playback/ui/formeq.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
// 2 MiB, used twice: as the cap on the download and as the largest file LoadLogo will open.
constexpr int64_t kMaxLogoBytes = int64_t(2) << 20;
// In megabytes, for the decoded image: a small compressed file can unpack into a very large
// picture.
constexpr int kMaxLogoAllocationMb = 64;

// A label that reports a left click (the web-site label opens the station's site).
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> Clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && Clicked)
            Clicked();
        QLabel::mouseReleaseEvent(event);
    }
};

// Takes an existing label, such as a ClickLabel, or makes one; parent is used only for a new
// label.
QLabel *NewPlainLabel(QWidget *parent, QLabel *label = nullptr) {
    if (!label)
        label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // server and station texts are never markup
    return label;
}

// The station logos live in a folder of this process only, named by the slot index, so
// neither another user nor a downloaded station number picks the file.
QString LogoFile(const QString &tempDir, int slot) {
    // Made on the first call with that call's tempDir and kept until the process ends; a different
    // tempDir later has no effect. If it could not be made, the empty result tells the caller to
    // go without a logo.
    static QTemporaryDir folder(tempDir + "/vyk-radio-XXXXXX");
    if (!folder.isValid())
        return {};
    return folder.filePath(QString::number(slot));
}

QPixmap LoadLogo(const QString &file) {
    if (QFileInfo(file).size() > kMaxLogoBytes)
        return {};
    QImageReader reader(file);
    // setAllocationLimit is a static function of QImageReader, so from here on the limit holds for
    // the whole process and not just for this reader.
    reader.setAllocationLimit(kMaxLogoAllocationMb);
    QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

// Gives the station slot of the grid's current row, or nothing for the title row, a row without a
// number, a number that is no slot, or a station without a stream address. IsStationSlot has to
// come before RadioStations is indexed.
std::optional<int> StationOfGridRow(const TStringGrid *grid) {
    const int row = grid->Row();
    if (row < 1 || row >= grid->RowCount())
        return std::nullopt;
    std::optional<int> n = grid->RowNumber(row);
    if (!n || !IsStationSlot(*n) || RadioStations[*n].StreamUrl.isEmpty())
        return std::nullopt;
    return n;
}
} // namespace

// Needs StringGridRadioAir and StringGridPresets to exist already, since their signals are
// connected at the end.
void TForm1::BuildRadioPlayControls(QWidget *radioPage) {
    auto *pane = new QWidget(radioPage);
    auto *layout = new QVBoxLayout(pane);
    LB_RadioNaam = NewPlainLabel(pane);
    auto *website = new ClickLabel(pane);
    website->Clicked = [this] { LB_RadioWebsiteClick(); };
    LB_RadioWebsite = NewPlainLabel(pane, website);
    LB_RadioWebsite->setCursor(Qt::PointingHandCursor);
    Label18 = NewPlainLabel(pane);
    LabelProgram = NewPlainLabel(pane);
    LabelBitrate = NewPlainLabel(pane);
    LB_CD = NewPlainLabel(pane);
    LB_Filename = NewPlainLabel(pane);
    for (QLabel *label :
         {LB_RadioNaam, LB_RadioWebsite, Label18, LabelProgram, LabelBitrate, LB_CD, LB_Filename})
        layout->addWidget(label);
    if (radioPage->layout())
        radioPage->layout()->addWidget(pane);
    // The plain square PlayRadioStation shows when a station's logo could not be loaded.
    Image15 = QPixmap(96, 96);
    Image15.fill(QColor(0x30, 0x30, 0x40));
    RadioReconnectTimer = new QTimer(this);
    // One shot for one attempt; RadioHeartbeat starts the timer again if the connection stays
    // lost.
    RadioReconnectTimer->setSingleShot(true);
    connect(RadioReconnectTimer, &QTimer::timeout, this, [this] {
        // Checked again when the delay is over, because meanwhile the user may have left the radio
        // or the connection may be back.
        if (PlayState.Stream == kStreamRadio && RadioConnectionLost)
            PlayRadioStation(CurrentStation, true);
    });
    connect(StringGridRadioAir, &QTableView::clicked, this, [this] { StringGridRadioAirClick(); });
    connect(StringGridRadioAir, &QTableView::doubleClicked, this, [this] { StringGridRadioAirDblClick(); });
    connect(StringGridPresets, &QTableView::clicked, this, [this] { StringGridPresetsClick(); });
    connect(StringGridPresets, &QTableView::doubleClicked, this, [this] { StringGridPresetsDblClick(); });
}

// A click only selects the row (the grid does that itself); playing takes a double click.
void TForm1::StringGridRadioAirClick() {}
void TForm1::StringGridPresetsClick() {}

void TForm1::StringGridRadioAirDblClick() {
    if (std::optional<int> n = StationOfGridRow(StringGridRadioAir))
        PlayRadio(*n);
}

void TForm1::StringGridPresetsDblClick() {
    if (std::optional<int> n = StationOfGridRow(StringGridPresets))
        PlayRadio(*n);
}

void TForm1::LB_RadioWebsiteClick() {
    // The scheme is added here, so the label's text is expected without one.
    if (!LB_RadioWebsite->text().isEmpty())
        BrowseTo("http://" + LB_RadioWebsite->text());
}

void TForm1::PlayRadio(int n) {
    PlayRadioStation(n, false);
}

// Lets go of the former channel, opens the station, fills the labels, starts the sound and fetches
// the logo last, all in one pass. A failed open leaves ChannelURL at 0, and the method still goes
// on to set the labels, timer and picture, so each channel call after the open tests for 0.
void TForm1::PlayRadioStation(int n, bool reconnect) {
    if (!IsStationSlot(n)) {
        DebugLog(QString(".PlayRadio(%1) refused: no such station").arg(n));
        return;
    }
    DebugLogAlways(QString(".PlayRadio(%1) started").arg(n));
    const TRadioStation &station = RadioStations[n];
    // The label doubles as the buffering notice, so its caption is saved here and put back on both
    // ways out below.
    const QString filenameCaption = LB_Filename->text();
    LB_Filename->setStyleSheet("background-color: rgb(255, 0, 0);");
    LB_Filename->setText("BUFFERING " + station.Name + " ...");
    // repaint draws the notice at once; setText alone would wait for the event loop, which is held
    // up while the stream opens.
    LB_Filename->repaint();

    if (reconnect) {
        // The dead channel goes without the stop questions: an unattended recording
        // must not wait on a box, and it keeps running into the same file.
        Audio::StreamFree(PlayState.ChannelURL);
        PlayState.ChannelURL = 0;
    } else {
        SB_StopClick();
        if (PlayState.IsPlaying) { // the user kept what plays
            LB_Filename->setStyleSheet({});
            LB_Filename->setText(filenameCaption);
            return;
        }
        // A channel still held after the stop is freed here, before the open below overwrites its
        // handle.
        if (PlayState.ChannelURL != 0) {
            Audio::StreamFree(PlayState.ChannelURL);
            PlayState.ChannelURL = 0;
        }
    }
    // Set only after the stop went through, so playback the user kept also keeps its station.
    // UpdateStreamTitle takes the title order from it, and the reconnect timer plays it again.
    CurrentStation = n;

    PlayState.ChannelURL = OpenRadioStream(station.StreamUrl);
    // Set even when the open gave 0: the heartbeat and the reconnect timer act only while this is
    // kStreamRadio, so a failed reconnect can be followed by another.
    PlayState.Stream = kStreamRadio;

    LabelBitrate->clear();
    LabelProgram->clear();
    LB_Titel->setText(Vertaal("Internet Radio"));
    LB_Artiest->setText("--");
    Label18->clear(); // the new channel's first title is shown and split again
    if (PlayState.ChannelURL != 0) {
        std::optional<std::vector<std::string>> headers =
            Audio::ChannelGetTags(PlayState.ChannelURL, Audio::TagType::Icy);
        // The HTTP headers are asked for only when there is no Icy list at all, not when that list
        // is empty.
        if (!headers)
            headers = Audio::ChannelGetTags(PlayState.ChannelURL, Audio::TagType::Http);
        if (headers) {
            const IcyLabels labels = IcyLabelsFromHeaders(*headers);
            LabelProgram->setText(labels.Program);
            LabelBitrate->setText(labels.Bitrate);
        }
    }
    // Comes after the labels were reset, so a title the stream already carries replaces "Internet
    // Radio" and "--" right away.
    UpdateStreamTitle();
    if (PlayState.ChannelURL != 0 && FormEQ)
        FormEQ->CheckAllFX(PlayState.ChannelURL); // the station plays through the equalizer and effects too

    // The flag is cleared only when the channel starts and also reports Playing. Otherwise it
    // keeps its value, so a lost connection still counts as lost at the next heartbeat.
    if (PlayState.ChannelURL != 0 && Audio::ChannelPlay(PlayState.ChannelURL, false) &&
        Audio::ChannelIsActive(PlayState.ChannelURL) == Audio::ActiveState::Playing)
        RadioConnectionLost = false;

    LB_Filename->setStyleSheet({});
    LB_Filename->setText(filenameCaption);
    LB_CD->setText(station.Name + " (" + station.Country + ")");
    // Started only when idle, so a running heartbeat keeps its interval and its rhythm.
    if (Timer1 && !Timer1->isActive())
        Timer1->start(HeartbeatIntervalMs(Settings ? Settings->TimerResponse : 0));
    // The logo replaces the song's cover.
    QPixmap logo;
    const QString logoFile = LogoFile(Core.TempDir, n);
    DownloadOptions options;
    options.MaxBytes = kMaxLogoBytes;
    // The sound has started by now, so a slow logo server does not delay it. The tests run from
    // left to right, and the first to fail leaves logo null, which shows Image15. The file is
    // named by slot, so playing a station again reuses its name.
    if (!logoFile.isEmpty() && IsPlayableStreamUrl(station.Logo) &&
        ::DownloadFile(station.Logo, logoFile, options) && QFile::exists(logoFile))
        logo = LoadLogo(logoFile);
    emit Covers.StationPictureShown(logo.isNull() ? Image15 : logo);

    LB_RadioWebsite->setText(station.Website);
    LB_RadioNaam->setText(station.Name);
    if (MI_RecordFromRadio)
        MI_RecordFromRadio->setEnabled(true);

    // Skipped while the connection counts as lost. Both addresses are masked, as they may carry
    // user-info or keys.
    if (!RadioConnectionLost) {
        DebugLogAlways("Name=" + station.Name);
        DebugLogAlways("Land=" + station.Country);
        DebugLogAlways("Link=" + MaskedUrlForLog(station.StreamUrl));
        DebugLogAlways("Genre=" + station.Genre);
        DebugLogAlways("Website=" + station.Website);
        DebugLogAlways("Logo=" + MaskedUrlForLog(station.Logo));
    }
}

// Runs at a station's start and on each heartbeat. Label18 holds the last title taken over and
// serves as the memory for the comparison, so a repeated title changes no label and does not raise
// RadioLyricsReloads.
void TForm1::UpdateStreamTitle() {
    if (PlayState.ChannelURL == 0)
        return;
    std::optional<std::vector<std::string>> meta = Audio::ChannelGetTags(PlayState.ChannelURL, Audio::TagType::Meta);
    if (!meta || meta->empty())
        return;
    const std::string &text = meta->front();
    std::optional<QString> title =
        StreamTitleFromMeta(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    if (!title || !IsNewStreamTitle(*title, Label18->text()))
        return;
    Label18->setText(*title);
    // The slot is checked before it is used as an index; without a valid station '0' applies,
    // which puts the artist first.
    const QChar order =
        IsStationSlot(CurrentStation) ? RadioStations[CurrentStation].TitleOrder : QChar(u'0');
    // A title that cannot be split appears in Label18 alone, and the artist and title labels keep
    // their text.
    if (std::optional<ArtistAndTitle> split = SplitStreamTitle(*title, order)) {
        LB_Artiest->setText(split->Artist);
        LB_Titel->setText(split->Title);
        ++RadioLyricsReloads; // the lyrics search for the new song starts here once built
    }
}

void TForm1::RadioHeartbeat() {
    // exchange reads and clears the flag in one step, so a loss is logged once and not on each
    // beat. It stands before the stream test, so the loss is logged even if the radio has been
    // left since.
    if (RadioConnectionLostUnlogged.exchange(false))
        DebugLog("RADIOSTREAM: Connection lost");
    if (PlayState.Stream != kStreamRadio)
        return;
    UpdateStreamTitle();
    // The timer's state is passed in because starting a running QTimer begins its delay anew, and
    // doing so on each beat could put the reconnect off again and again.
    if (RadioReconnectDue(PlayState.Stream, RadioConnectionLost, RadioReconnectTimer->isActive()))
        RadioReconnectTimer->start(kRadioReconnectDelayMs);
}
