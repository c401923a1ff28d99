/*
 * Builds the options page for the paths of the external encoders and mplayer, and moves those
 * paths between its edits and a TSettings. Load fills the edits and Store copies them back;
 * browsing changes an edit alone, so a chosen file reaches the settings only through Store. The
 * search button goes another way: it runs FindExternalApps and then reloads the edits from the
 * global Settings. The download links show an install hint, except the one for mplayer, which
 * calls OpenMediaPlayerSite.
 */
#include "core/ui/configappspage.h"
#include "core/ui/named.h"

#include "core/settings.h"
#include "core/ui/showmessage.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QVBoxLayout>

namespace {
// A flat "download" button that reads like the link it stands for.
QPushButton *DownloadLink(QWidget *parent)
{
    auto *link = new QPushButton("download", parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    return link;
}

// Takes a plain function pointer, so the hint must be a static member or a free function. The
// parent is the context of the connection, which therefore ends when the parent is destroyed.
QPushButton *InstallLink(QWidget *parent, void (*hint)())
{
    QPushButton *link = DownloadLink(parent);
    QObject::connect(link, &QPushButton::clicked, parent, [hint] { hint(); });
    return link;
}
} // namespace

// Every widget gets this page as its parent, so Qt deletes them with it. Label35 is made without a
// hint because its click is connected further down, to a callback of the page.
ConfigAppsPage::ConfigAppsPage(QWidget *parent)
    : QWidget(parent), Edit_Lame(Named("Edit_Lame", new QLineEdit(this))),
      Edit_Flac(Named("Edit_Flac", new QLineEdit(this))),
      Edit_mplayer(Named("Edit_mplayer", new QLineEdit(this))),
      Edit_OGG(Named("Edit_OGG", new QLineEdit(this))), Edit_AAC(Named("Edit_AAC", new QLineEdit(this))),
      Edit_Opus(Named("Edit_Opus", new QLineEdit(this))),
      SpeedButton6(Named("SpeedButton6", new QToolButton(this))),
      SpeedButton7(Named("SpeedButton7", new QToolButton(this))),
      SpeedButton8(Named("SpeedButton8", new QToolButton(this))),
      SpeedButton3(Named("SpeedButton3", new QToolButton(this))),
      SpeedButton9(Named("SpeedButton9", new QToolButton(this))),
      SpeedButton12(Named("SpeedButton12", new QToolButton(this))),
      Label29(InstallLink(this, &ConfigAppsPage::Label29Click)),
      Label32(InstallLink(this, &ConfigAppsPage::Label32Click)),
      Label49(InstallLink(this, &ConfigAppsPage::Label49Click)),
      Label52(InstallLink(this, &ConfigAppsPage::Label52Click)),
      Label55(InstallLink(this, &ConfigAppsPage::Label55Click)), Label35(DownloadLink(this)),
      Button11(Named("Button11", new QPushButton("Try to find all applications", this))),
      Label_LameInfo(
          Named("Label_LameInfo",
                new QLabel("LAME is the application that is needed to encode CD-Tracks to MP3", this))),
      Label_FlacInfo(
          Named("Label_FlacInfo",
                new QLabel("FLAC is the application that is needed to encode CD-Tracks to FLAC", this))),
      Label_MPlayerInfo(Named("Label_MPlayerInfo", new QLabel("mplayer is needed to rip DVD-Tracks", this))) {
    // What one program needs on the page. description may be null, in which case the program gets
    // no line of explanation; the other pointers must be set.
    struct Row {
        const char *name;
        QLabel *description;
        QLineEdit *edit;
        QToolButton *browse;
        QPushButton *hint;
        void (ConfigAppsPage::*choose)();
    };
    // The order here is the order on the page. The table may go when the constructor ends, since
    // connect copies the member pointer and the widgets belong to the page.
    const Row rows[] = {
        {"LAME", Label_LameInfo, Edit_Lame, SpeedButton6, Label29, &ConfigAppsPage::SpeedButton6Click},
        {"FLAC", Label_FlacInfo, Edit_Flac, SpeedButton7, Label32, &ConfigAppsPage::SpeedButton7Click},
        {"OGGenc", nullptr, Edit_OGG, SpeedButton3, Label49, &ConfigAppsPage::SpeedButton3Click},
        {"FDK-AAC", nullptr, Edit_AAC, SpeedButton9, Label52, &ConfigAppsPage::SpeedButton9Click},
        {"Opusenc", nullptr, Edit_Opus, SpeedButton12, Label55, &ConfigAppsPage::SpeedButton12Click},
        {"mplayer", Label_MPlayerInfo, Edit_mplayer, SpeedButton8, Label35, &ConfigAppsPage::SpeedButton8Click},
    };
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int line = 0;
    for (const Row &row : rows) {
        if (row.description)
            grid->addWidget(row.description, line++, 1, 1, 3);
        grid->addWidget(new QLabel(row.name, this), line, 0);
        grid->addWidget(row.edit, line, 1);
        row.browse->setText("...");
        grid->addWidget(row.browse, line, 2);
        grid->addWidget(row.hint, line, 3);
        // choose differs per row, which lets one loop connect every browse button to its own
        // handler.
        connect(row.browse, &QToolButton::clicked, this, row.choose);
        ++line;
    }
    // Extra width goes to the path edits, while the names and buttons keep their size.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    auto *find = new QHBoxLayout;
    find->addWidget(Button11);
    // Takes up the rest of the row, so the button is not stretched over the page's width.
    find->addStretch(1);
    layout->addLayout(find);
    // Takes up the spare height below, which keeps the rows together at the top.
    layout->addStretch(1);
    connect(Button11, &QPushButton::clicked, this, &ConfigAppsPage::Button11Click);
    // The callback is tested at the click, not here, so it can be set after the page is built;
    // until then a click does nothing.
    connect(Label35, &QPushButton::clicked, this, [this] {
        if (OpenMediaPlayerSite)
            OpenMediaPlayerSite();
    });
    // A cancelled dialog returns an empty string, which Choose takes as "no change".
    ChooseFile = [this] { return QFileDialog::getOpenFileName(this); };
}

// Replaces whatever the edits hold, including text typed but not yet stored.
void ConfigAppsPage::Load(const TSettings &settings)
{
    Edit_Lame->setText(settings.LamePath);
    Edit_Flac->setText(settings.FlacPath);
    Edit_mplayer->setText(settings.MPlayerPath);
    Edit_OGG->setText(settings.OggPath);
    Edit_AAC->setText(settings.AacPath);
    Edit_Opus->setText(settings.OpusPath);
}

// Copies the texts exactly as typed, with no trimming and no check that the program exists. An
// emptied edit therefore clears its path, and other settings are not touched.
void ConfigAppsPage::Store(TSettings &settings) const
{
    settings.LamePath = Edit_Lame->text();
    settings.FlacPath = Edit_Flac->text();
    settings.OggPath = Edit_OGG->text();
    settings.AacPath = Edit_AAC->text();
    settings.OpusPath = Edit_Opus->text();
    settings.MPlayerPath = Edit_mplayer->text();
}

// Needs both the search callback and the global settings; when either is unset, the click does
// nothing. The edits are reloaded from Settings afterwards, so the search has to leave its results
// there to be seen, and a path typed but not stored gives way to the one in Settings.
void ConfigAppsPage::Button11Click()
{
    if (!FindExternalApps || !Settings)
        return;
    FindExternalApps();
    Load(*Settings);
}

// The common part of the browse handlers: asks for a file and puts its path in the given edit.
// With no chooser set, or an empty answer, the edit keeps its text.
void ConfigAppsPage::Choose(QLineEdit *edit)
{
    const QString file = ChooseFile ? ChooseFile() : QString();
    if (!file.isEmpty())
        edit->setText(file);
}

// The numbers in these names do not follow the order of the rows; the table in the constructor
// ties each handler to its button, and the edit named here must belong to the same row.
void ConfigAppsPage::SpeedButton6Click() { Choose(Edit_Lame); }
void ConfigAppsPage::SpeedButton7Click() { Choose(Edit_Flac); }
void ConfigAppsPage::SpeedButton8Click() { Choose(Edit_mplayer); }
void ConfigAppsPage::SpeedButton3Click() { Choose(Edit_OGG); }
void ConfigAppsPage::SpeedButton9Click() { Choose(Edit_AAC); }
void ConfigAppsPage::SpeedButton12Click() { Choose(Edit_Opus); }

// name is what the user reads, package is what the package manager knows, and the two can differ:
// OGGenc comes in "vorbis-tools". The same package name goes into both the apt-get and the pacman
// command, so it has to be valid for both.
QString ConfigAppsPage::InstallHint(const QString &name, const QString &package)
{
    return "You need to install " + name + " yourself.  How depends on your distro.\r\rCommon commands are:\r" +
           "$ sudo apt-get install " + package + "   (Debian, Ubuntu, Mint, ...)\r$ pacman -S " + package +
           "   (Arch)";
}

// These are passed to InstallLink as plain function pointers, so they must stay static and cannot
// use the page's widgets.
void ConfigAppsPage::Label29Click() { ShowMessage(InstallHint("LAME", "lame")); }
void ConfigAppsPage::Label32Click() { ShowMessage(InstallHint("FLAC", "flac")); }
void ConfigAppsPage::Label49Click() { ShowMessage(InstallHint("OGGenc", "vorbis-tools")); }
void ConfigAppsPage::Label52Click() { ShowMessage(InstallHint("FDK-AAC", "fdkaac")); }
void ConfigAppsPage::Label55Click() { ShowMessage(InstallHint("Opusenc", "opus-tools")); }

#include "moc_configappspage.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
