/*
 * Builds a seven-page setup dialog and copies its answers into the shared settings. The
 * constructor makes the pages in a fixed order, 0 welcome, 1 to 4 folder lists, 5 options, 6
 * programs, and other methods count on those indexes. Run calls FormShow to fill the controls,
 * then hands over to a scripted runner or the modal loop. Most answers stay in the controls until
 * SB_SaveClick reads them, but a picked language or program path goes into the settings at once.
 * Work outside the dialog goes through callbacks the owner sets, mostly tested before use.
 */
#include "core/ui/formwizard.h"
#include "core/ui/named.h"

#include "core/firstrun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Shared by every wizard in the process, so a runner stays in force for later wizards until
// SetRunner is given an empty one.
TFormWizard::Runner scriptedRunner;

// Translation keys in the order of FolderHeadings. VertaalForm pairs the two by index, so a change
// of order here must be made there too.
constexpr std::array<const char *, 4> kListHeadings = {"Scan these local folders", "Exclude these local folders",
                                                        "Scan these external folders",
                                                        "Exclude these external folders"};

// Maps a row of the programs page to its field in the settings. The order must match ProgramLabels
// and the captions in the constructor. The result points into the settings object itself, so
// assigning through it changes the setting; any number outside 0 to 3 lands on the mplayer path.
QString *ProgramPath(TSettings &settings, int program)
{
    switch (program) {
    case 0: return &settings.LamePath;
    case 1: return &settings.FlacPath;
    case 2: return &settings.OggPath;
    case 3: return &settings.AacPath;
    default: return &settings.MPlayerPath;
    }
}

