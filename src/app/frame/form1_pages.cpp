// The frame's pages: the middle tabs each left page brings up, the right information pane
// with its cover/lyrics splitter, and the resize rule.
#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "core/framelayout.h"
#include "core/settings.h"
#include "core/ui/glyphs.h"
#include "core/ui/named.h"
#include "online/ui/onlinewindow.h"

#include <QResizeEvent>
#include <QSplitterHandle>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {
constexpr int kPaneTopStrip = 26; // the cover/lyrics splitter's topmost place
// The info button's two pictures: with the pane shown it points where the pane goes, with
// the pane hidden where it comes back from.
constexpr const char *kInfoPaneShownGlyph = "go-next", *kInfoPaneHiddenGlyph = "go-previous";

int FirstSize(const QSplitter *splitter) {
    return splitter->sizes().isEmpty() ? 0 : splitter->sizes().first();
}

int TotalSize(const QSplitter *splitter) {
    const QList<int> sizes = splitter->sizes();
    return std::accumulate(sizes.begin(), sizes.end(), 0);
}

void SetFirstSize(QSplitter *splitter, int first) {
    QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2)
        return;
    const int total = sizes[0] + sizes[1];
    sizes[0] = std::clamp(first, 0, total);
    sizes[1] = total - sizes[0];
    splitter->setSizes(sizes);
}

// A first start's shares of the width: the song grid is what a user reads, so it gets the
// most; the browsing lists and the information pane get what their names and texts need.
constexpr double kFirstListsShare = 0.22, kFirstInfoShare = 0.24;
constexpr int kFirstPaneMinimum = 160;

// The browsing column needs the size of the page it shows, not that of its largest page
// (the archive's and the podcast's controls need several times what the lists need): the
// column may be as small as the shown page allows, and showing a larger page widens it.
void FitColumnToPage(QTabWidget *pages) {
    QSize largest(0, 0);
    for (int i = 0; i < pages->count(); ++i)
        largest = largest.expandedTo(pages->widget(i)->minimumSizeHint());
    const QSize frame = (pages->minimumSizeHint() - largest).expandedTo(QSize(0, 0));
    const QWidget *shown = pages->currentWidget();
    pages->setMinimumSize(frame + (shown ? shown->minimumSizeHint().expandedTo(QSize(0, 0)) : QSize(0, 0)));
}
} // namespace

// The right pane: "Lyrics" holds the cover above the lyrics; the button above the pages
// hides and shows the pane.
void TForm1::BuildFramePages() {
    auto *column = new QWidget(Splitter3);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    SB_Info = Named("SB_Info", new QToolButton(column));
    SB_Info->setText(QString::fromUtf8("\u25B6")); // points to where the pane goes
    SB_Info->setToolTip("Show or hide the information pane");
    ShowGlyph(SB_Info, kInfoPaneShownGlyph);
    connect(SB_Info, &QToolButton::clicked, this, &TForm1::SB_InfoClick);
    columnLayout->addWidget(SB_Info, 0, Qt::AlignLeft);
    PageControl3 = Named("PageControl3", new QTabWidget(column));
    columnLayout->addWidget(PageControl3, 1);
    Panel2 = Named("Panel2", new QWidget(PageControl3));
    auto *panelLayout = new QVBoxLayout(Panel2);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    Splitter4 = Named("Splitter4", new QSplitter(Qt::Vertical, Panel2));
    Splitter4->setHandleWidth(4);
    panelLayout->addWidget(Splitter4);
    BuildArtwork();
    if (auto *leftColumn = qobject_cast<QSplitter *>(PageControl1->parentWidget())) {
        // The pages take what the window grows by; the cover keeps a size that shows it.
        leftColumn->addWidget(Artwork().ImageCDCover);
        leftColumn->setStretchFactor(0, 1);
        leftColumn->setStretchFactor(1, 0);
    }
    Splitter4->addWidget(Artwork().ImageCDCoverLyric);
    Splitter4->addWidget(Online().LyricsPane);
    Splitter4->setChildrenCollapsible(false);
    PlaceSplitter4(26, false);
    PageControl3->addTab(Panel2, "Lyrics");
    PageControl3->addTab(Online().ArtistInfoPage, "Artist Info");
    PageControl3->addTab(Online().DiscographyPage, "Discography");
    Splitter3->addWidget(column);
    // A wider window widens the song grid; the lists and the panes keep their widths.
    Splitter3->setStretchFactor(0, 1);
    Splitter3->setStretchFactor(1, 0);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    connect(Splitter4, &QSplitter::splitterMoved, this, &TForm1::Splitter4Moved);
    connect(Splitter3, &QSplitter::splitterMoved, this, &TForm1::Splitter4Moved);
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::LeftPageShown);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { FitColumnToPage(PageControl1); });
    FitColumnToPage(PageControl1);
}

