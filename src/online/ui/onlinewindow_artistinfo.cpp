// The "Artist Info" and "Discography" pages: the biography, similar artists and genres of
// the artist that plays, its albums, and on request its most played tracks.
#include "core/ui/named.h"
#include "online/ui/clicklabel.h"
#include "online/ui/onlinewindow.h"

#include "core/debuglog.h"
#include "core/slugs.h"
#include "online/artistinfosearch.h"
#include "online/radiostate.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Builds and runs the artist pages: biography, similar artists, genre and albums on one side, most
// played tracks on the other. A starting item enters through StartArtistInfo, which derives the
// slug and the service spelling from the caption and hands both to the search; the answer returns
// by signal to ShowArtistInfo. Top tracks run apart from that, asked only on a click and answered
// in ShowTopTracks. The shared state lives in Radio (slug, spelling, busy flag, track list), while
// TopTracksArtist remembers whose tracks were asked last.
QLabel *PlainLabel(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // the services' texts are never markup
    label->setWordWrap(true);
    return label;
}

void SetBold(QLabel *label, bool bold) {
    QFont font = label->font();
    font.setBold(bold);
    label->setFont(font);
}
} // namespace

void OnlineWindow::BuildArtistInfoPages(QWidget *frame) {
    ArtistInfoPage = Named("ArtistInfoPage", new QWidget(frame));
    auto *layout = new QVBoxLayout(ArtistInfoPage);
    auto *tabs = new QHBoxLayout;
    auto *vykInfo = new ClickLabel("  Artist Info  ", ArtistInfoPage);
    vykInfo->Clicked = [this] { LB_VykInfoClick(); };
    auto *lastFMInfo = new ClickLabel("  Most played tracks  ", ArtistInfoPage);
    lastFMInfo->Clicked = [this] { LB_LastFMInfoClick(); };
    LB_VykInfo = vykInfo;
    LB_LastFMInfo = lastFMInfo;
    // The filter lets this object see the mouse enter and leave the two captions, which
    // ArtistTabLabelEvent turns into bold and normal type.
    for (QLabel *label : {LB_VykInfo, LB_LastFMInfo}) {
        label->setCursor(Qt::PointingHandCursor);
        label->setMinimumWidth(1); // a narrow information pane cuts the captions instead of widening the window
        label->installEventFilter(this);
        tabs->addWidget(label);
    }
    tabs->addStretch(1);
    layout->addLayout(tabs);

    PanelVykInfo = Named("PanelVykInfo", new QWidget(ArtistInfoPage));
    auto *info = new QVBoxLayout(PanelVykInfo);
    info->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    SpeedButton5 = Named("SpeedButton5", new QToolButton(PanelVykInfo));
    SpeedButton5->setText("Info");
    connect(SpeedButton5, &QToolButton::clicked, this, [this] { SpeedButton5Click(); });
    LabelSimilar = PlainLabel("-", PanelVykInfo);
    LabelSimilar->setToolTip("Similar artists");
    top->addWidget(SpeedButton5);
    top->addWidget(LabelSimilar, 1);
    LB_Genre = PlainLabel("-", PanelVykInfo);
    LB_Genre->setToolTip("Genre");
    MemoArtiest = Named("MemoArtiest", new QPlainTextEdit(PanelVykInfo));
    MemoArtiest->setReadOnly(true);
    info->addLayout(top);
    info->addWidget(LB_Genre);
    info->addWidget(MemoArtiest, 1);
    layout->addWidget(PanelVykInfo, 1);

    PanelLastFM = Named("PanelLastFM", new QWidget(ArtistInfoPage));
    auto *lastFM = new QVBoxLayout(PanelLastFM);
    lastFM->setContentsMargins(0, 0, 0, 0);
    SB_LastFM = Named("SB_LastFM", new QToolButton(PanelLastFM));
    SB_LastFM->setText("@");
    SB_LastFM->setToolTip("Most played tracks of the artist");
    connect(SB_LastFM, &QToolButton::clicked, this, [this] { SB_LastFMClick(); });
    LB_MostPlayed = Named("LB_MostPlayed", new QListWidget(PanelLastFM));
    lastFM->addWidget(SB_LastFM, 0, Qt::AlignLeft);
    lastFM->addWidget(LB_MostPlayed, 1);
    layout->addWidget(PanelLastFM, 1);
    // Both panels sit in the same layout and just one is meant to show; the two caption clicks
    // swap them, and the page starts with the artist information.
    PanelLastFM->hide();

    PM_Information = Named("PM_Information", new QMenu(ArtistInfoPage));
    MI_ReloadArtistInfo = PM_Information->addAction("Reload Artist Info");
    MI_DeleteArtistInfo = PM_Information->addAction("Delete Artist Info");
    connect(MI_ReloadArtistInfo, &QAction::triggered, this, [this] { MI_ReloadArtistInfoClick(); });
    connect(MI_DeleteArtistInfo, &QAction::triggered, this, [this] { MI_DeleteArtistInfoClick(); });

    DiscographyPage = Named("DiscographyPage", new QWidget(frame));
    auto *disco = new QVBoxLayout(DiscographyPage);
    SG_Disco = Named("SG_Disco", new TStringGrid(2, DiscographyPage));
    SG_Disco->SetCells(0, 0, "Album");
    SG_Disco->SetCells(1, 0, "Year");
    disco->addWidget(SG_Disco);

    // The search works with ShownArtistSlug, the same field MI_DeleteArtistInfoClick overwrites to
    // make the next search run. Its results reach the pane only through the two signals connected
    // here.
    ArtistInfoThread = new ArtistInfoSearch(Radio.ShownArtistSlug, this);
    connect(ArtistInfoThread, &ArtistInfoSearch::Cleared, this, [this] { ClearArtistInfo(); });
    connect(ArtistInfoThread, &ArtistInfoSearch::Shown, this,
            [this](const ArtistInfo &shown, const QString &file) { ShowArtistInfo(shown, file); });
    TopTracksThread = Named("TopTracksThread", new TopTracksSearch(this));
    connect(TopTracksThread, &TopTracksSearch::Finished, this,
            [this](bool ok, const QStringList &tracks) { ShowTopTracks(ok, tracks); });
}

