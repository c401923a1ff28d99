// The lyrics: the plug-ins found at start-up (listed in the configuration window and in
// the "Reload Songtext from" menu), the lyrics pane with its menu, and the search for the
// lyrics of what plays.
#include "core/debuglog.h"
#include "core/safefile.h"
#include "core/settings.h"
#include "core/ui/formconfig.h"
#include "core/ui/named.h"
#include "core/ui/showmessage.h"
#include "online/lyricsplugins.h"
#include "online/lyricssearch.h"
#include "online/radiostate.h"
#include "online/ui/clicklabel.h"
#include "online/ui/onlinewindow.h"
#include "playback/playbackstate.h"
#include "playback/playstate.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

// Lists the lyrics plug-ins and shows the lyrics of a song from its tag, the cache, a site or a
// text file. BuildLyricsMenu must run before ListLyricsPlugins, which refills the submenu made
// there. ReloadLyrics notes the artist, title and cache file, then shows the tag's text or has
// StartLyricsSearch hand a query to the search object, whose signals end in ShowLyrics or
// ShowNoLyrics. Those noted values stay in members, so that searching from one chosen site, saving
// and removing work on the same song. LyricsShown passes the new text on to listeners.
QStringList OnlineWindow::FindLyricsPlugins(const QString &folder) { return FindLyricsPluginFiles(folder); }

namespace {
// The program's own plug-in goes first, in the list and in the configuration window.
void PutOwnPluginFirst(QStringList &files, int i, TFormConfig *config) {
    // A swap, not a shift: with the own plug-in at 2, the list a, b, own becomes own, b, a.
    files.swapItemsAt(0, i);
    if (!config)
        return;
    // Without a match value(0) gives a null pointer, whose row is not above 0, so the window's
    // list stays as it is.
    const int row = config->CLB_Lyrics->row(config->CLB_Lyrics->findItems(files.at(0), Qt::MatchExactly).value(0));
    if (row > 0) {
        QListWidgetItem *first = config->CLB_Lyrics->takeItem(0);
        // Taking item 0 moves the others up by one, so the item found at row 2 is now at 1. It
        // goes in at 0 and the former first at 2, which matches the swap in the file list.
        // takeItem hands over ownership and insertItem gives it back.
        QListWidgetItem *found = config->CLB_Lyrics->takeItem(row - 1);
        config->CLB_Lyrics->insertItem(0, found);
        config->CLB_Lyrics->insertItem(row, first);
    }
}

bool PlaysLibrarySong(uint8_t stream) { return stream == kStreamDeckA || stream == kStreamDeckB; }
} // namespace

void OnlineWindow::ListLyricsPlugins(const QString &pluginDir, TFormConfig *config) {
    Config = config;
    LyricsPluginDir = pluginDir;
    // No plug-in folder (no full program path) means no plug-ins, never the working folder's.
    LyricsPluginFiles = pluginDir.isEmpty() ? QStringList() : FindLyricsPlugins(pluginDir);
    for (int i = 0; i < LyricsPluginFiles.size(); ++i) {
        // Added before the swap below, which looks the file up in the window's list.
        if (config)
            config->AddLyricsSource(LyricsPluginFiles.at(i));
        // At 0 it is already first. The file swapped to place i was added in an earlier round and
        // isn't visited again, so none is listed twice.
        if (LyricsPluginFiles.at(i).contains("Vyk.lpl") && i > 0)
            PutOwnPluginFirst(LyricsPluginFiles, i, config);
    }
    // Clearing also deletes the "File" action made by BuildLyricsMenu, so it is made and connected
    // again.
    MenuItem96->clear();
    MenuItem106 = MenuItem96->addAction("File");
    connect(MenuItem106, &QAction::triggered, this, [this] { MenuItem106Click(); });
    MenuItem96->addSeparator();
    for (const QString &file : LyricsPluginFiles) {
        const QString caption = QFileInfo(file).fileName();
        QAction *item = MenuItem96->addAction(caption);
        item->setData(file);
        // The file name is passed on instead of an index, because the order of the sites can
        // differ by the time of the click.
        connect(item, &QAction::triggered, this, [this, caption] { OnSubItemLyricsHasClick(caption); });
    }
}

