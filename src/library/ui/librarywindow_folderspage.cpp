// The options dialog's folders page belongs to the library: it edits the libraries' folder
// lists, and its Save acts on the library in use.
#include "library/ui/librarywindow.h"

#include "core/corestate.h"
#include "core/ui/formconfig.h"
#include "library/ui/folderspageview.h"

#include <QFileDialog>
#include <QTabWidget>

void LibraryWindow::BuildFoldersPage(TFormConfig *config) {
    if (!config || FoldersPage)
        return;
    FoldersPageView::Surroundings around;
    around.ConfigDir = Core.ConfigDir;
    around.Vertaal = [this](const QString &text) { return Vertaal(text); };
    around.Dialog = FormShowMyDialog;
    around.ChooseFolder = [this, config] {
        return Ports.ChooseFolder ? Ports.ChooseFolder() : QFileDialog::getExistingDirectory(config);
    };
    around.MainChooser = CB_Library;
    around.ReloadLibraryInUse = [this] { ReloadLibraryInUse(); };
    FoldersPage = new FoldersPageView(std::move(around), config->PageControl1);
    // The folders page follows the lyrics page, as the dialog's pages are ordered.
    config->AddTranslatedPage(FoldersPage, "Local Folders", config->PageControl1->indexOf(config->Lyrics) + 1);
    config->ShowFoldersPage = [this] { FoldersPage->FormShow(); };
    config->StoreFoldersPage = [this] { FoldersPage->StoreSettings(); };
    config->FoldersPageSaved = [this] { FoldersPage->AfterSave(); };
    config->LoadLanguageFoldersPage = [this] { FoldersPage->LoadLanguage(); };
}