void AddChecked(QListWidget *list, const QString &folder, bool checked)
{
    // Passing the list to the constructor appends the item and makes the list its owner. Nothing
    // here looks for duplicates, so a folder added twice is listed twice.
    auto *item = new QListWidgetItem(folder, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Keeps unchecked folders too, with their flag off, so that they are still in the list when it is
// next read.
FolderList ListOf(const QListWidget *box)
{
    FolderList list;
    for (int i = 0; i < box->count(); ++i)
        list.Add(box->item(i)->text(), box->item(i)->checkState() == Qt::Checked);
    return list;
}
} // namespace

void TFormWizard::SetRunner(Runner runner)
{
    scriptedRunner = std::move(runner);
}

// Adds a page to the end of the stack, so the order of calls decides the page indexes. The layout
// is always a QVBoxLayout, which the casts in the constructor depend on. An empty text leaves the
// heading as the page's only label.
QWidget *TFormWizard::BuildPage(const QString &title, const QString &text)
{
    auto *page = new QWidget(PageControl1);
    auto *layout = new QVBoxLayout(page);
    auto *heading = new QLabel(title, page);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    heading->setFont(font);
    layout->addWidget(heading);
    if (!text.isEmpty()) {
        auto *body = new QLabel(text, page);
        body->setWordWrap(true);
        layout->addWidget(body);
    }
    PageControl1->addWidget(page);
    return page;
}

TFormWizard::TFormWizard(QWidget *parent)
    : QDialog(parent), PageControl1(Named("PageControl1", new QStackedWidget(this))) {
    setWindowTitle("Welcome to Vyk Music Player");
    resize(793, 400);
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(PageControl1);
    // Ends a page with its navigation buttons. The index must be the page's place in the stack,
    // since the buttons go to index - 1 and index + 1: page 0 gets no Previous and page 6 no Next.
    // Call it after the page's other controls, because they would otherwise land below the row.
    const auto buttonRow = [this](QWidget *page, int index) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        if (index > 0) {
            auto *previous = new QPushButton("Previous", page);
            connect(previous, &QPushButton::clicked, this, [this, index] { ShowPage(index - 1); });
            PrevButtons << previous;
            row->addWidget(previous);
        }
        if (index < 6) {
            auto *next = new QPushButton("Next", page);
            connect(next, &QPushButton::clicked, this, [this, index] { ShowPage(index + 1); });
            NextButtons << next;
            row->addWidget(next);
        }
        // The stretch takes up the spare height above the row. QWidget::layout() gives a plain
        // QLayout, which has neither addStretch nor addLayout, hence the cast.
        static_cast<QVBoxLayout *>(page->layout())->addStretch(1);
        static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    };

    QWidget *page = BuildPage("Welcome to VYK Music Browser",
                              "This wizard will help you configuring the VYK Music Browser.  This wizard start "
                              "automaticly at first run, but you can always start the application with the "
                              "''-startwizard'' parameter or chose ''Start Wizard'' in the configuration screen.");
    page->layout()->addWidget(new QLabel("Language - Sprache - Taal", page));
    page->layout()->addWidget(CB_Language = Named("CB_Language", new QComboBox(page)));
    page->layout()->addWidget(
        CB_RunFromUSB =
            Named("CB_RunFromUSB", new QCheckBox("Run from USB stick (Run as portable APP)", page)));
    connect(CB_Language, &QComboBox::activated, this, &TFormWizard::CB_LanguageSelect);
    buttonRow(page, 0);

    const std::array<std::pair<const char *, const char *>, 4> folderPages = {{
        {"Manage Local files",
         "Just add folders that are locally available.  Do NOT add netwerk drives or external USB drives.   These "
         "sources can be added in one of the next pages."},
        {"Manage Local files", "Add folders that you want to exclude from the database.  Again do NOT include "
                               "folders from an external source (eg. USB-Drive, Network, ...)"},
        {"Manage external or network files",
         "Just add folders that are located on an external device or network.  Do NOT add local drives.   These "
         "sources can be added in one of the previous pages.\nIf you do not want to use external folders, just keep "
         "it blank.\nIf you use a NAS and not all files are found, please check ''Samba NAS Bug''."},
        {"Manage external or network files", "Add folders that you want to exclude from the database."},
    }};
    // One menu serves all four folder lists. It does not carry the list it was opened on;
    // MI_RemoveFolderClick works that out from the page shown.
    auto *removeMenu = new QMenu(this);
    QAction *removeFolder = removeMenu->addAction("Remove Folder");
    connect(removeFolder, &QAction::triggered, this, &TFormWizard::MI_RemoveFolderClick);
    for (int list = 0; list < 4; ++list) {
        page = BuildPage(folderPages[list].first, folderPages[list].second);
        FolderHeadings[list] = new QLabel(list % 2 == 0 ? "Add these folders to the watch list files:"
                                                        : "Exclude these folders from the watch list files:",
                                          page);
        page->layout()->addWidget(FolderHeadings[list]);
        QListWidget *box = FolderListBoxes[list] = new QListWidget(page);
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(box, &QWidget::customContextMenuRequested, this,
                [box, removeMenu](const QPoint &at) { removeMenu->popup(box->mapToGlobal(at)); });
        page->layout()->addWidget(box);
        AddFolderButtons[list] = new QPushButton("Add sources ...", page);
        connect(AddFolderButtons[list], &QPushButton::clicked, this, [this, list] { AddFolderClick(list); });
        page->layout()->addWidget(AddFolderButtons[list]);
        if (list == 2) {
            page->layout()->addWidget(CB_NASBug = Named("CB_NASBug", new QCheckBox("SAMBA NAS Bug", page)));
            page->layout()->addWidget(
                CB_SaveOnExternal = Named("CB_SaveOnExternal", new QCheckBox("Save On External", page)));
            CB_NASBug->setChecked(true);
            CB_SaveOnExternal->setChecked(true);
        }
        // Page 0 is the welcome page, so list 0 sits on page 1 and list 3 on page 4.
        buttonRow(page, list + 1);
    }

    page = BuildPage("Options", {});
    // Has to come before other labels are added: at this point the heading is the only QLabel on
    // the page, so findChild can find no other.
    OptionsHeading = page->findChild<QLabel *>();
    page->layout()->addWidget(CB_Fade =
                                  Named("CB_Fade", new QCheckBox("Use crossfading between 2 songs", page)));
    auto *fadeRow = new QHBoxLayout;
    fadeRow->addWidget(TrackBar_Fade = Named("TrackBar_Fade", new QSlider(Qt::Horizontal, page)));
    fadeRow->addWidget(Label16 = Named("Label16", new QLabel("3", page)));
    static_cast<QVBoxLayout *>(page->layout())->addLayout(fadeRow);
    TrackBar_Fade->setRange(0, 10);
    TrackBar_Fade->setValue(3);
    // Connected after the first setValue, so Label16 is not updated by it and needs its starting
    // text "3" to agree with the slider.
    connect(TrackBar_Fade, &QSlider::valueChanged, this, &TFormWizard::TrackBar_FadeChange);
    page->layout()->addWidget(CB_FadeManual =
                                  Named("CB_FadeManual", new QCheckBox("Fade on manual selection", page)));
    page->layout()->addWidget(
        CB_ScanDetails = Named("CB_ScanDetails", new QCheckBox("Scan song details in the background", page)));
    page->layout()->addWidget(
        CB_ScanFirst =
            Named("CB_ScanFirst", new QCheckBox("Scan all songs on first use (after closing wizard)", page)));
    auto *scanNote = new QLabel("All songs are scanned for ID3-Tags.  Takes more time on first start, but is more "
                                "accurate and saves time in  future use.",
                                page);
    scanNote->setWordWrap(true);
    page->layout()->addWidget(scanNote);
    CB_Fade->setChecked(true);
    CB_FadeManual->setChecked(true);
    CB_ScanFirst->setChecked(true);
    // These two choices are shown but cannot be changed by the user. Save still reads them, so
    // unless code sets them otherwise it stores scanning on first use as on and background
    // scanning as off.
    for (QWidget *fixed : std::initializer_list<QWidget *>{CB_ScanDetails, CB_ScanFirst, scanNote})
        fixed->setEnabled(false);
    buttonRow(page, 5);

    page = BuildPage("Usefull additional applications",
                     "These application are needed if you want to rip CD or DVD-Tracks to MP3 or FLAC.\nFBCMD is "
                     "needed for FACEBOOK support.");
    const std::array<const char *, 5> programs = {"LAME Encoder (Needed for encoding MP3 files)",
                                                  "FLAC Encoder (Needed for encoding FLAC files)", "OGG Encoder",
                                                  "AAC Encoder", "MPLAYER (needed to RIP DVD-Tracks)"};
    for (int program = 0; program < 5; ++program) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(programs[program], page), 1);
        row->addWidget(ProgramLabels[program] = new QLabel("Not FOUND", page), 1);
        auto *browse = new QPushButton("...", page);
        connect(browse, &QPushButton::clicked, this, [this, program] { BrowseProgramClick(program); });
        row->addWidget(browse);
        static_cast<QVBoxLayout *>(page->layout())->addLayout(row);
    }
    buttonRow(page, 6);
    SB_Save = Named("SB_Save", new QPushButton("Save", page));
    connect(SB_Save, &QPushButton::clicked, this, &TFormWizard::SB_SaveClick);
    // Puts Save in the same row as Previous. buttonRow has just added that row as the layout's
    // last item, so nothing may be added to the page between the two steps, or the item found here
    // would not be the row.
    page->layout()->itemAt(page->layout()->count() - 1)->layout()->addWidget(SB_Save);

    // The real file dialogs are only defaults: both members are public, so a test can put in a
    // function that answers without opening a window.
    ChooseFolder = [this] { return QFileDialog::getExistingDirectory(this); };
    ChooseProgram = [this] { return QFileDialog::getOpenFileName(this); };
}