void OnlineWindow::BuildLyricsMenu(QWidget *frame) {
    PM_Songtext = Named("PM_Songtext", new QMenu("Songtext", frame));
    MenuItem93 = PM_Songtext->addAction("Save Songtext");
    PM_Songtext->addSeparator();
    MI_ReloadSongtext = PM_Songtext->addAction("Reload Songtext");
    MenuItem96 = PM_Songtext->addMenu("Reload Songtext from");
    MenuItem106 = MenuItem96->addAction("File");
    MenuItem96->addSeparator();
    PM_Songtext->addSeparator();
    MI_RemoveSongtext = PM_Songtext->addAction("Remove Songtext");
    connect(MenuItem93, &QAction::triggered, this, [this] { MenuItem93Click(); });
    connect(MI_ReloadSongtext, &QAction::triggered, this, [this] { MI_ReloadSongtextClick(); });
    connect(MenuItem106, &QAction::triggered, this, [this] { MenuItem106Click(); });
    connect(MI_RemoveSongtext, &QAction::triggered, this, [this] { MI_RemoveSongtextClick(); });
    BuildLyricsPane(frame);
}

void OnlineWindow::BuildLyricsPane(QWidget *frame) {
    LyricsPane = Named("LyricsPane", new QWidget(frame));
    auto *layout = new QVBoxLayout(LyricsPane);
    auto *top = new QHBoxLayout;
    SpeedButton2 = Named("SpeedButton2", new QToolButton(LyricsPane));
    SpeedButton2->setText("Lyrics");
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    auto *source = new ClickLabel("-", LyricsPane); // opens where the lyrics came from
    source->Clicked = [this] { LabelLyricSourceClick(); };
    source->setTextFormat(Qt::PlainText); // a site's address is never markup
    source->setCursor(Qt::PointingHandCursor);
    LabelLyricSource = source;
    top->addWidget(SpeedButton2);
    top->addWidget(LabelLyricSource, 1);
    MemoLyrics = Named("MemoLyrics", new QPlainTextEdit(LyricsPane));
    MemoLyrics->setReadOnly(true);
    layout->addLayout(top);
    layout->addWidget(MemoLyrics, 1);
    // The window is the parent and so deletes the search object.
    SongTextThread = new LyricsSearch(Radio.NoLyricsList, this);
    connect(SongTextThread, &LyricsSearch::Found, this, [this](const LyricsResult &result) { ShowLyrics(result); });
    connect(SongTextThread, &LyricsSearch::NoLyrics, this, [this] { ShowNoLyrics(); });
}

// The pointer is tested because the search object exists only once the pane is built.
bool OnlineWindow::LyricsBusy() const { return SongTextThread && SongTextThread->Busy(); }

// With a configuration window its rows count, in the order they stand now; without one, the order
// of the files found. LyricsSiteIndex is a place in this list.
QStringList OnlineWindow::LyricsSites() const {
    if (!Config)
        return LyricsPluginFiles;
    QStringList sites;
    for (int i = 0; i < Config->CLB_Lyrics->count(); ++i)
        sites << Config->CLB_Lyrics->item(i)->text();
    return sites;
}

void OnlineWindow::MI_ReloadSongtextClick() {
    // Two dashes stand for an unknown artist or title, on which ReloadLyrics clears the pane and
    // searches nothing.
    const ArtistAndTitle shown = Ports.ShownCaptions ? Ports.ShownCaptions() : ArtistAndTitle{"--", "--"};
    ReloadLyrics(shown.Artist, shown.Title);
}

void OnlineWindow::ReloadLyrics(const QString &artist, const QString &title) {
    // Stopped first, so that a search for the previous song doesn't fill the pane that is cleared
    // here.
    if (LyricsBusy())
        SongTextThread->Stop();
    MemoLyrics->clear();
    emit LyricsShown(QString());
    if (artist == "--" || title == "--") {
        LabelLyricSource->setText("-");
        return;
    }
    LyricsArtist = artist;
    LyricsTitle = title;
    LyricsFile = LyricsCacheFile(Settings ? Settings->SongtextDir : QString(), artist, title);
    // A tag can be read only for a song from the library on one of the two decks, with a valid
    // song number and a port that turns it into a file name.
    if (PlaysLibrarySong(Playback.Stream) && LyricsSong >= 0 && Ports.SongFile) {
        const QString tagged = LyricsTagOfFile(Ports.SongFile(LyricsSong));
        if (!tagged.isEmpty()) {
            MemoLyrics->setPlainText(tagged);
            LabelLyricSource->setText("ID3-Tag");
            LyricsSource = "ID3-Tag";
            emit LyricsShown(MemoLyrics->toPlainText());
            // Lyrics in the tag win over the cache and the sites, so no search is started.
            return;
        }
    }
    // A new search starts with an empty list and at the first site.
    Radio.NoLyricsList.clear();
    LyricsSiteIndex = 0;
    StartLyricsSearch();
}

void OnlineWindow::ForgetLyrics() {
    if (LyricsBusy())
        SongTextThread->Stop();
    // The pane's widgets are tested as well, so this can be called before the pane is built.
    if (MemoLyrics)
        MemoLyrics->clear();
    if (LabelLyricSource)
        LabelLyricSource->setText("-");
    LyricsSource.clear();
    emit LyricsShown(QString());
}

