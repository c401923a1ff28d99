// The frame's part of the first-run wizard: the default library's folder-set file, the
// question, the default cover and the station list it asks of other subsystems.
#include "app/form1.h"
#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/firstrun.h"
#include "core/webfetch.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formwizard.h"
#include "core/ui/showmessage.h"
#include "library/foldersets.h"
#include "online/ui/onlinewindow.h"

#include <QPointer>
#include <memory>

namespace {
FolderSet SetOf(const TFormWizard::FolderLists &lists) {
    return FolderSet{lists[0], lists[1], lists[2], lists[3]};
}
} // namespace

void TForm1::ConnectWizard() {
    TFormWizard &wizard = *FormWizard;
    wizard.ProgramDir = Core.ProgramDir;
    wizard.ConfigDir = Core.ConfigDir;
    wizard.HomeDir = Core.HomeDir;
    const QString defaultDir = FolderSetFileName(Core.ConfigDir, 0, QString());
    wizard.ReadPreviousFolders = [defaultDir](TFormWizard::FolderLists &lists) {
        const std::optional<FolderSet> set = ReadFolderSetFile(defaultDir);
        if (!set)
            return false;
        lists = {set->IncludeLocal, set->ExcludeLocal, set->IncludeExternal, set->ExcludeExternal};
        return true;
    };
    wizard.WriteFolders = [this, defaultDir](const TFormWizard::FolderLists &lists) {
        QString error;
        const bool written = WriteFolderSetFile(defaultDir, SetOf(lists), &error);
        if (!written) {
            DebugLogAlways("The wizard could not write " + defaultDir + ": " + error);
            ShowMessage(Vertaal("The music folders could not be saved:") + "\n" + error);
        }
        return written;
    };
    wizard.AskYesNo = [this](const QString &caption, const QString &text) {
        return FormShowMyDialog &&
               FormShowMyDialog->ShowWith(Vertaal(caption), Vertaal(text), QString(), QString(),
                                          Vertaal("Yes"), Vertaal("No"), false);
    };
    // The picture comes from the event loop while the wizard goes on; a newer run's fetch
    // replaces a waiting one, and the window's end breaks it off.
    auto coverFetch = std::make_shared<QPointer<WebFetch>>();
    wizard.RenewDefaultCover = [this, coverFetch] {
        RenewDefaultCover(Hosts.ProductSite, Core.ConfigDir + "/cache",
                          [this, coverFetch](const QString &url, const QString &file, std::function<void(bool)> done) {
                              delete coverFetch->data();
                              auto *fetch = new WebFetch(url, file, WebFetch::Judge::Usable, kPictureDownloadBytes, this);
                              *coverFetch = fetch;
                              connect(fetch, &WebFetch::Finished, fetch, [fetch, done = std::move(done)](bool ok) {
                                  fetch->deleteLater();
                                  done(ok);
                              });
                          });
    };
    wizard.FetchStationList = [this] { Online().SB_RadioUpdateClick(); };
    wizard.Translate = [this](const QString &text) { return Vertaal(text); };
    wizard.LanguageChanged = [this] { Core.Translation.EmptyCache(); };
}

// The wizard runs on a first start, on an outdated configuration file and when asked for;
// its Save leaves the settings and the default library's folders for the start-up to use.
bool TForm1::RunWizard(bool firstRun) {
    FormWizard->FirstRun = firstRun;
    return FormWizard->Run();
}
