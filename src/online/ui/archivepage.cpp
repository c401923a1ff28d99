/*
 * Runs a page of chained lists: a category fills the name list, a name fills the track grid, and a
 * track plays as a web stream or joins the download queue. Grid row r belongs to entry r - 1 of
 * ArchiveURLs and ArchiveInfo, which live in the window's radio state and are rebuilt together
 * with the grid. The catalogue refresh goes in steps from the event loop, first the revision and
 * then the ZIP, and its ways out lead through EndRefresh. Probe answers and the end of a stream
 * connect come back through callbacks, possibly long after the click.
 */
#include "online/ui/archivepage.h"
#include "core/ui/named.h"

#include "core/debuglog.h"
#include "core/download.h"
#include "core/webfetch.h"
#include "core/settings.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "online/archivecatalogue.h"
#include "online/radioplayer.h"
#include "online/redirectprobe.h"
#include "online/radiostate.h"
#include "online/ui/clicklabel.h"
#include "online/ui/onlinewindow.h"
#include "playback/playbackstate.h"
#include "playback/playercore.h"
#include "playback/playstate.h"

#include <QApplication>
#include <QPointer>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <memory>
#include <set>

namespace {
constexpr int kRedirectProbeMs = 15000;
} // namespace

// The player steps through the tracks as through any list of the window.
class ArchivePage::Tracks : public SourceListPort {
public:
    explicit Tracks(ArchivePage &page) : Page(page) {}
    // The count includes the title row, so the tracks are rows 1 to RowCount() - 1.
    int RowCount() const override { return Page.StringGrid2->RowCount(); }
    int CurrentRow() const override { return Page.StringGrid2->Row(); }
    void SetCurrentRow(int row) override { Page.StringGrid2->SetRow(row); }
    void DblClick() override { Page.StringGrid2DblClick(); }

private:
    ArchivePage &Page;
};

// The page object is a child of the window, while its widgets hang under frame through Page.
ArchivePage::ArchivePage(OnlineWindow &online, QWidget *frame) : QObject(&online), Online(online) {
    Page = Named("Page", new QWidget(frame));
    auto *layout = new QVBoxLayout(Page);
    auto *row = new QHBoxLayout;
    SpeedButton33 = Named("SpeedButton33", new QToolButton(Page));
    SpeedButton33->setText("Check for online updates");
    SpeedButton33->setCheckable(true); // held down while the refresh runs; a click breaks it off
    SB_DownLoadFromArchive = Named("SB_DownLoadFromArchive", new QToolButton(Page));
    SB_DownLoadFromArchive->setText("Download selected items from the Internet Archive");
    auto *logo = new ClickLabel("Internet Archive", Page);
    logo->Clicked = [this] { Image17Click(); };
    logo->setCursor(Qt::PointingHandCursor);
    Image17 = logo;
    row->addWidget(SpeedButton33);
    row->addWidget(SB_DownLoadFromArchive);
    row->addStretch(1);
    row->addWidget(Image17);
    layout->addLayout(row);
    auto *splitter = new QSplitter(Qt::Horizontal, Page);
    ListBox3 = Named("ListBox3", new QListWidget(splitter));
    // Row i of this list must stay entry i of kArchiveCategories, because CategoryBase turns the
    // row straight into an index.
    for (const ArchiveCategory &category : kArchiveCategories)
        ListBox3->addItem(category.Caption);
    ListBox4 = Named("ListBox4", new QListWidget(splitter));
    StringGrid2 = Named("StringGrid2", new TStringGrid(5, splitter));
    const char *const titles[5] = {"Nr", "Artist", "Title", "Year", "Genre"};
    for (int col = 0; col < 5; ++col)
        StringGrid2->SetCells(col, 0, titles[col]);
    StringGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    StringGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(splitter, 1);
    Label25 = Named("Label25", new QLabel(Page));
    // Descriptions come from the catalogue, so they are shown as plain text and not read as
    // markup.
    Label25->setTextFormat(Qt::PlainText);
    Label25->setWordWrap(true);
    layout->addWidget(Label25);
    ArchiveStatus = Named("ArchiveStatus", new QLabel(Page));
    ArchiveStatus->setTextFormat(Qt::PlainText);
    layout->addWidget(ArchiveStatus);
    TrackRows = std::make_unique<Tracks>(*this);
    connect(SpeedButton33, &QToolButton::clicked, this, &ArchivePage::SpeedButton33Click);
    connect(SB_DownLoadFromArchive, &QToolButton::clicked, this, &ArchivePage::SB_DownLoadFromArchiveClick);
    connect(ListBox3, &QListWidget::itemClicked, this, [this] { ListBox3Click(); });
    connect(ListBox4, &QListWidget::itemClicked, this, [this] { ListBox4Click(); });
    connect(ListBox4, &QListWidget::itemDoubleClicked, this, [this] { ListBox4DblClick(); });
    connect(StringGrid2, &QTableView::clicked, this, [this] { StringGrid2Click(); });
    connect(StringGrid2, &QTableView::doubleClicked, this, [this] { StringGrid2DblClick(); });
}