bool TFormWizard::Run()
{
    // Comes before the choice between runner and dialog, so a scripted runner meets the same
    // filled pages as a user.
    FormShow();
    if (scriptedRunner)
        return scriptedRunner(*this);
    return exec() == QDialog::Accepted;
}

// Prepares the pages. Nothing on disk is deleted here: a wizard closed without Save leaves
// every file of the user as it was.
void TFormWizard::FormShow()
{
    ShowPage(0);
    CB_Language->clear();
    CB_Language->addItems(WizardLanguages(ProgramDir));
    // The language the settings name (an outdated file's, or one chosen before) is offered
    // first: the user who reads Dutch is not sent back to English. Else "EN - English".
    int chosen = 0;
    // Starts at 1 because entry 0 is the fallback anyway. Without settings the loop does not run
    // and entry 0 stays chosen; if several entries match, the last one wins.
    for (int i = 1; Settings && i < CB_Language->count(); ++i)
        if (LanguageOfEntry(CB_Language->itemText(i)) == Settings->Language)
            chosen = i;
    CB_Language->setCurrentIndex(chosen);
    // QComboBox emits activated only for a choice by the user, so setCurrentIndex does not reach
    // CB_LanguageSelect and the texts have to be translated here.
    if (chosen > 0)
        VertaalForm();
    CB_NASBug->setChecked(true);
    for (QListWidget *box : FolderListBoxes)
        box->clear();
    for (const QString &folder : OfferedMusicFolders(HomeDir))
        AddChecked(FolderListBoxes[0], folder, true);
    // The search has to run before the labels are filled, since ShowFoundPrograms only reads the
    // paths that are in the settings by then.
    FindAllApplicationsClick();
    ShowFoundPrograms();
    // Asked after the offered music folders are listed, because an import replaces the contents of
    // all four lists, those offers included. Without an AskYesNo callback nothing is imported.
    if (QFileInfo::exists(ConfigDir + "/default.dir") && AskYesNo &&
        AskYesNo("Previous folders found", "Do you want the wizard to import them?"))
        ImportPreviousFolders();
    if (RenewDefaultCover)
        RenewDefaultCover();
}