void OnlineWindow::OnSubItemLyricsHasClick(const QString &caption) {
    const QStringList sites = LyricsSites();
    int found = -1;
    for (int i = 0; i < sites.size() && found < 0; ++i)
        if (QFileInfo(sites.at(i)).fileName() == caption)
            found = i;
    MemoLyrics->clear();
    const ArtistAndTitle shown = Ports.ShownCaptions ? Ports.ShownCaptions() : ArtistAndTitle{"--", "--"};
    // LyricsFile stays empty until ReloadLyrics has taken on a song. The captions are just tested
    // here; the search uses the artist and title stored there.
    if (found < 0 || shown.Artist == "--" || shown.Title == "--" || LyricsFile.isEmpty())
        return;
    Radio.NoLyricsList.clear();
    // The search starts at the chosen site instead of the first.
    LyricsSiteIndex = found;
    StartLyricsSearch();
}

void OnlineWindow::StartLyricsSearch() {
    LyricsQuery query;
    query.Artist = LyricsArtist;
    query.Title = LyricsTitle;
    query.CacheFile = LyricsFile;
    query.Sites = LyricsSites();
    query.SiteIndex = LyricsSiteIndex;
    // Without settings this is false.
    query.CacheSongtext = Settings && Settings->CacheSongtext;
    SongTextThread->Start(query);
}

// The shown text is what this search found: with the cache switched off a site's new
// text is shown, which the cache then holds too.
void OnlineWindow::ShowLyrics(const LyricsResult &result) {
    LyricsSource = result.Source;
    // A cached text brings no new address; LabelLyricSourceClick deals with the cache before it
    // looks at WebURL.
    if (!result.FromCache)
        WebURL = result.WebURL;
    MemoLyrics->setPlainText(result.Lines.join('\n'));
    LabelLyricSource->setText(result.Source);
    DebugLog(result.FromCache ? "Lyric loaded from cache: " + LyricsFile : "Lyric loaded from " + result.Source);
    emit LyricsShown(MemoLyrics->toPlainText());
}

void OnlineWindow::ShowNoLyrics() {
    LabelLyricSource->setText("-");
    emit LyricsShown(QString());
    DebugLog("SYNCED: NoLyrics");
}

void OnlineWindow::MenuItem93Click() {
    if (LyricsFile.isEmpty())
        return;
    QDir().mkpath(QFileInfo(LyricsFile).absolutePath());
    QString text = MemoLyrics->toPlainText();
    // The file ends with a line break: "la" is saved with one added, a text that already has one
    // is left alone, and an empty pane gives an empty file.
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    if (!WriteFileSafely(LyricsFile, text.toUtf8()))
        ShowMessage(Vertaal("The lyrics could not be saved") + " " + LyricsFile);
}

void OnlineWindow::MenuItem106Click() {
    // The port, when set, takes the place of the file dialog. A cancelled dialog gives an empty
    // name and changes nothing.
    const QString file = Ports.ChooseLyricsFile
                             ? Ports.ChooseLyricsFile()
                             : QFileDialog::getOpenFileName(nullptr, QString(), QString(),
                                                            "Text Files (*.txt *.lrc);;All Files (*)");
    if (!file.isEmpty())
        LoadLyricsFile(file);
}

void OnlineWindow::LoadLyricsFile(const QString &file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // Reads 4 << 20 = 4,194,304 bytes at most, so a huge file picked by mistake doesn't fill the
    // memory; what lies beyond is left out.
    MemoLyrics->setPlainText(QString::fromUtf8(in.read(int64_t(4) << 20)));
    Radio.NoLyricsList.clear();
    emit LyricsShown(MemoLyrics->toPlainText());
}

void OnlineWindow::MI_RemoveSongtextClick() {
    // The stored text goes too, otherwise the next search could bring it back from the cache.
    if (!LyricsFile.isEmpty())
        QFile::remove(LyricsFile);
    MemoLyrics->clear();
    emit LyricsShown(QString());
}

void OnlineWindow::SpeedButton2Click() { PM_Songtext->popup(QCursor::pos()); }

void OnlineWindow::LabelLyricSourceClick() {
    const QString shown = LabelLyricSource->text();
    if (shown == "-" || shown.isEmpty())
        return;
    if (shown == kLyricsCacheSource) {
        Browse(Radio.ProductSite);
        return;
    }
    // The prefix fits https as well; anything else is not handed to the browser.
    if (!WebURL.startsWith("http"))
        return;
    const QString productHost = QUrl(Radio.ProductSite).host();
    // The test for an empty host is needed because contains is true for an empty string, which
    // would send every click to ProductSite.
    Browse(!productHost.isEmpty() && WebURL.contains(productHost) ? Radio.ProductSite : WebURL);
}
