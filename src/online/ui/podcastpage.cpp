/*
 * Builds the podcast page and handles its input: one grid lists podcasts, the other the episodes
 * of the feed read last. Choosing a podcast fetches its feed into a temporary file, which is
 * parsed into Feed and shown as episode rows. Choosing an episode copies its data into Podcast,
 * and the labels, the player and the download then read from there. Row 0 of both grids is the
 * title row, so episode row n belongs to feed item n - 1, and Feed and the episode grid have to
 * change together. Feed, picture and directory each have their own fetch, dropped before the next
 * one starts.
 */
#include "online/ui/podcastpage.h"
#include "core/ui/named.h"

#include "core/debuglog.h"
#include "core/download.h"
#include "core/ui/showmessage.h"
#include "core/webfetch.h"
#include "core/safefile.h"
#include "core/settings.h"
#include "core/textlines.h"
#include "core/ui/stringgrid.h"
#include "online/podcastlist.h"
#include "online/radiofileio.h"
#include "online/radioplayer.h"
#include "online/radiostate.h"
#include "online/ui/clicklabel.h"
#include "online/ui/formnieuwepodcast.h"
#include "online/ui/onlinewindow.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/playstate.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPointer>
#include <QSplitter>
#include <QVBoxLayout>

namespace {
// 4 << 20 is 4194304 bytes. This caps the picture as downloaded; the memory for decoding it has
// its own limit in PictureFetched.
constexpr int64_t kMaxPictureBytes = int64_t(4) << 20;

// A running fetch that is replaced or ended: cancelled at once, deleted from the event
// loop (it may be the one whose signal is being handled).
void Drop(std::unique_ptr<WebFetch> &fetch) {
    // Callers drop without checking first, so an empty pointer has to be accepted.
    if (!fetch)
        return;
    fetch->Cancel();
    // release() leaves the pointer empty, so the object is not deleted a second time and the
    // caller can store a new fetch at once.
    fetch.release()->deleteLater();
}

// A file that cannot be opened gives an empty list, just as an empty file does. It is closed
// before the removal because Windows does not remove an open file.
QStringList ReadLinesAndRemove(const QString &path) {
    QFile file(path);
    const QStringList lines = file.open(QIODevice::ReadOnly) ? SplitTextLines(file.readAll()) : QStringList();
    file.close();
    QFile::remove(path);
    return lines;
}

// A label passed in is set up and returned, and parent is then not used; this gives the clickable
// labels the same settings as the plain ones.
QLabel *NewWrappingPlainLabel(QWidget *parent, QLabel *label = nullptr) {
    if (!label)
        label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // feed texts are never markup
    label->setWordWrap(true);
    return label;
}
} // namespace

// The player steps through the episodes as through any list of the window.
class PodcastPage::Episodes : public SourceListPort {
public:
    explicit Episodes(PodcastPage &page) : Page(page) {}
    // Counts the title row too: three episodes give 4, and the rows that can be played are 1 to 3.
    int RowCount() const override { return Page.StringGrid1->RowCount(); }
    int CurrentRow() const override { return Page.StringGrid1->Row(); }
    void SetCurrentRow(int row) override { Page.StringGrid1->SetRow(row); }
    // Takes the same path as a double click by the user, so a step by the player also refreshes
    // the labels, the summary and the picture.
    void DblClick() override { Page.StringGrid1DblClick(); }

private:
    PodcastPage &Page;
};

// The layout has to exist before BuildButtons and BuildLabels run, as both append to
// page->layout(); the order of the calls puts the buttons on top, the grids in the middle and the
// labels below. The page object is a child of the window, while its widgets belong to frame.
PodcastPage::PodcastPage(OnlineWindow &online, QWidget *frame) : QObject(&online), Online(online) {
    Page = Named("Page", new QWidget(frame));
    auto *layout = new QVBoxLayout(Page);
    BuildButtons(Page);
    auto *splitter = new QSplitter(Qt::Vertical, Page);
    SG_Podcast = Named("SG_Podcast", new TStringGrid(2, splitter));
    SG_Podcast->SetCells(0, 0, "Podcast Name");
    SG_Podcast->SetCells(1, 0, "Podcast URL");
    StringGrid1 = Named("StringGrid1", new TStringGrid(2, splitter));
    StringGrid1->SetCells(0, 0, "Date");
    StringGrid1->SetCells(1, 0, "Title");
    layout->addWidget(splitter, 1);
    BuildLabels(Page);
    EpisodeRows = std::make_unique<Episodes>(*this);
    connect(SG_Podcast, &QTableView::clicked, this, [this] { SG_PodcastClick(); });
    connect(SG_Podcast, &QTableView::doubleClicked, this, [this] { SG_PodcastDblClick(); });
    connect(StringGrid1, &QTableView::clicked, this, [this] { StringGrid1Click(); });
    connect(StringGrid1, &QTableView::doubleClicked, this, [this] { StringGrid1DblClick(); });
}