void TFormWizard::ShowFoundPrograms()
{
    for (int program = 0; program < 5; ++program) {
        const QString path = Settings ? *ProgramPath(*Settings, program) : QString();
        // A path of one character or none counts as not found: "" and "-" both give "Not FOUND".
        ProgramLabels[program]->setText(path.size() > 1 ? "FOUND @" + path : "Not FOUND");
    }
}

void TFormWizard::ImportPreviousFolders()
{
    FolderLists lists;
    // Leaves before any list is cleared, so a failed read keeps the folders already offered.
    if (!ReadPreviousFolders || !ReadPreviousFolders(lists))
        return;
    for (int list = 0; list < 4; ++list) {
        FolderListBoxes[list]->clear();
        for (int i = 0; i < lists[list].Count(); ++i)
            AddChecked(FolderListBoxes[list], lists[list].Dir(i), lists[list].IsEnabled(i));
    }
}

void TFormWizard::FindAllApplicationsClick()
{
    if (FindExternalApps)
        FindExternalApps();
}

void TFormWizard::ShowPage(int index)
{
    // Keeps the index on an existing page: with seven pages, -1 shows page 0 and 7 shows page 6.
    PageControl1->setCurrentIndex(std::clamp(index, 0, PageControl1->count() - 1));
}

void TFormWizard::AddFolderClick(int list)
{
    // A cancelled choice comes back empty and adds nothing.
    const QString folder = ChooseFolder ? ChooseFolder() : QString();
    if (!folder.isEmpty())
        AddChecked(FolderListBoxes.at(static_cast<std::size_t>(list)), folder, true);
}

void TFormWizard::MI_RemoveFolderClick()
{
    // The page shown tells which list is meant: page 3 gives box 2, the external folders to scan.
    // On the other pages there is no list, and the subtraction would give an index outside the
    // array.
    const int page = PageControl1->currentIndex();
    if (page < 1 || page > 4)
        return;
    QListWidget *box = FolderListBoxes[static_cast<std::size_t>(page - 1)];
    // takeItem removes the item from the list and hands over its ownership, so it must be deleted
    // here.
    if (box->currentItem() && box->currentItem()->isSelected())
        delete box->takeItem(box->currentRow());
}