// Events of other watched objects pass through without effect, so the cast to QLabel is reached
// just for the two captions, which are labels.
void OnlineWindow::ArtistTabLabelEvent(QObject *watched, QEvent *event) {
    if ((watched == LB_VykInfo || watched == LB_LastFMInfo) &&
        (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        SetBold(static_cast<QLabel *>(watched), event->type() == QEvent::Enter);
}

void OnlineWindow::StartArtistInfo(const QString &artist) {
    SetCurrentArtist(artist);
    SearchArtistInfo();
}

void OnlineWindow::SetCurrentArtist(const QString &artist) {
    // "--" is the caption while nothing plays: no artist, so nothing is asked or cached.
    Radio.CurrentArtistSlug = artist == "--" ? QString() : ConvertArtist(artist, false);
    Radio.WikiArtist = MakeWikiArtist(artist, QChar('+'));
}

// Expects CurrentArtistSlug and WikiArtist to be set already, as StartArtistInfo and
// MI_ReloadArtistInfoClick do through SetCurrentArtist. The query gathers everything the search
// needs, cache and working folder included.
void OnlineWindow::SearchArtistInfo() {
    ArtistInfoQuery query;
    query.Slug = Radio.CurrentArtistSlug;
    query.WikiArtist = Radio.WikiArtist;
    query.CacheDir = ArtistInfoDir;
    query.WorkDir = TempDir;
    query.ServiceSite = Radio.ProductSite;
    query.Api = LastFMApi;
    query.ApiKey = LastFMApiKey;
    ArtistInfoThread->Start(query);
    // Read after Start, so the flag tells whether this start left a search running; ShowArtistInfo
    // and StopArtistInfo lower it again.
    Radio.ArtistInfoBusy = ArtistInfoThread->Busy();
}

void OnlineWindow::ClearArtistInfo() {
    MemoArtiest->clear();
    LabelSimilar->setText("-");
    LB_Genre->setText("-");
    // One row remains: row 0 holds the "Album" and "Year" headings.
    SG_Disco->SetRowCount(1);
}

// Leaves the pane as it is; EndArtistInfo is the variant that also empties it.
void OnlineWindow::StopArtistInfo() {
    ArtistInfoThread->Stop();
    Radio.ArtistInfoBusy = false;
}

void OnlineWindow::EndArtistInfo() {
    StopArtistInfo();
    ClearArtistInfo();
}

// The pane is emptied before the file name is looked at, so an empty name leaves the "-"
// placeholders and no albums instead of the previous artist's data.
void OnlineWindow::ShowArtistInfo(const ArtistInfo &info, const QString &file) {
    Radio.ArtistInfoBusy = false;
    ClearArtistInfo();
    if (file.isEmpty())
        return;
    DebugLog("Loading Artist Info from " + file);
    MemoArtiest->setPlainText(info.Biography.join('\n'));
    MemoArtiest->moveCursor(QTextCursor::Start);
    LabelSimilar->setText(info.Similar);
    LB_Genre->setText(info.Genre);
    // One row more than there are albums, for the headings: 3 albums give 4 rows, and album 0 goes
    // to row 1. A missing year becomes an empty cell, since value() returns a default past the
    // end.
    SG_Disco->SetRowCount(1 + int(info.Discography.size()));
    for (int row = 0; row < int(info.Discography.size()); ++row)
        for (int col = 0; col < 2; ++col)
            SG_Disco->SetCells(col, row + 1, info.Discography.at(row).value(col));
    SG_Disco->resizeColumnsToContents();
}

// Works on the slug of the current artist, not on the caption in the window. The texts are cleared
// only when a cache file existed; the album grid keeps its rows here.
void OnlineWindow::MI_DeleteArtistInfoClick() {
    const QString file = ArtistInfoCacheFile(ArtistInfoDir, Radio.CurrentArtistSlug);
    if (!file.isEmpty() && QFile::exists(file)) {
        QFile::remove(file);
        MemoArtiest->clear();
        LB_Genre->setText("-");
        LabelSimilar->setText("-");
    }
    // Also without a cache file (what shows came from the working file): the next search runs.
    Radio.ShownArtistSlug = "x";
}

// The order matters: the deletion still needs the slug set so far, and the running search is
// stopped before slug and spelling change. Without the ShownCaptions port the caption counts as
// "--", which yields an empty slug.
void OnlineWindow::MI_ReloadArtistInfoClick() {
    MI_DeleteArtistInfoClick();
    ArtistInfoThread->Stop();
    // Slug and service spelling from the same caption, so the cache file of one artist is
    // never filled with what the service says of another.
    SetCurrentArtist(Ports.ShownCaptions ? Ports.ShownCaptions().Artist : QString("--"));
    SearchArtistInfo();
}

void OnlineWindow::SpeedButton5Click() {
    PM_Information->popup(QCursor::pos());
}

void OnlineWindow::SB_LastFMClick() {
    AskTopTracks(Ports.ShownCaptions ? Ports.ShownCaptions().Artist : QString("--"));
}

// Captions that name no artist ("--", "unknown" in any case, empty) end here before any state
// changes, so the list on display and the remembered artist stay.
void OnlineWindow::AskTopTracks(const QString &artist) {
    if (artist == "--" || artist.toUpper() == "UNKNOWN" || artist.isEmpty())
        return;
    const QString wikiArtist = MakeWikiArtist(artist, QChar('+'));
    // The tracks of this artist are shown or on their way already.
    if (wikiArtist == TopTracksArtist)
        return;
    // Remembered before the request starts, so a second click for the same artist returns above;
    // ShowTopTracks forgets it again when the request fails.
    TopTracksArtist = wikiArtist;
    // Replaces the spelling alone, not CurrentArtistSlug. StartArtistInfo and
    // MI_ReloadArtistInfoClick write both anew before they search.
    Radio.WikiArtist = wikiArtist;
    // Stays disabled until ShowTopTracks runs. LB_LastFMInfoClick reads this state too, so opening
    // the panel during a request does not start another.
    SB_LastFM->setEnabled(false);
    LB_MostPlayed->clear();
    Radio.TopTracksList.clear();
    // Without an API key the search is started with an empty address instead of a built one.
    TopTracksThread->Start(LastFMApiKey.isEmpty() ? QString() : TopTracksUrl(LastFMApi, wikiArtist, LastFMApiKey));
}

void OnlineWindow::ShowTopTracks(bool ok, const QStringList &tracks) {
    if (!ok)
        TopTracksArtist.clear(); // asked again on the next click
    Radio.TopTracksList = tracks;
    LB_MostPlayed->clear();
    LB_MostPlayed->addItems(tracks);
    if (LB_MostPlayed->count() > 1)
        LB_MostPlayed->scrollToItem(LB_MostPlayed->item(1), QAbstractItemView::PositionAtTop);
    // Enabled after success and failure alike; otherwise neither the button nor the panel's
    // caption could ask again.
    SB_LastFM->setEnabled(true);
}

void OnlineWindow::LB_LastFMInfoClick() {
    PanelVykInfo->hide();
    PanelLastFM->show();
    // Lets the panel swap be painted before the request begins. Handled events may include the end
    // of an earlier request, which is why the button is tested only afterwards.
    QCoreApplication::processEvents();
    if (SB_LastFM->isEnabled())
        SB_LastFMClick();
}

void OnlineWindow::LB_VykInfoClick() {
    PanelVykInfo->show();
    PanelLastFM->hide();
}