PodcastPage::~PodcastPage() = default; // a running fetch goes with its partial file

void PodcastPage::BuildButtons(QWidget *page) {
    auto *row = new QHBoxLayout;
    // Each entry names the member that receives the button, so the loop can create and store them
    // all. The connections below use those members and therefore have to come after the loop.
    const struct {
        QToolButton *PodcastPage::*Member;
        const char *Caption, *Name;
    } buttons[] = {{&PodcastPage::SpeedButton14, "Add", "SpeedButton14"},
                   {&PodcastPage::SpeedButton26, "Delete", "SpeedButton26"},
                   {&PodcastPage::SB_PodcastUp, "Up", "SB_PodcastUp"},
                   {&PodcastPage::SB_PodcastDown, "Down", "SB_PodcastDown"},
                   {&PodcastPage::SB_PodcastSave, "Save", "SB_PodcastSave"},
                   {&PodcastPage::SpeedButton27, "Download Podcast", "SpeedButton27"}};
    for (const auto &entry : buttons) {
        auto *button = Named(entry.Name, new QToolButton(page));
        button->setText(entry.Caption);
        this->*entry.Member = button;
        row->addWidget(button);
    }
    BitBtn1 = Named("BitBtn1", new QPushButton("Search for podcasts", page));
    row->addWidget(BitBtn1);
    row->addStretch(1);
    // The cast relies on the constructor having given the page a QVBoxLayout; another kind of
    // layout there would make it invalid.
    static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    connect(SpeedButton14, &QToolButton::clicked, this, &PodcastPage::SpeedButton14Click);
    connect(SpeedButton26, &QToolButton::clicked, this, &PodcastPage::SpeedButton26Click);
    connect(SB_PodcastUp, &QToolButton::clicked, this, &PodcastPage::SB_PodcastUpClick);
    connect(SB_PodcastDown, &QToolButton::clicked, this, &PodcastPage::SB_PodcastDownClick);
    connect(SB_PodcastSave, &QToolButton::clicked, this, &PodcastPage::SB_PodcastSaveClick);
    connect(SpeedButton27, &QToolButton::clicked, this, &PodcastPage::SpeedButton27Click);
    connect(BitBtn1, &QPushButton::clicked, this, &PodcastPage::BitBtn1Click);
}

void PodcastPage::BuildLabels(QWidget *page) {
    auto *details = new QGridLayout;
    auto *link = new ClickLabel(page);
    link->Clicked = [this] { Label20Click(); };
    link->setCursor(Qt::PointingHandCursor);
    auto *enclosure = new ClickLabel(page);
    // Does the same as the download button: it works on the selected episode row, not on the
    // address the label shows.
    enclosure->Clicked = [this] { SpeedButton27Click(); };
    enclosure->setCursor(Qt::PointingHandCursor);
    Label19 = Named("Label19", NewWrappingPlainLabel(page));
    Label20 = Named("Label20", NewWrappingPlainLabel(page, link));
    Label21 = Named("Label21", NewWrappingPlainLabel(page));
    Label22 = Named("Label22", NewWrappingPlainLabel(page));
    Label23 = Named("Label23", NewWrappingPlainLabel(page));
    Label24 = Named("Label24", NewWrappingPlainLabel(page, enclosure));
    int row = 0;
    PodcastStatus = Named("PodcastStatus", NewWrappingPlainLabel(page));
    // This list sets the order on screen, which is not the order of the numbers: Label23 stands
    // above Label22.
    for (QLabel *label : {Label19, Label20, Label21, Label23, Label22, Label24, PodcastStatus})
        details->addWidget(label, row++, 0);
    static_cast<QVBoxLayout *>(page->layout())->addLayout(details);
}

