/*
 * Runs the configuration dialog, which copies the settings into its controls on opening and back
 * on Save. The constructor builds the pages, some as objects with their own Load and Store, others
 * from rows made here. Run calls FormShow to fill them, then blocks in exec; SB_SaveClick writes
 * the values back, calls the handlers and accepts, while Cancel and the close box end in rejected,
 * which restores the language and one check box. Settings must be set before FormShow or
 * SB_SaveClick runs, as both use it without a test.
 */
#include "core/ui/formconfig.h"
#include "core/ui/named.h"

#include "core/firstrun.h"
#include "core/settings.h"
#include "core/ui/aboutpicture.h"

#include <algorithm>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// The hosts in the order of their edit fields.
std::array<QString WebHosts::*, 12> HostFields()
{
    // Pointers to members let one index serve the edit field, the caption and the value.
    // kHostCaptions and the index constants below follow this order, so a host inserted in the
    // middle shifts them all.
    return {&WebHosts::ProductSite,      &WebHosts::UpdateSite,         &WebHosts::CoverSite,
            &WebHosts::MusicInfoSite,    &WebHosts::MusicInfoApiKey,    &WebHosts::MusicInfoSecret,
            &WebHosts::EncyclopediaSite, &WebHosts::EncyclopediaDomain, &WebHosts::ArchiveSite,
            &WebHosts::RadioDirectorySite, &WebHosts::MediaPlayerSite,  &WebHosts::DriveOffsetSite};
}
constexpr std::array<const char *, 12> kHostCaptions = {
    "Product site (station list, covers)", "Update check", "Cover service", "Music information service",
    "API key", "Signing secret", "Encyclopedia", "Encyclopedia domain", "Internet archive", "Radio directory",
    "DVD player's site", "CD drive offsets"};
constexpr int kApiKeyField = 4, kSecretField = 5, kDomainField = 7;
} // namespace