// Defined here because the header only forward-declares Tracks, WebFetch and QTemporaryDir, and
// unique_ptr needs the complete types to delete them.
ArchivePage::~ArchivePage() = default;

SourceListPort *ArchivePage::TrackList() {
    return TrackRows.get();
}

QString ArchivePage::Vertaal(const QString &text) const {
    return Online.Ports.Translate ? Online.Ports.Translate(text) : text;
}

// With no category selected currentRow is -1 and the result is empty, which ListBox3Click takes as
// a reason to stop.
QString ArchivePage::CategoryBase() const {
    const int row = ListBox3->currentRow();
    return row >= 0 && row < int(kArchiveCategories.size()) ? QString(kArchiveCategories[size_t(row)].Base) : QString();
}

// The fetch pointer is the sole sign of a running refresh, so EndRefresh has to empty it before a
// click can start a new one.
bool ArchivePage::RefreshRunning() const {
    return CatalogueFetch != nullptr;
}

// The revision first, the ZIP only when it differs; each fetch runs from the event loop so
// the window keeps taking input, and a click while it runs breaks it off.
void ArchivePage::SpeedButton33Click() {
    if (RefreshRunning()) {
        EndRefresh();
        return;
    }
    const QString site = Online.Radio.ProductSite;
    const QString tempDir = Online.TempDir.isEmpty() ? QDir::tempPath() : Online.TempDir;
    // Both downloads land in a temporary folder made for this refresh; resetting the pointer in
    // EndRefresh removes the folder with its files.
    CatalogueWork = std::make_unique<QTemporaryDir>(tempDir + "/vyk-archive-XXXXXX");
    // EndRefresh is needed even though no fetch has started: the click has already toggled the
    // checkable button down, and whoever waits for RefreshEnded must still get it.
    if (site.isEmpty() || !CatalogueWork->isValid()) {
        EndRefresh();
        return;
    }
    SpeedButton33->setChecked(true);
    CatalogueFetch = std::make_unique<WebFetch>(site + "/update/vykplayer/archive.revision",
                                                CatalogueWork->filePath("archive.revision"), WebFetch::Judge::Usable,
                                                kTextDownloadBytes);
    connect(CatalogueFetch.get(), &WebFetch::Finished, this, &ArchivePage::CatalogueRevisionFetched);
}

// A failed fetch skips the comparison. Failed and UpToDate both end the refresh without a message;
// any other answer goes on to the ZIP.
void ArchivePage::CatalogueRevisionFetched(bool ok) {
    const CatalogueRefresh wanted =
        ok ? CatalogueWanted(CatalogueWork->filePath("archive.revision"), ArchiveDir) : CatalogueRefresh::Failed;
    if (wanted == CatalogueRefresh::Failed || wanted == CatalogueRefresh::UpToDate) {
        EndRefresh();
        return;
    }
    // Kept as an int, since the header does not declare CatalogueRefresh; CatalogueFetched casts
    // it back for the install.
    CatalogueWish = int(wanted);
    // release() empties the pointer first, so the assignment below does not delete the old fetch
    // while its Finished signal is still being delivered.
    CatalogueFetch.release()->deleteLater(); // it is the sender
    CatalogueFetch = std::make_unique<WebFetch>(Online.Radio.ProductSite + "/update/vykplayer/Archive.zip",
                                                CatalogueWork->filePath("Archive.zip"), WebFetch::Judge::Usable,
                                                kCatalogueDownloadBytes);
    connect(CatalogueFetch.get(), &WebFetch::Finished, this, &ArchivePage::CatalogueFetched);
}

void ArchivePage::CatalogueFetched(bool ok) {
    CatalogueRefresh result = CatalogueRefresh::Failed;
    QString refusal;
    if (ok)
        result = InstallArchiveCatalogue(CatalogueWork->filePath("Archive.zip"),
                                         CatalogueWork->filePath("archive.revision"), ArchiveDir,
                                         CatalogueWork->path(), CatalogueRefresh(CatalogueWish), &refusal);
    else if (CatalogueFetch && CatalogueFetch->CapBroken())
        refusal = "The archive catalogue is larger than allowed";
    // The refresh ends before the messages, so RefreshRunning() is false and the work folder gone
    // by the time one appears. The outcome and the refusal text are locals and outlast it.
    EndRefresh();
    if (!refusal.isEmpty())
        ShowMessage(Vertaal(refusal));
    // Updated is announced and Installed is not, but both refill the track grid, since the records
    // on disk may have changed. Without a chosen name ListBox4Click returns at once.
    if (result == CatalogueRefresh::Updated)
        ShowMessage(Vertaal("Updates found") + " ...");
    if (result == CatalogueRefresh::Installed || result == CatalogueRefresh::Updated)
        ListBox4Click();
}

