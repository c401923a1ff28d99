// The main window's core services: translation, the configuration file, name slugs,
// downloads, the browser and archives.
#include "app/form1.h"
#include "core/archives.h"
#include "core/configfile.h"
#include "core/damagedfile.h"
#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/download.h"
#include "core/framelayout.h"
#include "core/safefile.h"
#include "core/slugs.h"
#include "core/ui/formconfig.h"
#include "core/ui/showmessage.h"
#include "library/ui/librarywindow.h"
#include "online/ui/archivepage.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/podcastpage.h"
#include "playback/ui/formeq.h"
#include "playback/ui/playbackwindow.h"
#include "rip/ui/ripwindow.h"
#include "tageditor/ui/formfilltagfromfile.h"
#include "tageditor/ui/tageditorwindow.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QMenu>
#include <QSet>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <array>
#include <numeric>

namespace {
std::function<bool(const QUrl &)> browserLauncher;

int SplitterPosition(const QSplitter *splitter) {
    return splitter && !splitter->sizes().isEmpty() ? splitter->sizes().first() : 0;
}

void SetSplitterPosition(QSplitter *splitter, int position) {
    if (!splitter || splitter->count() < 2 || position < 0)
        return;
    QList<int> sizes = splitter->sizes();
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    sizes[0] = position;
    sizes[1] = std::max(total - position, 1);
    splitter->setSizes(sizes);
}

// A grid that is not built, or has no title row yet, gets its titles when it is filled.
void SetGridTitles(TStringGrid *grid, std::initializer_list<std::pair<int, const char *>> titles,
                   const TForm1 &form) {
    if (!grid || grid->RowCount() < 1)
        return;
    for (const auto &[column, text] : titles)
        if (column < grid->ColCount())
            grid->SetCells(column, 0, form.Vertaal(text));
}
} // namespace

QString TForm1::Vertaal(const QString &text) const {
    return Core.Vertaal(text);
}

namespace {
// Pages are added by several parts of the window, some before others: each tab keeps the
// English name it was added with and is translated from that, never by its position.
void TranslateTabs(QTabWidget *pages, const TForm1 &form) {
    QTabBar *bar = pages->tabBar();
    for (int i = 0; i < pages->count(); ++i) {
        if (!bar->tabData(i).isValid())
            bar->setTabData(i, pages->tabText(i));
        pages->setTabText(i, form.Vertaal(bar->tabData(i).toString()));
    }
}

// A text keeps a trailing "..." or ":" outside the look-up, as the language files hold the
// words only.
QString TranslateWithSuffix(const QString &english, const TForm1 &form) {
    for (const char *suffix : {"...", ":"})
        if (english.endsWith(suffix) && english.size() > int(qstrlen(suffix)))
            return form.Vertaal(english.chopped(int(qstrlen(suffix)))) + suffix;
    return form.Vertaal(english);
}

// Each text is translated from the English it was made with. A text the program changed
// since the last translation (a caption that follows a state) is the new English.
void TranslateText(QObject *owner, const QString &shown, const std::function<void(const QString &)> &set,
                   const char *key, const TForm1 &form) {
    const QString lastSet = owner->property((QByteArray(key) + "Shown").constData()).toString();
    QString english = owner->property(key).toString();
    if (english.isEmpty() || shown != lastSet)
        english = shown;
    if (english.isEmpty())
        return;
    const QString translated = TranslateWithSuffix(english, form);
    owner->setProperty(key, english);
    owner->setProperty((QByteArray(key) + "Shown").constData(), translated);
    set(translated);
}

void TranslateMenus(TForm1 &form) {
    QList<QAction *> actions = form.findChildren<QAction *>();
    for (QMenu *menu : form.findChildren<QMenu *>())
        actions += menu->actions();
    QSet<QAction *> done; // an action in two menus is translated once
    for (QAction *action : actions) {
        if (action->isSeparator() || done.contains(action))
            continue;
        done.insert(action);
        TranslateText(
            action, action->text(), [action](const QString &text) { action->setText(text); }, "EnglishText",
            form);
    }
}

// The captions of the window's own buttons and check boxes (those of the dialogs are
// translated by the dialogs). A glyph or a text the language file lacks stays as it is.
void TranslateButtons(TForm1 &form) {
    for (QAbstractButton *button : form.findChildren<QAbstractButton *>())
        if (button->window() == &form && !button->text().isEmpty())
            TranslateText(
                button, button->text(), [button](const QString &text) { button->setText(text); },
                "EnglishText", form);
}

// Most labels show what plays, a count or a state, which is never looked up: only the
// labels that carry one of these fixed captions are translated.
constexpr std::array<const char *, 8> kFixedLabelCaptions = {
    "Size", "to", "Filter", "General Search String:", "Radio directory", "on", "Trimmed", "Tempo:"};

bool IsFixedLabel(const QLabel *label) {
    if (label->property("EnglishText").isValid())
        return true;
    return std::any_of(kFixedLabelCaptions.begin(), kFixedLabelCaptions.end(),
                       [label](const char *caption) { return label->text() == QLatin1String(caption); });
}

void TranslateLabels(TForm1 &form, const QList<const QLabel *> &shownData) {
    for (QLabel *label : form.findChildren<QLabel *>())
        if (label->window() == &form && !shownData.contains(label) && IsFixedLabel(label))
            TranslateText(
                label, label->text(), [label](const QString &text) { label->setText(text); }, "EnglishText",
                form);
}

void TranslateHints(TForm1 &form) {
    for (QToolButton *button : form.findChildren<QToolButton *>())
        if (!button->toolTip().isEmpty())
            TranslateText(
                button, button->toolTip(), [button](const QString &text) { button->setToolTip(text); },
                "EnglishHint", form);
}
} // namespace