// SpinEditFontGrids and SpinEditFontMemo are borrowed from Gui, so Gui must be initialised before
// them; the order of declaration in the class decides that, not this list. The controls made here
// for a page get that page as parent once its layout takes them.
TFormConfig::TFormConfig(QWidget *parent)
    : QDialog(parent), PageControl1(Named("PageControl1", new QTabWidget(this))),
      CB_Language(Named("CB_Language", new QComboBox(this))),
      CB_MinimizeOnClose(Named("CB_MinimizeOnClose", new QCheckBox("Minimize On Close", this))),
      CB_NetworkControl(Named("CB_NetworkControl", new QCheckBox("Enable external network control", this))),
      Memo_IP(Named("Memo_IP", new QPlainTextEdit(this))),
      CLB_Lyrics(Named("CLB_Lyrics", new QListWidget(this))), Cache(new ConfigCachePage(PageControl1)),
      Gui(new ConfigGuiPage(PageControl1)), Apps(new ConfigAppsPage(PageControl1)),
      MusicInfo(new ConfigMusicInfoPage(PageControl1)), Updates(new ConfigUpdatesPage(PageControl1)),
      SpinEditFontGrids(Gui->SpinEditFontGrids), SpinEditFontMemo(Gui->SpinEditFontMemo),
      Image1(Named("Image1", new QLabel(this))), Label48(Named("Label48", new QLabel(this))),
      Label_Language(Named("Label_Language", new QLabel("Language", this))) {
    setWindowTitle("Configuration");
    resize(860, 600);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1, 1);
    auto *general = new QScrollArea(PageControl1);
    general->setWidgetResizable(true);
    general->setFrameShape(QFrame::NoFrame);
    general->setWidget(General = new ConfigGeneralPage(general));
    GeneralLayout = General->Layout;
    AddTranslatedPage(general, "General");
    Memo_IP->setReadOnly(true);
    GeneralLayout->insertRow(0, Label_Language, CB_Language);
    // activated comes only from a choice by the user, so refilling the list in FormShow sets off
    // no language change. The network box uses clicked for the same reason: setChecked does not
    // raise it.
    connect(CB_Language, &QComboBox::activated, this, &TFormConfig::CB_LanguageSelect);
    GeneralLayout->addRow(CB_MinimizeOnClose);
    connect(CB_NetworkControl, &QCheckBox::clicked, this, &TFormConfig::CB_NetworkControlChange);
    AddTranslatedPage(Cache, "Cache");
    AddTranslatedPage(Gui, "GUI");
    AddTranslatedPage(Lyrics = new ConfigLyricsPage(CLB_Lyrics, PageControl1), "Lyrics");
    AddTranslatedPage(BuildDevicesPage(), "Devices");
    AddTranslatedPage(BuildRipPage(), "Rip CD");
    AddTranslatedPage(Apps, "External Apps");
    PageControl1->addTab(MusicInfo, "LastFM"); // the service's name: never translated
    AddTranslatedPage(Updates, "Updates");
    PageControl1->addTab(BuildHostsPage(), "Web hosts");
    Apps->OpenMediaPlayerSite = [this] { Label35Click(); };
    // Unlike activated, valueChanged also fires when code sets a different number, so the fonts
    // follow such a change as well as the user's.
    connect(SpinEditFontGrids, &QSpinBox::valueChanged, this, &TFormConfig::SpinEditFontGridsChange);
    connect(SpinEditFontMemo, &QSpinBox::valueChanged, this, &TFormConfig::SpinEditFontMemoChange);
    // The name inside the lambda is this window's own callback, looked up at the click, so it may
    // be handed in after the page is built.
    Apps->FindExternalApps = [this] {
        if (FindExternalApps)
            FindExternalApps();
    };

    auto *buttons = new QHBoxLayout;
    Image1->setPixmap(AboutPicture(48));
    buttons->addWidget(Image1);
    // The label shows an address typed by the user; as plain text, markup in it is not
    // interpreted.
    Label48->setTextFormat(Qt::PlainText);
    Label48->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events reach the window through an event
    // filter.
    Label48->installEventFilter(this);
    buttons->addWidget(Label48);
    buttons->addStretch(1);
    SB_Save = Named("SB_Save", new QPushButton("Save", this));
    SB_Cancel = Named("SB_Cancel", new QPushButton("Cancel", this));
    buttons->addWidget(SB_Save);
    buttons->addWidget(SB_Cancel);
    outer->addLayout(buttons);
    connect(SB_Save, &QPushButton::clicked, this, &TFormConfig::SB_SaveClick);
    connect(SB_Cancel, &QPushButton::clicked, this, &TFormConfig::SB_CancelClick);
    // The window's close box is a Cancel.
    connect(this, &QDialog::rejected, this, [this] {
        // LanguageAtShow is empty until the first FormShow, and a reject before that must not
        // blank the stored language.
        if (Settings && !LanguageAtShow.isEmpty())
            Settings->Language = LanguageAtShow;
        // FormShow remembers this box's state at opening instead of reading it from the settings,
        // so an abandoned change has to be undone here.
        CB_MinimizeOnClose->setChecked(MinimizeAtShow);
    });
    // A default that can be replaced. The dialog returns an empty string when the user cancels it,
    // and the "..." button then leaves the target as it was.
    ChooseFolder = [this] { return QFileDialog::getExistingDirectory(this); };
}