// Without a translator the text is shown as it is.
QString PodcastPage::Vertaal(const QString &text) const {
    return Online.Ports.Translate ? Online.Ports.Translate(text) : text;
}

// Every feed fetch writes to this one path, so a running one has to be dropped before another
// starts.
QString PodcastPage::FeedFile() const {
    return Online.TempDir + "/podcast.tmp";
}

void PodcastPage::ShowStatus(const QString &text) {
    PodcastStatus->setText(text);
}

// Takes a grid row and checks it against Feed itself: row 3 looks at Items.at(2). Row 0, a row
// past the last item and an item without an enclosure address all give false.
bool PodcastPage::ChosenEpisodePlayable(int row) const {
    return row >= 1 && row <= Feed.Items.size() && !Feed.Items.at(row - 1).EnclosureUrl.isEmpty();
}

SourceListPort *PodcastPage::EpisodeList() {
    return EpisodeRows.get();
}

// The first caption comes from the label, which ShowEpisodeDetails fills, and the others from
// Podcast, which a click on a podcast clears. They can therefore differ until an episode is chosen
// again.
std::array<QString, 3> PodcastPage::Captions() const {
    return {Label19->text(), Podcast.ItemTitle, Podcast.Subtitle};
}

// Clears the texts of the chosen episode even if no valid row is selected. Feed and the episode
// rows stay untouched until FeedFetched has a readable replacement, so the old episodes can still
// be chosen meanwhile.
void PodcastPage::SG_PodcastClick() {
    Online.HidePanelVolume();
    Podcast.ImageUrl.clear();
    Podcast.Title.clear();
    Podcast.Copyright.clear();
    Podcast.Subtitle.clear();
    Podcast.Description.clear();
    Podcast.ItemTitle.clear();
    Podcast.ItemDescription.clear();
    Podcast.Summary.clear();
    const int row = SG_Podcast->Row();
    if (row < 1 || row >= SG_Podcast->RowCount())
        return;
    // Dropped before the new fetch is made, not by the assignment, because both use the same file.
    // After two quick clicks only the second podcast's feed is reported.
    Drop(FeedFetch);
    FeedFetch = std::make_unique<WebFetch>(SG_Podcast->Cells(1, row), FeedFile(), WebFetch::Judge::Status,
                                           kTextDownloadBytes);
    StringGrid1->setCursor(Qt::BusyCursor); // the episodes shown are waiting for the new feed
    connect(FeedFetch.get(), &WebFetch::Finished, this, &PodcastPage::FeedFetched);
}

void PodcastPage::FeedFetched(bool ok) {
    // Has to be asked before Drop, which empties FeedFetch.
    const bool tooBig = FeedFetch && FeedFetch->CapBroken();
    Drop(FeedFetch);
    StringGrid1->unsetCursor();
    if (!ok) {
        QFile::remove(FeedFile());
        if (tooBig)
            ShowMessage(Vertaal("The podcast feed is larger than allowed"));
        emit FeedShown();
        return; // the episodes listed stay as they were
    }
    QFile file(FeedFile());
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    QFile::remove(FeedFile());
    // Parsed into a local first, so that an unreadable answer cannot overwrite the feed the listed
    // rows refer to.
    PodcastFeed feed = ReadPodcastFeed(bytes);
    if (!feed.Readable) {
        // The episodes listed stay, and with them the feed they were read from.
        DebugLog("Podcast feed not read: " + feed.Error);
        ShowStatus(Vertaal("The podcast feed cannot be read"));
        ShowMessage(Vertaal("The podcast feed cannot be read"));
        emit FeedShown();
        return;
    }
    Feed = std::move(feed);
    // Only the title row is left. GetPodCast returns without touching the grid when there are no
    // episodes, so the old rows have to go here.
    StringGrid1->SetRowCount(1); // the episodes of the feed before are not this feed's
    ShowStatus({});
    if (!Feed.HasChannel)
        ShowMessage(Vertaal("The podcast feed holds no channel"));
    else
        GetPodCast(-1);
    // Also emitted on the failure paths above: it tells that the handling of the feed has ended,
    // not that it succeeded.
    emit FeedShown();
}