namespace {
// The areas of the screens a window may take, the primary one first.
QList<QRect> AvailableScreenAreas() {
    QList<QRect> areas;
    if (const QScreen *primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            areas << screen->availableGeometry();
    return areas;
}
} // namespace

// Translates the controls the window has, each from its fixed English text, so that a
// second run after a language change starts from English again.
void TForm1::VertaalForm1() {
    LibraryWindow &library = Library();
    if (library.LB_Artist1->count() > 1)
        library.LB_Artist1->item(0)->setText(Vertaal("All"));
    TranslateTabs(PageControl1, *this);
    TranslateTabs(PageControl2, *this);
    TranslateTabs(PageControl3, *this);
    TranslateMenus(*this);
    TranslateHints(*this);
    TranslateButtons(*this);
    library.ShowQueueModes(); // the shuffle and repeat captions and hints, from their state
    const PlaybackWindow &playback = Playback();
    TranslateLabels(*this, {playback.LB_Artiest, playback.LB_Titel, playback.LB_CD, LB_Filename});
    SetGridTitles(library.SG_All, {{1, "Artist"}, {3, "Title"}, {5, "Path"}, {6, "Filename"}}, *this);
    SetGridTitles(library.SG_Play, {{1, "Artist"}, {3, "Title"}, {4, "Album"}, {5, "Year"}}, *this);
    SetGridTitles(library.SG_CUE, {{1, "Artist"}, {2, "Title"}, {3, "Time"}, {4, "Album"}}, *this);
    SetGridTitles(Online().SG_Disco, {{0, "Album"}, {1, "Year"}}, *this);
    for (TStringGrid *stations :
         {Online().StringGridRadioAir, Online().SG_ListenLive, Online().StringGridPresets})
        SetGridTitles(stations, {{1, "Name"}, {2, "Country"}, {3, "Genres"}}, *this);
    SetGridTitles(Online().StringGridRecorded, {{0, "Date"}, {1, "Radio Station"}}, *this);
    if (Online().Archive)
        SetGridTitles(Online().Archive->StringGrid2, {{1, "Artist"}, {2, "Title"}, {3, "Year"}, {4, "Genre"}},
                      *this);
    if (Online().Podcasts)
        SetGridTitles(Online().Podcasts->StringGrid1, {{0, "Date"}, {1, "Title"}}, *this);
    if (RipPart)
        SetGridTitles(
            RipPart->StringGridCD,
            {{0, "Track"}, {1, "Artist"}, {2, "Title"}, {3, "Album"}, {4, "Time"}, {5, "Year"}, {6, "Genre"}},
            *this);
}

ConfigWindowState TForm1::WindowStateFromControls() const {
    ConfigWindowState state;
    state.ThumbSize = TB_ThumbSize->value();
    state.Left = x();
    state.Top = y();
    state.Height = height();
    state.Width = width();
    // A splitter the user has not dragged keeps the position that was stored: what the
    // layout makes of it while the window is built is no choice of the user's, and writing
    // that back would move it a little at every start. Once the user resized the window
    // the stored places no longer describe it: every pane is stored where it is.
    const bool resized = LayoutPlacedSize.isValid() && size() != LayoutPlacedSize;
    const auto position = [this, resized](int index, const QSplitter *splitter) {
        const int stored = UnmovedSplitterPositions.at(static_cast<std::size_t>(index));
        return stored >= 0 && !resized ? stored : SplitterPosition(splitter);
    };
    state.Splitter1Left = position(0, Splitter1);
    state.Splitter3Left = position(1, Splitter3);
    state.Splitter2Top = position(2, Splitter2);
    state.Splitter5Top = position(3, Splitter5);
    if (FormConfig)
        for (int i = 0; i < FormConfig->CLB_Lyrics->count(); ++i) {
            const QListWidgetItem *item = FormConfig->CLB_Lyrics->item(i);
            state.LyricsSources.append({item->text(), item->checkState() == Qt::Checked});
        }
    if (Playback().FormEQ) {
        state.EQSwitch = EQSwitchApplied ? Playback().FormEQ->CB_EQ->isChecked() : Settings->EQOn;
        state.PreAmp = Playback().FormEQ->TrackBar1->value();
    }
    const QListWidgetItem *country = Online().LB_land1->currentItem();
    state.Country = country ? country->text() : Online().StoredCountry;
    if (const TFormFillTagFromFile *masks = TagEditorPart->FormFillTagFromFile)
        for (int i = 0; i < masks->ListBox1->count(); ++i)
            state.Masks << masks->ListBox1->item(i)->text();
    return state;
}

void TForm1::ApplyWindowState(const ConfigWindowState &state) {
    TB_ThumbSize->setValue(state.ThumbSize);
    if (state.Width > 0 && state.Height > 0)
        resize(state.Width, state.Height);
    // The stored place is the frame's, and the frame is what must fit (once the window
    // system has framed the window; before, its size is the window's).
    move(PlaceOnScreens(QRect(QPoint(state.Left, state.Top), frameGeometry().size()), AvailableScreenAreas()));
    SetSplitterPosition(Splitter1, state.Splitter1Left);
    SetSplitterPosition(Splitter3, state.Splitter3Left);
    SetSplitterPosition(Splitter2, state.Splitter2Top);
    SetSplitterPosition(Splitter5, state.Splitter5Top);
    UnmovedSplitterPositions = {state.Splitter1Left, state.Splitter3Left, state.Splitter2Top,
                                state.Splitter5Top};
    if (FormConfig) {
        FormConfig->CLB_Lyrics->clear();
        for (const LyricsSourceEntry &source : state.LyricsSources) {
            auto *item = new QListWidgetItem(source.Path, FormConfig->CLB_Lyrics);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(source.Checked ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (Playback().FormEQ)
        Playback().FormEQ->TrackBar1->setValue(state.PreAmp);
    const QList<QListWidgetItem *> countries =
        Online().LB_land1->findItems(state.Country, Qt::MatchExactly | Qt::MatchCaseSensitive);
    Online().LB_land1->setCurrentItem(countries.value(0));
    // A country the box does not list is kept as stored, not erased by the next write.
    Online().StoredCountry = countries.isEmpty() ? state.Country : QString();
    if (countries.isEmpty())
        Online().LB_land1->setCurrentRow(-1);
    if (TFormFillTagFromFile *masks = TagEditorPart->FormFillTagFromFile) {
        masks->ListBox1->clear();
        masks->ListBox1->addItems(state.Masks);
    }
}

void TForm1::ReadConfig() {
    const QString path = Core.ConfigDir + "/" + kConfigFileName;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        DebugLog(QString("ReadConfig: cannot read %1: %2; the defaults stay").arg(path, file.errorString()));
        return;
    }
    ConfigData data = ConfigFromGlobals(*Settings, Core);
    data.Window = WindowStateFromControls();
    QStringList damage;
    if (ParseConfig(file.readAll(), data, &damage) == ConfigReadResult::Outdated) {
        Settings->Language = data.Settings.Language;
        Settings->LamePath = data.Settings.LamePath;
        // Now, in the file's language: the wizard that follows is what the notice announces.
        ShowMessageNow(Vertaal("Config needs to be updated."));
        return;
    }
    ApplyConfigToGlobals(data, *Settings, Core);
    ApplyWindowState(data.Window);
    ConfigLoaded = true;
    if (!damage.isEmpty())
        ReportDamagedConfig(path, damage);
}

// The close writes the settings anew, the lines read and the defaults of the others: what
// the damaged file held goes aside first, and the user hears once which settings were lost.
void TForm1::ReportDamagedConfig(const QString &path, const QStringList &damage) {
    const DamagedCopy copy = KeepDamagedCopy(path);
    if (copy.Known)
        return;
    QString text = Vertaal("The settings file is damaged. These settings could not be read and keep their "
                           "defaults:") +
                   "\n" + damage.join("\n");
    if (!copy.Path.isEmpty())
        text += "\n" + Vertaal("The damaged file is kept as:") + "\n" + copy.Path;
    ShowMessage(text);
}

bool TForm1::WriteConfig() {
    ConfigData data = ConfigFromGlobals(*Settings, Core);
    // English only for want of the file this run: the user's choice stays stored.
    if (data.Settings.Language == "EN" && !Core.Translation.MissingLanguage().isEmpty())
        data.Settings.Language = Core.Translation.MissingLanguage();
    data.Window = WindowStateFromControls();
    return WriteFileSafely(Core.ConfigDir + "/" + kConfigFileName, FormatConfig(data));
}

QString TForm1::ConvertArtist(const QString &artist, bool removeSpaces) {
    return ::ConvertArtist(artist, removeSpaces);
}
QString TForm1::ConvertTitle(const QString &title) {
    return ::ConvertTitle(title);
}
QString TForm1::ConvertAlbum(const QString &album) {
    return ::ConvertAlbum(album);
}
QString TForm1::ReplaceHTMLQoutes(const QString &text) {
    return ::ReplaceHTMLQoutes(text);
}
bool TForm1::DownloadFile(const QString &url, const QString &file) {
    return ::DownloadFile(url, file);
}
bool TForm1::DownloadHTTP(const QString &url, const QString &file) {
    return ::DownloadHTTP(url, file);
}
bool TForm1::UnZipIt(const QString &archive, const QString &destination) {
    return ::UnZipIt(archive, destination);
}
bool TForm1::ZipIt(const QString &sourceFolder, const QString &archive) {
    return ::ZipIt(sourceFolder, archive);
}

void TForm1::SetBrowserLauncher(std::function<bool(const QUrl &)> launcher) {
    browserLauncher = std::move(launcher);
}

void TForm1::BrowseTo(const QString &url) {
    if (!IsBrowsableUrl(url)) {
        DebugLog("BrowseTo: refused " + url.left(200));
        return;
    }
    const QUrl address(url, QUrl::StrictMode);
    const bool started = browserLauncher ? browserLauncher(address) : QDesktopServices::openUrl(address);
    if (!started)
        DebugLog("BrowseTo: no browser could be started");
}