QWidget *TFormConfig::BuildRipPage()
{
    auto *page = new QWidget(PageControl1);
    auto *layout = new QFormLayout(page);
    CB_Encoder = Named("CB_Encoder", new QComboBox(page));
    // The position is what gets stored as settings.Encoder and handed to ShowEncoderConfig: 2
    // means OGG Vorbis. Reordering or inserting entries would change the meaning of numbers
    // already stored.
    CB_Encoder->addItems({"Lame (MP3)", "FLAC", "OGG Vorbis", "AAC", "Opus"});
    auto *encoder = new QHBoxLayout;
    encoder->addWidget(CB_Encoder, 1);
    encoder->addWidget(SpeedButton4 = Named("SpeedButton4", new QPushButton("Configuration", page)));
    connect(SpeedButton4, &QPushButton::clicked, this, &TFormConfig::SpeedButton4Click);
    layout->addRow(Label_Encoder = Named("Label_Encoder", new QLabel("Encoder:", page)), encoder);
    auto *target = new QHBoxLayout;
    target->addWidget(Edit_Target = Named("Edit_Target", new QLineEdit(page)), 1);
    target->addWidget(SpeedButton5 = Named("SpeedButton5", new QPushButton("...", page)));
    connect(SpeedButton5, &QPushButton::clicked, this, [this] {
        const QString folder = ChooseFolder ? ChooseFolder() : QString();
        if (!folder.isEmpty())
            Edit_Target->setText(folder);
    });
    layout->addRow(Label_Target = Named("Label_Target", new QLabel("Select target directory:", page)),
                   target);
    layout->addRow(Label_FormatSingle =
                       Named("Label_FormatSingle", new QLabel("Format for Single Artist CD:", page)),
                   Edit_FormatSingle = Named("Edit_FormatSingle", new QLineEdit(page)));
    layout->addRow(Label_FormatCompilation =
                       Named("Label_FormatCompilation", new QLabel("Format for Compilation CD:", page)),
                   Edit_FormatCompilation = Named("Edit_FormatCompilation", new QLineEdit(page)));
    auto *legend = new QGridLayout;
    // An explanation for the user only; the codes are not interpreted here, and a new one has to
    // be added to this list by hand.
    const std::pair<const char *, const char *> codes[] = {{"%a", "- Artist"},
                                                           {"%1", "- First letter of Artist"},
                                                           {"%t", "- Song Title"},
                                                           {"%l", "- CD (Album)"},
                                                           {"%n", "- Track number"}};
    int row = 0;
    for (const auto &[code, meaning] : codes) {
        legend->addWidget(new QLabel(code, page), row, 0);
        legend->addWidget(new QLabel(meaning, page), row++, 1);
    }
    legend->setColumnStretch(1, 1);
    layout->addRow("", legend);
    layout->addRow(CB_Upcase = Named("CB_Upcase", new QCheckBox("Upcase first char (Artist - %1)", page)));
    layout->addRow(CB_Check_The = Named("CB_Check_The", new QCheckBox("Check THE, DE, LES, ...", page)));
    return page;
}

QWidget *TFormConfig::BuildDevicesPage()
{
    auto *page = new QWidget(PageControl1);
    auto *layout = new QFormLayout(page);
    CB_Optical = Named("CB_Optical", new QComboBox(page));
    // Editable so that a drive the list lacks, stored by hand, survives a Save.
    CB_Optical->setEditable(true);
    CB_Optical->addItems({"/dev/sr0", "/dev/dvd", "/dev/cdrom"});
    // Disabling stops the user, not the code: FormShow still puts the stored drive in, and
    // SB_SaveClick writes the box's text back.
    CB_Optical->setEnabled(false);
    layout->addRow("Optical Drive:", CB_Optical);
    SpinEdit1 = Named("SpinEdit1", new QSpinBox(page));
    SpinEdit1->setRange(-800, 1300);
    SpinEdit1->setEnabled(false);
    LB_OffsetInfo = Named("LB_OffsetInfo", new QLabel("more info about CD Drive Offset", page));
    LB_OffsetInfo->setCursor(Qt::PointingHandCursor);
    LB_OffsetInfo->installEventFilter(this);
    auto *offset = new QHBoxLayout;
    offset->addWidget(SpinEdit1);
    offset->addWidget(LB_OffsetInfo, 1);
    layout->addRow("Offset Correction:", offset);
    layout->addRow("Audio Device:", CB_Device = Named("CB_Device", new QComboBox(page)));
    layout->addRow("Buffer:", SE_Buffer = Named("SE_Buffer", new QSpinBox(page)));
    // setValue limits a number to this range, so a stored 12000 shows as 10000 and a Save then
    // stores 10000. The suffix is not part of value().
    SE_Buffer->setRange(0, 10000);
    SE_Buffer->setSingleStep(25);
    SE_Buffer->setSuffix(" ms");
    layout->addRow(CB_Mono = Named("CB_Mono", new QCheckBox("Play Mono", page)));
    CB_Mono->setEnabled(false);
    // This box and the address list below were created by the constructor, which therefore has to
    // make them before it calls this method.
    layout->addRow(CB_NetworkControl);
    layout->addRow("Addresses", Memo_IP);
    Edit_Port = Named("Edit_Port", new QLineEdit("50200", page));
    Edit_Port->setReadOnly(true);
    Edit_Port->setEnabled(false);
    layout->addRow("Port:", Edit_Port);
    return page;
}