// The common end of a refresh, whether finished, failed, broken off by a click or given up before
// a fetch existed; hence the test for a null fetch.
void ArchivePage::EndRefresh() {
    if (CatalogueFetch) {
        CatalogueFetch->Cancel(); // its partial file goes; no late answer comes
        CatalogueFetch.release()->deleteLater(); // it may be the sender
    }
    CatalogueWork.reset();
    SpeedButton33->setChecked(false);
    // Emitted last, so a listener finds the refresh no longer running and the button up.
    emit RefreshEnded();
}

// Choosing a category also picks its first name and loads that name's tracks. When no names are
// found, the grid and its addresses stay as they were, still matching each other.
void ArchivePage::ListBox3Click() {
    ListBox4->clear();
    const QString base = CategoryBase();
    if (base.isEmpty())
        return;
    ListBox4->addItems(ReadArchiveNames(ArchiveDir, base));
    if (ListBox4->count() > 0) {
        // setCurrentRow does not raise itemClicked, so the click handler is called directly to
        // fill the grid.
        ListBox4->setCurrentRow(0);
        ListBox4Click();
    }
}

void ArchivePage::ListBox4Click() {
    if (ListBox4->count() == 0 || !ListBox4->currentItem())
        return;
    // Addresses, descriptions and grid rows are emptied together to keep their indexes in step; a
    // row count of 1 leaves just the title row.
    Online.Radio.ArchiveURLs.clear();
    Online.Radio.ArchiveInfo.clear();
    StringGrid2->SetRowCount(1);
    const QVector<ArchiveRecord> records = FindArchiveRecords(ArchiveDir, CategoryBase(), ListBox4->currentItem()->text());
    // One row more than there are records, for the title row: 3 records give 4 rows, and record 0
    // goes to row 1 with its address at index 0.
    StringGrid2->SetRowCount(int(records.size()) + 1);
    for (qsizetype i = 0; i < records.size(); ++i) {
        const ArchiveRecord &record = records.at(i);
        const int row = int(i) + 1;
        const QString cells[5] = {QString::number(row), record.Artist, record.Title, record.Year, record.Genre};
        for (int col = 0; col < 5; ++col)
            StringGrid2->SetCells(col, row, cells[col]);
        Online.Radio.ArchiveURLs << record.Url;
        Online.Radio.ArchiveInfo << record.Description;
    }
    StringGrid2->resizeColumnsToContents();
    if (StringGrid2->RowCount() > 1) {
        StringGrid2->SetRow(1);
        StringGrid2Click();
    }
}

// Plays the grid's current row. The first click of the double click has already filled the grid
// and selected row 1, so this starts the name's first track.
void ArchivePage::ListBox4DblClick() {
    QApplication::processEvents();
    StringGrid2DblClick();
}

void ArchivePage::StringGrid2Click() {
    Online.HidePanelVolume();
    const int row = StringGrid2->Row();
    // value() returns an empty string for an index out of range, so row 0 or an empty list clears
    // the label, where at() would fail.
    Label25->setText(Online.Radio.ArchiveInfo.value(row - 1));
}

void ArchivePage::StringGrid2DblClick() {
    const int row = StringGrid2->Row();
    // Row 0 is the title row, and the address list sets the upper bound because at(row - 1) needs
    // a valid index: with 3 addresses, rows 1 to 3 pass.
    if (row < 1 || row > Online.Radio.ArchiveURLs.size())
        return;
    Page->setCursor(Qt::WaitCursor);
    QApplication::processEvents();
    // The placeholder follows the track's start; the wait cursor stays while its stream connects.
    const QPointer<ArchivePage> page(this);
    // The connect may end after the page is gone. The QPointer is null by then, and both callbacks
    // return without touching the page.
    const auto afterStart = [page] {
        if (!page)
            return;
        if (page->Online.Ports.ShowStreamPicture)
            page->Online.Ports.ShowStreamPicture(QPixmap()); // a recording has no picture: the placeholder
        page->Page->unsetCursor();
    };
    PlayArchive(Online.Radio.ArchiveURLs.at(row - 1), StringGrid2->Cells(1, row), StringGrid2->Cells(2, row),
                afterStart, [page] {
                    // A dropped start only gives the cursor back; the picture is left to whatever
                    // came in its place.
                    if (page)
                        page->Page->unsetCursor();
                });
    if (Online.StreamConnectRunning())
        Page->setCursor(Qt::WaitCursor); // a start still connecting, now dropped, took it away
}

