// The online groups of the options dialog: the order of the lyrics sites, the check for a
// newer version and the music-information service login (present, but disabled).
#include "core/settings.h"
#include "core/ui/formconfig.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/named.h"
#include "core/ui/showmessage.h"
#include "online/radiostate.h"
#include "online/ui/clicklabel.h"
#include "online/ui/onlinewindow.h"
#include "online/webservices.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

namespace {
// The parent owns the button, so the members that point to these buttons never delete them.
QToolButton *NewButton(QWidget *parent, const QString &caption, const QString &hint) {
    auto *button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

// Takes an existing label so that a subclass such as ClickLabel gets the same text format as a
// plain one. The parent is used only when no label is given; a label passed in keeps the parent it
// was made with.
QLabel *NewLabel(QWidget *parent, QLabel *label = nullptr) {
    if (!label)
        label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // answers from the web are never markup
    return label;
}

// Whether a file lies inside the folder (after resolving links and "..").
bool IsInside(const QString &file, const QString &folder) {
    // canonicalFilePath() is empty for a path that does not exist, so a missing file or folder
    // counts as outside. The added "/" keeps a sibling out: "/a/lyrics2/x" starts with "/a/lyrics"
    // but not with "/a/lyrics/".
    const QString dir = QFileInfo(folder).canonicalFilePath();
    const QString path = QFileInfo(file).canonicalFilePath();
    return !dir.isEmpty() && !path.isEmpty() && path.startsWith(dir + "/");
}
} // namespace

// SB_Update doubles as the mark that the controls exist: a second call returns before it could
// build them twice or change Config.
void OnlineWindow::BuildConfigControls(TFormConfig *config) {
    if (!config || SB_Update)
        return;
    Config = config;
    // One manager, owned by the window, serves the update check and both login requests.
    if (!Network)
        Network = new QNetworkAccessManager(this);
    auto *lyricsButtons = new QWidget(config);
    auto *row = new QHBoxLayout(lyricsButtons);
    row->setContentsMargins(0, 0, 0, 0);
    SpeedButton13 = Named("SpeedButton13", NewButton(lyricsButtons, "Up", "Move Up"));
    SpeedButton14 = Named("SpeedButton14", NewButton(lyricsButtons, "Down", "Move Down"));
    SpeedButton15 = Named("SpeedButton15", NewButton(lyricsButtons, "Delete", "Delete Lyric Plugin"));
    SpeedButton16 = Named("SpeedButton16", NewButton(lyricsButtons, "Add", "Add a Lyric Plugin"));
    for (QToolButton *button : {SpeedButton13, SpeedButton14, SpeedButton15, SpeedButton16})
        row->addWidget(button);
    row->addStretch(1);
    connect(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
    connect(SpeedButton14, &QToolButton::clicked, this, [this] { SpeedButton14Click(); });
    connect(SpeedButton15, &QToolButton::clicked, this, [this] { SpeedButton15Click(); });
    connect(SpeedButton16, &QToolButton::clicked, this, [this] { SpeedButton16Click(); });

    auto *update = new QWidget(config);
    auto *updateRow = new QHBoxLayout(update);
    updateRow->setContentsMargins(0, 0, 0, 0);
    SB_Update = Named("SB_Update", NewButton(update, "Check for update", "Check for update"));
    Label_UpdateInfo = Named("Label_UpdateInfo", NewLabel(update));
    auto *website = new ClickLabel(update);
    // The member is read at the click, not here, so the handler may be set before Label_Website is
    // assigned on the next line.
    website->Clicked = [this] { Browse(Label_Website->text()); }; // only web addresses open
    Label_Website = Named("Label_Website", NewLabel(update, website));
    Label_Website->setCursor(Qt::PointingHandCursor);
    Label_UpdateInfo->hide();
    Label_Website->hide();
    updateRow->addWidget(SB_Update);
    updateRow->addWidget(Label_UpdateInfo);
    updateRow->addWidget(Label_Website, 1);
    connect(SB_Update, &QToolButton::clicked, this, [this] { SB_UpdateClick(); });

    GroupLastFM = Named("GroupLastFM", new QGroupBox("LastFM", config));
    auto *login = new QFormLayout(GroupLastFM);
    Button12 = Named("Button12", new QPushButton("Get authorisation", GroupLastFM));
    Button13 = Named("Button13", new QPushButton("Get Session authorisation", GroupLastFM));
    // This label comes from the dialog's own page and is not made here; addRow below moves it into
    // the group beside its button.
    Label41 = config->MusicInfo->Label41;
    Label46 = Named("Label46", NewLabel(GroupLastFM));
    login->addRow(Button12, Label41);
    login->addRow(Button13, Label46);
    connect(Button12, &QPushButton::clicked, this, [this] { Button12Click(); });
    connect(Button13, &QPushButton::clicked, this, [this] { Button13Click(); });
    // Disabled buttons send no clicks, so the two handlers connected above do not run from the
    // dialog.
    for (QWidget *control : std::initializer_list<QWidget *>{Button12, Button13, Label41, Label46})
        control->setEnabled(false);

    config->Lyrics->Add(lyricsButtons);
    config->Updates->Add(update);
    config->MusicInfo->Add(GroupLastFM);
}

// The answer arrives later through the event loop. Override cursors stack, so the one set here
// needs exactly one restore: each way out goes through the show lambda once, which restores it
// first.
void OnlineWindow::SB_UpdateClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Label_UpdateInfo->show();
    const auto show = [this](UpdateAnswer answer) {
        QApplication::restoreOverrideCursor();
        if (answer == UpdateAnswer::NetworkProblem) {
            Label_UpdateInfo->setText(Vertaal("Network problem"));
            return;
        }
        if (answer == UpdateAnswer::NoUpdate) {
            Label_UpdateInfo->setText(Vertaal("No update found"));
            return;
        }
        Label_UpdateInfo->setText(Vertaal("Update available at:"));
        // The site held in Radio wins; UpdateSite is the fallback when that is empty.
        Label_Website->setText(Radio.ProductSite.isEmpty() ? UpdateSite : Radio.ProductSite);
        Label_Website->show();
    };
    // Without an address no request is sent, and the user sees the same text as for a failed one.
    const QString address = UpdateFileAddress(UpdateSite);
    if (address.isEmpty()) {
        show(UpdateAnswer::NetworkProblem);
        return;
    }
    // The lambda show is captured by copy, because this method has returned by the time the answer
    // comes.
    WebGet(*Network, address, WebTimeoutMs, this, [this, show](bool answered, int status, const QByteArray &body) {
        show(JudgeUpdateAnswer(answered, status, body));
        // Counted last, so the labels already hold the outcome when the number changes.
        ++WebAnswers;
    });
}

void OnlineWindow::SpeedButton13Click() {
    QListWidget *list = Config->CLB_Lyrics;
    const int row = list->currentRow();
    // Covers both no selection (-1) and the top row (0), which cannot go higher.
    if (row < 1)
        return;
    // takeItem hands the item over and insertItem gives it back to the list, so the same item
    // moves with all its data. The selection is then set to follow it, and repeated clicks keep
    // moving the same entry.
    list->insertItem(row - 1, list->takeItem(row));
    list->setCurrentRow(row - 1);
}

void OnlineWindow::SpeedButton14Click() {
    QListWidget *list = Config->CLB_Lyrics;
    const int row = list->currentRow();
    if (row < 0 || row >= list->count() - 1)
        return;
    // The row is taken out first, so the rows below have already shifted up when the item goes in
    // at row + 1. With A, B, C and row 0, taking A leaves B, C, and inserting at 1 gives B, A, C.
    list->insertItem(row + 1, list->takeItem(row));
    list->setCurrentRow(row + 1);
}

void OnlineWindow::SpeedButton15Click() {
    QListWidget *list = Config->CLB_Lyrics;
    const int row = list->currentRow();
    // Without a dialog the question cannot be asked, so nothing is deleted.
    if (row < 0 || !Dialog)
        return;
    const QString file = list->item(row)->text();
    if (!Dialog->ShowWith("WARNING", Vertaal("Do you want to delete"), "", QFileInfo(file).fileName(), Vertaal("YES"),
                          Vertaal("NO"), false))
        return;
    // A plug-in of an old configuration may name any file: only the plug-in folder's own
    // files are deleted, the others lose their entry only.
    if (IsInside(file, LyricsPluginDir))
        QFile::remove(file);
    // takeItem only detaches the item; the caller then owns it and must delete it.
    delete list->takeItem(row);
}

void OnlineWindow::SpeedButton16Click() { ShowMessage(Vertaal("Not yet implemented - Coming soon")); }

// The value of the answer's third line goes into the setting; the label tells only whether
// one is held. A failed request leaves the setting empty, without a message.
void OnlineWindow::AskCredential(const QString &address, QLabel *label, QString TSettings::*setting) {
    // The member pointer names the setting to fill, so the token and the session share this one
    // path.
    WebGet(*Network, address, WebTimeoutMs, this, [this, label, setting](bool answered, int status,
                                                                         const QByteArray &body) {
        // Only a 2xx status counts: a 404 with a body still gives an empty value.
        const QString value = answered && status >= 200 && status <= 299 ? ThirdLineValue(body) : QString();
        // Tested again although the click handlers did so, since the answer comes after they have
        // returned.
        if (Settings)
            Settings->*setting = value;
        label->setText(Vertaal(ConfigMusicInfoPage::AuthorisationState(value)));
        ++WebAnswers;
    });
}

// The token is kept in memory for the run (never in a shared temporary file); a token got
// before is shown again without a request.
void OnlineWindow::Button12Click() {
    if (!Settings)
        return;
    // Runs before the check for a held token, so the password is cleared on every click that finds
    // settings.
    Settings->ClearLastFMPassword(); // the token login never needs it
    if (!Settings->LastFMToken.isEmpty()) {
        Label41->setText(Vertaal(ConfigMusicInfoPage::AuthorisationState(Settings->LastFMToken)));
        return;
    }
    const QString address = LastFMTokenAddress(LastFMApi, LastFMApiKey);
    // Shows the state for an empty value first; it stays if there is no address and until an
    // answer comes.
    Label41->setText(Vertaal(ConfigMusicInfoPage::AuthorisationState({})));
    if (address.isEmpty())
        return;
    AskCredential(address, Label41, &TSettings::LastFMToken);
}

// Second step of the login: the address is built from the token that Button12Click stored. Unlike
// there, a session already held does not stop a new request, and the answer replaces it.
void OnlineWindow::Button13Click() {
    if (!Settings)
        return;
    const QString address = LastFMSessionAddress(LastFMApi, LastFMApiKey, Settings->LastFMToken, LastFMSigningText);
    Label46->setText(Vertaal(ConfigMusicInfoPage::AuthorisationState({})));
    if (address.isEmpty())
        return;
    AskCredential(address, Label46, &TSettings::LastFMSession);
}