QWidget *TFormConfig::BuildHostsPage()
{
    auto *page = new QWidget(PageControl1);
    auto *layout = new QFormLayout(page);
    auto *note = new QLabel("Addresses as scheme://host[/path]. Empty means not configured: no request is made.", page);
    note->setWordWrap(true);
    layout->addRow(note);
    for (std::size_t i = 0; i < HostEdits.size(); ++i) {
        HostEdits[i] = new QLineEdit(page);
        // Password mode hides the characters on screen only; text() still returns what was typed,
        // so HostsFromControls can read it.
        if (int(i) == kApiKeyField || int(i) == kSecretField)
            HostEdits[i]->setEchoMode(QLineEdit::Password);
        else if (int(i) != kDomainField)
            HostEdits[i]->setPlaceholderText("https://");
        layout->addRow(kHostCaptions[i], HostEdits[i]);
    }
    return page;
}

// Fills the controls from the settings and notes the language and the "Minimize On Close" state
// that a Cancel returns to. It runs at each opening, so the lists are cleared before they are
// filled.
void TFormConfig::FormShow()
{
    TSettings &settings = *Settings;
    LanguageAtShow = settings.Language;
    LoadLanguage();
    MinimizeAtShow = CB_MinimizeOnClose->isChecked();
    CB_Language->clear();
    CB_Language->addItems(WizardLanguages(ProgramDir));
    // The first entry is the fallback: if no entry matches the stored language it stays selected,
    // and a Save stores its language.
    CB_Language->setCurrentIndex(0);
    for (int i = 0; i < CB_Language->count(); ++i)
        if (LanguageOfEntry(CB_Language->itemText(i)) == settings.Language)
            CB_Language->setCurrentIndex(i);
    Edit_Target->setText(settings.RipTarget);
    Edit_FormatSingle->setText(settings.RipFormatSingle);
    Edit_FormatCompilation->setText(settings.RipFormatCompilation);
    // The name options and the drive show what is stored: a Save must not put their
    // designed state over the user's choice. Mono lives for the run only and keeps its state.
    CB_Upcase->setChecked(settings.RipUpcase);
    CB_Check_The->setChecked(settings.RipCheckThe);
    CB_Optical->setCurrentText(settings.OpticalDevice);
    // A stored number outside the list is moved to the nearest entry: with five encoders, 7
    // selects index 4, Opus.
    CB_Encoder->setCurrentIndex(std::clamp(int(settings.Encoder), 0, CB_Encoder->count() - 1));
    // Without ListDevices the box stays empty and no index is set. With four devices a stored 9
    // falls back to index 1; with a single device it falls back to 0.
    CB_Device->clear();
    if (ListDevices)
        CB_Device->addItems(ListDevices());
    // A stored device the list does not hold selects the system's default output.
    if (CB_Device->count() > 0)
        CB_Device->setCurrentIndex(settings.Device >= 0 && settings.Device < CB_Device->count()
                                       ? settings.Device
                                       : std::min(1, CB_Device->count() - 1));
    SE_Buffer->setValue(settings.DeviceBuffer);
    General->Load(settings);
    Lyrics->Load(settings);
    Lyrics->ShowPluginFolders(ConfigDir, ProgramDir);
    Cache->Load(settings);
    Gui->Load(settings);
    Apps->Load(settings);
    MusicInfo->Load(settings);
    MusicInfo->Label41->setText(Tr(ConfigMusicInfoPage::AuthorisationState(settings.LastFMToken)));
    // With no product site configured there is nothing to open, so the label is hidden rather than
    // left blank and clickable.
    Label48->setText(Hosts.ProductSite);
    Label48->setVisible(!Hosts.ProductSite.isEmpty());
    const auto fields = HostFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        HostEdits[i]->setText(Hosts.*fields[i]);
    if (ShowFoldersPage)
        ShowFoldersPage();
}

// Builds a new set from the edit fields and leaves Hosts alone until SB_SaveClick assigns the
// result. A WebHosts member without an entry in HostFields would come back with its default value,
// so a new host belongs in that table too.
WebHosts TFormConfig::HostsFromControls() const
{
    WebHosts hosts;
    const auto fields = HostFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QString text = HostEdits[i]->text().trimmed();
        // The key, the secret and the domain are no addresses: they are kept as typed.
        if (int(i) == kApiKeyField || int(i) == kSecretField || int(i) == kDomainField)
            hosts.*fields[i] = text;
        else
            hosts.*fields[i] = CleanWebHost(text);
    }
    return hosts;
}