// When the connect ends, the callback sets the status line, starts the lyrics reload and then runs
// afterStart, in that order. A ChannelURL of 0 at that moment means the track could not be opened.
// When PlayWebStream returns false, status and lyrics are left alone and only afterStart runs.
void ArchivePage::PlayArchive(const QString &url, const QString &artist, const QString &title,
                              std::function<void()> afterStart, std::function<void()> dropped) {
    const QPointer<ArchivePage> page(this);
    const bool started = Online.PlayWebStream(
        url, kStreamArchive, "Archive track", artist, title,
        [page, artist, title, afterStart] {
            if (!page)
                return;
            // The failure is told where the track was started.
            page->ArchiveStatus->setText(page->Online.PlaybackStateRef().ChannelURL == 0
                                             ? page->Vertaal("Could not play") + ": " + title
                                             : QString());
            // The former track's lyrics are cleared before the reload for this one starts.
            if (page->Online.MemoLyrics)
                page->Online.MemoLyrics->clear();
            page->Online.ReloadLyrics(artist, title);
            if (afterStart)
                afterStart();
        },
        std::move(dropped));
    // afterStart was copied into the callback and can still be called here, unlike dropped, which
    // has been moved away.
    if (!started && afterStart)
        afterStart();
}

// Asks for a folder, collects the selected rows, probes their addresses and queues the downloads
// as one batch. The method returns while the probes are still out.
void ArchivePage::SB_DownLoadFromArchiveClick() {
    if (StringGrid2->RowCount() < 2)
        return;
    const QString start = Settings && !Settings->RipTarget.isEmpty() ? Settings->RipTarget : QDir::currentPath();
    const QString folder = AskFolder ? AskFolder(start) : QFileDialog::getExistingDirectory(Page, {}, start);
    if (folder.isEmpty())
        return;
    // Rows are selected whole, so the selection holds an index for each column; the set reduces
    // these to one number per row and sorts them, which fixes the order of the queue.
    std::set<int> rows;
    for (const QModelIndex &index : StringGrid2->selectionModel()->selectedIndexes()) {
        const int row = index.row() + 1; // the view's rows start below the title row
        if (row <= Online.Radio.ArchiveURLs.size())
            rows.insert(row);
    }
    if (rows.empty()) {
        ShowMessage(Vertaal("No items selected for download."));
        return;
    }
    // Each address is probed for its redirect from the event loop; once every probe of this
    // click has answered, the downloads join the queue in row order.
    struct Batch {
        QVector<QueuedTransfer> Pairs;
        // Counts this click's open probes, while ProbesWaiting counts those of all clicks
        // together.
        int Waiting = 0;
    };
    // Shared by the probe handlers, so the batch outlives this method for as long as a handler
    // still needs it.
    auto batch = std::make_shared<Batch>();
    // Sized before the first probe starts, so an answer can be stored in its own place whatever
    // the order of arrival.
    batch->Pairs.resize(qsizetype(rows.size()));
    batch->Waiting = int(rows.size());
    qsizetype slot = 0;
    for (int row : rows) {
        auto *probe = new RedirectProbe(Online.Radio.ArchiveURLs.at(row - 1), kRedirectProbeMs, this);
        ++ProbesWaiting;
        const QString artist = StringGrid2->Cells(1, row), title = StringGrid2->Cells(2, row);
        // Captured by value, because slot moves on and the grid may show other tracks when the
        // answer comes. With rows 2 and 5 the slots are 0 and 1: if row 5 answers first it fills
        // Pairs[1] and Waiting drops from 2 to 1; the answer for row 2 brings it to 0 and queues
        // both, row 2 first.
        connect(probe, &RedirectProbe::Finished, this, [=, this](const QString &url) {
            probe->deleteLater();
            --ProbesWaiting;
            batch->Pairs[slot] = {url, ArchiveDownloadTarget(folder, artist, title, url)};
            if (--batch->Waiting > 0)
                return;
            Online.Radio.Downloads.Append(batch->Pairs);
            ShowMessage(QString::number(batch->Pairs.size()) + " " + Vertaal("downloads started ..."));
        });
        ++slot;
    }
}

void ArchivePage::Image17Click() {
    // The click does nothing unless the address passes IsBrowsableUrl and a BrowseTo port is set.
    if (IsBrowsableUrl(Online.Radio.ArchiveSite) && Online.Ports.BrowseTo)
        Online.Ports.BrowseTo(Online.Radio.ArchiveSite);
}

#include "moc_archivepage.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