// With -1 the episode rows are asked for and the grid is filled; with a grid row, counted from 1,
// only Podcast is filled for that episode and the grid stays as it is.
void PodcastPage::GetPodCast(int item) {
    QVector<PodcastEpisodeRow> rows;
    ::GetPodCast(Feed, item, Podcast, item == -1 ? &rows : nullptr);
    if (item != -1 || rows.isEmpty())
        return;
    // One more than the episodes, for the title row: five episodes make six rows, and rows.at(0)
    // lands in row 1.
    StringGrid1->SetRowCount(int(rows.size()) + 1);
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const PodcastEpisodeRow &episode = rows.at(k);
        StringGrid1->SetCells(0, int(k) + 1, episode.Date);
        StringGrid1->SetCells(1, int(k) + 1,
                              episode.Playable ? episode.Title : episode.Title + " (" + Vertaal("not playable") + ")");
    }
    StringGrid1->resizeColumnsToContents();
}

void PodcastPage::SG_PodcastDblClick() {
    // Lets events already queued, such as a feed that has just arrived, be handled before the rows
    // are counted. It does not wait for a fetch that is still running.
    QApplication::processEvents();
    if (StringGrid1->RowCount() > 1)
        StringGrid1DblClick();
}

void PodcastPage::StringGrid1Click() {
    Online.HidePanelVolume();
}

void PodcastPage::StringGrid1DblClick() {
    const int row = StringGrid1->Row();
    if (row < 1 || row >= StringGrid1->RowCount())
        return;
    StringGrid1->setCursor(Qt::WaitCursor);
    // Lets the wait cursor appear before the work below begins.
    QApplication::processEvents();
    // Fills Podcast for this row; the labels, the messages and the address to play below all
    // depend on it.
    GetPodCast(row);
    ShowEpisodeDetails();
    if (!ChosenEpisodePlayable(row)) {
        // What plays goes on: this episode has nothing to play instead.
        StringGrid1->unsetCursor();
        ShowStatus(Vertaal("Not playable") + ": " + Podcast.ItemTitle + " " + Vertaal("has no audio file"));
        return;
    }
    ShowStatus({});
    if (Online.MemoLyrics)
        Online.MemoLyrics->clear();
    // The summary and the picture follow the episode's start; the wait cursor stays while
    // its stream connects.
    const QPointer<PodcastPage> page(this);
    const auto afterStart = [page] {
        if (!page)
            return;
        // A channel of 0 here means that no stream was opened. The summary and the picture are
        // still shown in that case.
        if (page->Online.PlaybackStateRef().ChannelURL == 0)
            page->ShowStatus(page->Vertaal("Could not play") + ": " + page->Podcast.ItemTitle);
        if (page->Online.MemoLyrics)
            page->Online.MemoLyrics->setPlainText("\n" + page->Podcast.Summary);
        page->ShowChannelPicture();
        page->StringGrid1->unsetCursor();
    };
    // When PlayPodcast returns false, afterStart is run here at once, so the message and the
    // cursor are handled in the same place as after a real start. The last callback, for a start
    // that is dropped, only restores the cursor.
    if (!PlayPodcast(Podcast.EnclosureUrl, afterStart, [page] {
            if (page)
                page->StringGrid1->unsetCursor();
        }))
        afterStart();
    else
        StringGrid1->setCursor(Qt::WaitCursor); // a start still connecting, now dropped, took it away
}

void PodcastPage::ShowEpisodeDetails() {
    Label19->setText(Podcast.Title);
    Label20->setText(Podcast.Link);
    Label21->setText(Podcast.Copyright);
    Label22->setText(Podcast.ItemDescription);
    QFont font = Label22->font();
    // Up to 200 characters use 10 points; from 201 on the text shrinks to 8 so that a long
    // description takes less room.
    font.setPointSize(Podcast.ItemDescription.size() <= 200 ? 10 : 8);
    Label22->setFont(font);
    Label23->setText(Podcast.Subtitle);
    Label24->setText(Podcast.EnclosureUrl);
}