// Without stored splitter positions (a first start) the song grid gets the widest share and
// the lists are no wider than the cover under them can be high. The cover has no stored
// place: at every start it is as high as the lists are wide, at most half their column.
void TForm1::PlaceFirstLayout() {
    layout()->activate();
    if (centralWidget() && centralWidget()->layout())
        centralWidget()->layout()->activate();
    // The four lists show a few rows each and leave the cover its square.
    for (int i = 0; i < Splitter2->count(); ++i)
        Splitter2->widget(i)->setMinimumHeight(Splitter2->widget(i)->fontMetrics().height() * 3);
    FitColumnToPage(PageControl1);
    auto *leftColumn = qobject_cast<QSplitter *>(PageControl1->parentWidget());
    const int columnHeight = leftColumn ? TotalSize(leftColumn) : 0;
    // The highest cover the column leaves room for under the lists.
    const int coverRoom = std::min(columnHeight / 2, columnHeight - PageControl1->minimumHeight());
    const bool stored = std::any_of(UnmovedSplitterPositions.begin(), UnmovedSplitterPositions.end(),
                                    [](int position) { return position >= 0; });
    if (stored) {
        // Applied while the window was still being laid out: once more on the final layout.
        for (const auto &[splitter, position] : {std::pair{Splitter3, UnmovedSplitterPositions[1]},
                                                 std::pair{Splitter1, UnmovedSplitterPositions[0]}})
            if (position >= 0)
                SetFirstSize(splitter, position);
    } else {
        const int whole = TotalSize(Splitter3);
        const auto share = [whole](double fraction) {
            return std::min(std::max(kFirstPaneMinimum, int(whole * fraction)), whole / 3);
        };
        SetFirstSize(Splitter3, whole - share(kFirstInfoShare));
        SetFirstSize(Splitter1, std::min(share(kFirstListsShare), std::max(coverRoom, kFirstPaneMinimum)));
    }
    if (leftColumn)
        SetFirstSize(leftColumn, columnHeight - std::min(leftColumn->width(), std::max(coverRoom, 0)));
    FitArtistsSplitter(); // the lists' page may be lower now
    LayoutPlacedSize = size();
}

void TForm1::ShowTabs(int page, const std::array<bool, 8> &visible) {
    for (int i = 0; i < PageControl2->count() && i < int(visible.size()); ++i)
        PageControl2->setTabVisible(i, visible[static_cast<std::size_t>(i)]);
    PageControl2->setCurrentIndex(page);
}

void TForm1::LeftPageShown(int leftPage) {
    if (const std::optional<MiddleTabs> tabs = MiddleTabsFor(leftPage))
        ShowTabs(tabs->Shown, tabs->Visible);
}

void TForm1::SB_InfoClick() {
    QSplitterHandle *handle = Splitter3->handle(1);
    if (PageControl3->isVisible()) {
        Splitter3WhileHidden = FirstSize(Splitter3);
        PageControl3->hide();
        Panel2->hide();
        if (handle)
            handle->setEnabled(false);
        SetFirstSize(Splitter3, Splitter3->width() - SB_Info->sizeHint().width() - 4);
        SB_Info->setText(QString::fromUtf8("\u25C0"));
        ShowGlyph(SB_Info, kInfoPaneHiddenGlyph);
    } else {
        Panel2->show();
        PageControl3->show();
        if (Splitter3WhileHidden >= 0)
            SetFirstSize(Splitter3, Splitter3WhileHidden);
        if (handle)
            handle->setEnabled(true);
        SB_Info->setText(QString::fromUtf8("\u25B6"));
        ShowGlyph(SB_Info, kInfoPaneShownGlyph);
    }
    Splitter4Moved();
}

void TForm1::Splitter4Moved() {
    if (!Splitter4 || Splitter4->count() < 2)
        return;
    // A disabled splitter stays at the top strip.
    if (!Splitter4->isEnabled()) {
        SetFirstSize(Splitter4, kPaneTopStrip);
        return;
    }
    const QLabel *cover = Artwork().ImageCDCoverLyric;
    const QPixmap picture = cover->pixmap();
    CoverSplit split;
    split.Position = FirstSize(Splitter4);
    split.CoverWidth = cover->width();
    split.PictureWidth = picture.isNull() ? 0 : picture.width();
    split.PictureHeight = picture.isNull() ? 0 : picture.height();
    split.PanelHeight = Panel2->height();
    split.FixCoverHalf = Settings && Settings->FixCoverHalf;
    const int position = CoverSplitterPosition(split);
    if (position != split.Position)
        SetFirstSize(Splitter4, position);
}

// The captions above the position bar sit in a layout that centres them already.
void TForm1::FormResize() {
    Splitter4Moved();
    if (Image9) {
        Image9->setScaledContents(StretchBackground(width()));
        if (centralWidget())
            Image9->setGeometry(centralWidget()->rect());
    }
}

void TForm1::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}