// Shows the dialog modally and returns true only after a Save, as Cancel and the close box both
// reject.
bool TFormConfig::Run()
{
    FormShow();
    return exec() == QDialog::Accepted;
}

// Everything is stored before OnSave is called, so that handler finds the new settings, hosts and
// folders in place.
void TFormConfig::SB_SaveClick()
{
    TSettings &settings = *Settings;
    settings.Language = LanguageOfEntry(CB_Language->currentText());
    const bool languageChanged = settings.Language != LanguageAtShow;
    settings.MinimizeOnClose = CB_MinimizeOnClose->isChecked();
    // Compared before Gui->Store below, because the comparison needs the setting as it was before
    // this Save.
    ColumnsChanged = settings.ShowAllColumns != Gui->CB_ShowAllColumns->isChecked();
    General->Store(settings);
    Lyrics->Store(settings);
    Gui->Store(settings);
    Cache->Store(settings);
    Apps->Store(settings);
    MusicInfo->Store(settings);
    settings.RipTarget = Edit_Target->text();
    settings.RipFormatSingle = Edit_FormatSingle->text();
    settings.RipFormatCompilation = Edit_FormatCompilation->text();
    settings.RipUpcase = CB_Upcase->isChecked();
    settings.RipCheckThe = CB_Check_The->isChecked();
    settings.OpticalDevice = CB_Optical->currentText();
    settings.PlayMono = CB_Mono->isChecked();
    settings.RemotePort = Edit_Port->text();
    // currentIndex is -1 when nothing is selected; without the max it would become 255 in a
    // uint8_t.
    settings.Encoder = static_cast<uint8_t>(std::max(CB_Encoder->currentIndex(), 0));
    settings.DeviceBuffer = SE_Buffer->value();
    Hosts = HostsFromControls();
    // From here on the saved language is the one a reject returns to. It must follow the
    // languageChanged comparison, which needs the old value.
    LanguageAtShow = settings.Language;
    if (StoreFoldersPage)
        StoreFoldersPage();
    if (OnSave)
        OnSave(languageChanged);
    // accept hides the window, but exec returns only after this handler ends, so FoldersPageSaved
    // still runs before Run hands back its result.
    accept();
    if (FoldersPageSaved)
        FoldersPageSaved();
}

void TFormConfig::SB_CancelClick()
{
    reject(); // restores the language and "Minimize On Close"
}

// Passes the same numbering that SB_SaveClick stores; with nothing selected it opens page 0.
void TFormConfig::SpeedButton4Click()
{
    // The page of the encoder chosen in the box, which need not be saved yet.
    if (ShowEncoderConfig)
        ShowEncoderConfig(std::max(CB_Encoder->currentIndex(), 0));
}

void TFormConfig::FindAllApplicationsClick()
{
    Apps->Button11Click();
}

void TFormConfig::Label29Click()
{
    ConfigAppsPage::Label29Click();
}

void TFormConfig::Label32Click()
{
    ConfigAppsPage::Label32Click();
}

namespace {
// Changes a copy of each widget's own font, so family and weight stay and only the size differs.
// Null entries in the list are skipped.
void SetPointSize(const QList<QWidget *> &widgets, int size)
{
    for (QWidget *widget : widgets) {
        if (!widget)
            continue;
        QFont font = widget->font();
        font.setPointSize(size);
        widget->setFont(font);
    }
}
} // namespace

// FontGrids is asked for its widgets at each change, so no list is kept here that could go stale.
// The new size shows at once, before any Save.
void TFormConfig::SpinEditFontGridsChange()
{
    if (FontGrids)
        SetPointSize(FontGrids(), SpinEditFontGrids->value());
}

void TFormConfig::SpinEditFontMemoChange()
{
    if (FontMemos)
        SetPointSize(FontMemos(), SpinEditFontMemo->value());
}

// Adds a path to the lyrics list, ticked. A path already listed is left alone, so a source the
// user has unticked stays unticked when it is added again.
void TFormConfig::AddLyricsSource(const QString &path)
{
    if (!CLB_Lyrics->findItems(path, Qt::MatchExactly).isEmpty())
        return;
    // Constructed with the list as parent, the item appends itself and is owned by the list.
    auto *item = new QListWidgetItem(path, CLB_Lyrics);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
}

#include "moc_formconfig.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