// The channel's picture takes the cover's place; without one the default picture does.
// It is fetched from the event loop; a newer episode's picture replaces a waiting one.
void PodcastPage::ShowChannelPicture() {
    const QString file = Online.TempDir + "/podcast.jpg";
    Drop(PictureFetch);
    QFile::remove(file);
    // The test looks for lower-case ".jpg" anywhere in the address: "a.jpg?x=1" is fetched, while
    // "a.png" or an empty address goes straight to the default picture.
    if (!Podcast.ImageUrl.contains(".jpg") || !IsPlayableStreamUrl(Podcast.ImageUrl)) {
        PictureFetched(false);
        return;
    }
    PictureFetch = std::make_unique<WebFetch>(Podcast.ImageUrl, file, WebFetch::Judge::Usable, kMaxPictureBytes);
    connect(PictureFetch.get(), &WebFetch::Finished, this, &PodcastPage::PictureFetched);
}

void PodcastPage::PictureFetched(bool ok) {
    Drop(PictureFetch);
    QPixmap picture;
    const QString file = Online.TempDir + "/podcast.jpg";
    if (ok) {
        QImageReader reader(file);
        // The limit is in megabytes of decoded image, since a small file can unpack to a huge one.
        // At 4 bytes a pixel, 4000 x 4000 needs about 61 and is read; 5000 x 5000 needs about 95,
        // so read() returns a null image and the picture stays empty.
        reader.setAllocationLimit(64);
        const QImage image = reader.read();
        if (!image.isNull())
            picture = QPixmap::fromImage(image);
    }
    if (Online.Ports.ShowStreamPicture)
        Online.Ports.ShowStreamPicture(picture);
    emit PictureShown();
}

// Passes on the text of Label19, so ShowEpisodeDetails has to run first or the stream would carry
// the title of an earlier episode.
bool PodcastPage::PlayPodcast(const QString &url, std::function<void()> afterStart, std::function<void()> dropped) {
    return Online.PlayWebStream(url, kStreamPodcast, "Podcast episode", Label19->text(), "PODCAST",
                                std::move(afterStart), std::move(dropped));
}

void PodcastPage::SpeedButton27Click() {
    const int row = StringGrid1->Row();
    if (row < 1 || row >= StringGrid1->RowCount())
        return;
    // Podcast may have been cleared or may hold another episode since this row was selected, so it
    // is filled again before use.
    GetPodCast(row);
    if (!ChosenEpisodePlayable(row)) {
        ShowStatus(Vertaal("Cannot download") + ": " + Podcast.ItemTitle + " " + Vertaal("has no audio file"));
        return;
    }
    if (!IsPlayableStreamUrl(Podcast.EnclosureUrl)) {
        ShowStatus(Vertaal("Cannot download") + ": " + Podcast.ItemTitle + " " + Vertaal("is not on the web"));
        return;
    }
    ShowStatus({});
    const QString extension = UrlPathExtension(Podcast.EnclosureUrl);
    const QString proposal = EpisodeFileProposal(Podcast.ItemTitle, Podcast.EnclosureUrl);
    QString target = AskSaveFile ? AskSaveFile(proposal)
                                 : QFileDialog::getSaveFileName(Page, Vertaal("Download Podcast"), proposal);
    if (target.isEmpty())
        return;
    // The extension includes its dot. With ".mp3", the name "talk" becomes "talk.mp3", "talk.ogg"
    // becomes "talk.ogg.mp3" and "talk.mp3" stays; an address without an extension leaves the
    // chosen name alone.
    if (!extension.isEmpty() && "." + QFileInfo(target).suffix() != extension)
        target += extension;
    Online.WebURL = Podcast.EnclosureUrl;
    Online.Radio.Downloads.Append(Podcast.EnclosureUrl, target);
}

// The new row exists only in the grid until the list is saved, which leaves time to replace the
// placeholder name.
void PodcastPage::SpeedButton14Click() {
    QString url;
    if (AskPodcastUrl)
        url = AskPodcastUrl();
    else if (Online.Formnieuwepodcast)
        url = Online.Formnieuwepodcast->AskUrl();
    if (url.isEmpty())
        return;
    const int row = SG_Podcast->RowCount();
    SG_Podcast->SetRowCount(row + 1);
    SG_Podcast->SetCells(0, row, "EDIT NAME");
    SG_Podcast->SetCells(1, row, url);
}