void TFormWizard::TrackBar_FadeChange()
{
    Label16->setText(QString::number(TrackBar_Fade->value()));
}

void TFormWizard::CB_LanguageSelect()
{
    // The order matters: the new language is in the settings before LanguageChanged runs, and the
    // texts are fetched last, so that they come after whatever that callback does. The language is
    // set without waiting for Save.
    if (Settings)
        Settings->Language = LanguageOfEntry(CB_Language->currentText());
    if (LanguageChanged)
        LanguageChanged();
    VertaalForm();
}

void TFormWizard::VertaalForm()
{
    // Each text is looked up from its fixed English wording, not from what the control shows now,
    // so the form can be translated again after every change of language. Without a Translate
    // callback the English wording is shown.
    CB_RunFromUSB->setText(Tr("Run from portable USB stick  (needs a restart)"));
    for (QPushButton *next : NextButtons)
        next->setText(Tr("Next"));
    for (QPushButton *previous : PrevButtons)
        previous->setText(Tr("Previous"));
    SB_Save->setText(Tr("Save"));
    for (QPushButton *add : AddFolderButtons)
        add->setText(Tr("Add folder"));
    CB_Fade->setText(Tr("Use crossfading between 2 songs"));
    CB_FadeManual->setText(Tr("Fade on manual selection"));
    for (std::size_t list = 0; list < FolderHeadings.size(); ++list)
        FolderHeadings[list]->setText(Tr(kListHeadings[list]) + ":");
    if (OptionsHeading)
        OptionsHeading->setText(Tr("Options"));
}

void TFormWizard::BrowseProgramClick(int program)
{
    const QString file = ChooseProgram ? ChooseProgram() : QString();
    // A cancelled choice keeps the old path and label. Without settings there is nowhere to store
    // the path, so the label stays as well.
    if (file.isEmpty() || !Settings)
        return;
    *ProgramPath(*Settings, program) = file;
    ProgramLabels.at(static_cast<std::size_t>(program))->setText("FOUND @ " + QFileInfo(file).fileName());
}

void TFormWizard::SB_SaveClick()
{
    TSettings &settings = *Settings;
    settings.Crossfade = CB_Fade->isChecked();
    // The slider runs from 0 to 10, so the value fits an int8_t.
    settings.FadeTime = static_cast<int8_t>(TrackBar_Fade->value());
    settings.FadeOnManual = CB_FadeManual->isChecked();
    settings.ScanDetailsInBackground = CB_ScanDetails->isChecked();
    settings.ScanAllOnFirstUse = CB_ScanFirst->isChecked();
    settings.SambaWorkaround = CB_NASBug->isChecked();
    settings.Language = LanguageOfEntry(CB_Language->currentText());
    settings.RunFromUSB = CB_RunFromUSB->isChecked();
    settings.CacheCovers = true;
    settings.CacheSongtext = true;
    settings.SaveDbOnExternal = CB_SaveOnExternal->isChecked();
    FolderLists lists;
    // Boxes, lists and the settings fields below share one order: local to scan, local to exclude,
    // external to scan, external to exclude. Swapping two of them would scan folders the user
    // wanted left out.
    for (std::size_t list = 0; list < lists.size(); ++list)
        lists[list] = ListOf(FolderListBoxes[list]);
    settings.IncludeLocaleDirs = lists[0];
    settings.ExcludeLocaleDirs = lists[1];
    settings.IncludeExternalDirs = lists[2];
    settings.ExcludeExternalDirs = lists[3];
    if (FirstRun)
        BackUpMusicDatabase(ConfigDir);
    if (WriteFolders)
        WriteFolders(lists);
    if (FetchStationList)
        FetchStationList();
    // Closes the dialog as Accepted, which is what makes Run return true, so it comes after
    // everything is stored.
    accept();
}

#include "moc_formwizard.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