// Saves at once, and since the whole grid is written, rows added or moved earlier are saved along
// with the deletion.
void PodcastPage::SpeedButton26Click() {
    const int row = SG_Podcast->Row();
    if (row < 1 || row >= SG_Podcast->RowCount())
        return;
    SG_Podcast->Grid()->DeleteRow(row);
    SavePodcasts();
}

void PodcastPage::SB_PodcastUpClick() {
    const int row = SG_Podcast->Row();
    if (row <= 1 || row >= SG_Podcast->RowCount())
        return; // the first podcast stays, the title row never moves
    SG_Podcast->Grid()->ExchangeRows(row, row - 1);
    // The selection follows the moved podcast, so pressing the button again moves the same one
    // further. The new order is not written here.
    SG_Podcast->SetRow(row - 1);
}

void PodcastPage::SB_PodcastDownClick() {
    const int row = SG_Podcast->Row();
    // The last podcast cannot go down: with three podcasts RowCount is 4, and row 3 is refused.
    if (row < 1 || row >= SG_Podcast->RowCount() - 1)
        return;
    SG_Podcast->Grid()->ExchangeRows(row, row + 1);
    SG_Podcast->SetRow(row + 1);
}

void PodcastPage::SB_PodcastSaveClick() {
    SavePodcasts();
}

// Writes the grid as it stands, without the title row, and returns false after telling the user
// when that fails. RadioDir is joined to the name without a slash, so it has to end in one, unlike
// TempDir.
bool PodcastPage::SavePodcasts() {
    QVector<PodcastEntry> podcasts;
    for (int row = 1; row < SG_Podcast->RowCount(); ++row)
        podcasts.append({SG_Podcast->Cells(0, row), SG_Podcast->Cells(1, row)});
    QDir().mkpath(Settings->RadioDir);
    const QString file = Settings->RadioDir + "podcastnew";
    if (WriteFileSafely(file, PodcastListText(podcasts)))
        return true;
    // The grid shows what is not on disk: a full disk must not look like a saved list.
    ShowMessage(Vertaal("The podcast list could not be saved") + ": " + file);
    return false;
}

void PodcastPage::BitBtn1Click() {
    const QString site = Online.Radio.ProductSite;
    Drop(DirectoryFetch);
    if (site.isEmpty()) {
        // Called directly when no site is set, so that this case also ends with DirectoryMerged.
        DirectoryFetched(false);
        return;
    }
    BitBtn1->setCursor(Qt::BusyCursor);
    DirectoryFetch = std::make_unique<WebFetch>(site + "/download/podcastnew", Online.TempDir + "/podcastnew.tmp",
                                                WebFetch::Judge::Status, kTextDownloadBytes);
    connect(DirectoryFetch.get(), &WebFetch::Finished, this, &PodcastPage::DirectoryFetched);
}

// Merges the fetched directory into the user's list without removing or renaming entries. A failed
// fetch is treated as an empty directory; the list is still saved and the signal still sent.
void PodcastPage::DirectoryFetched(bool ok) {
    Drop(DirectoryFetch);
    BitBtn1->unsetCursor();
    const QStringList lines = ok ? ReadLinesAndRemove(Online.TempDir + "/podcastnew.tmp") : QStringList();
    for (const PodcastEntry &entry : ParsePodcastDirectory(lines)) {
        if (!IsPlayableStreamUrl(entry.Url))
            continue; // the directory comes from outside: web feeds only
        bool known = false;
        // Only the address decides, so a podcast the user has renamed is not added again. Rows
        // appended by this loop are compared too, so an address that occurs twice in the directory
        // is added once.
        for (int row = 0; row < SG_Podcast->RowCount() && !known; ++row)
            known = SG_Podcast->Cells(1, row) == entry.Url;
        if (known)
            continue;
        const int row = SG_Podcast->RowCount();
        SG_Podcast->SetRowCount(row + 1);
        SG_Podcast->SetCells(0, row, entry.Name);
        SG_Podcast->SetCells(1, row, entry.Url);
    }
    SG_Podcast->resizeColumnsToContents();
    SavePodcasts();
    emit DirectoryMerged();
}

void PodcastPage::Label20Click() {
    // The link comes from the feed, so it is checked before it is handed to the browser.
    if (IsBrowsableUrl(Label20->text()) && Online.Ports.BrowseTo)
        Online.Ports.BrowseTo(Label20->text());
}

#include "moc_podcastpage.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
