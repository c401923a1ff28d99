// The frame's keyboard actions and the openers of the options dialog, About, the debug
// log and the downloads overview.
#include "app/form1.h"
#include "audio/engine.h"
#include "core/corestate.h"
#include "core/framelayout.h"
#include "core/settings.h"
#include "core/ui/formabout.h"
#include "core/ui/formconfig.h"
#include "core/ui/formdownloadoverview.h"
#include "core/ui/formlog.h"
#include "library/ui/gridsearchpanel.h"
#include "library/ui/librarywindow.h"
#include "online/ui/onlinewindow.h"
#include "playback/ui/playbackwindow.h"

#include <QListWidget>

namespace {
// One row of the shortcut table. Name serves as both the text and the object name of the action,
// Keys may be empty for an action without a shortcut, and Run is given the form when the action is
// triggered.
struct KeyAction {
    const char *Name;
    QKeySequence Keys;
    std::function<void(TForm1 &)> Run;
};
} // namespace

// The transport's keys (Play, Pause, Stop, Previous, Next) are the playback window's own
// actions: a key bound twice in one window fires neither.
void TForm1::BuildKeyboardActions() {
    const std::initializer_list<KeyAction> actions = {
        {"ActionFullScreen", QKeySequence(Qt::Key_F11), [](TForm1 &f) { f.MI_FullscreenClick(); }},
        {"ActionAbout", QKeySequence(Qt::Key_F1), [](TForm1 &f) { f.MI_AboutClick(); }},
        {"ActionConfig", QKeySequence(Qt::CTRL | Qt::Key_O), [](TForm1 &f) { f.SB_ConfigClick(); }},
        {"ActionChoseRadio", QKeySequence(Qt::Key_F6), [](TForm1 &f) { f.ActionChoseRadioExecute(); }},
        {"ActionChoseMP3", QKeySequence(Qt::Key_F5), [](TForm1 &f) { f.ActionChoseMP3Execute(); }},
        {"ActionShuffle", QKeySequence(Qt::CTRL | Qt::Key_S),
         [](TForm1 &f) { f.Library().SB_Shuffle->click(); }},
        {"ActionMediaMode", QKeySequence(Qt::CTRL | Qt::Key_M), [](TForm1 &f) { f.ShowCoverPlayerModal(); }},
        {"ActionRepeat", QKeySequence(), [](TForm1 &f) { f.Library().SB_Repeat->click(); }},
        {"ActionSearch", QKeySequence(Qt::META | Qt::Key_S), [](TForm1 &f) { f.ActionSearchExecute(); }},
    };
    for (const KeyAction &action : actions) {
        auto *item = new QAction(action.Name, this);
        item->setObjectName(action.Name);
        // An empty sequence, as for ActionRepeat, leaves the action without a key, but it can
        // still be found by name and triggered.
        item->setShortcut(action.Keys);
        item->setShortcutContext(Qt::WindowShortcut);
        // The function is copied into the connection, because the table is gone when this method
        // returns.
        connect(item, &QAction::triggered, this, [this, run = action.Run] { run(*this); });
        // These actions are put in no menu here, so they have to be added to the window itself for
        // their shortcuts to work.
        addAction(item);
        KeyboardActions << item;
    }
    // These two library ports are filled in here and not with the others, so the library window
    // must exist before this method runs.
    Library().Ports.ShowAbout = [this] { MI_AboutClick(); };
    Library().Ports.ShowLog = [this] { MI_SGALL_ShowLogClick(); };
}

// The name must match exactly, case included; an unknown one gives nullptr, which the caller has
// to check for.
QAction *TForm1::KeyboardAction(const QString &name) const {
    for (QAction *action : KeyboardActions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

// After the dialog the output buffer follows the setting, whatever the dialog did with it.
void TForm1::SB_ConfigClick() {
    if (!FormConfig)
        return;
    // The dialog gets the hosts and folders anew each time it opens, before Run.
    FormConfig->Hosts = Hosts;
    FormConfig->ProgramDir = Core.ProgramDir;
    FormConfig->ConfigDir = Core.ConfigDir;
    FormConfig->Run();
    Audio::SetConfig(Audio::ConfigOption::DeviceBuffer, Settings->DeviceBuffer);
}

void TForm1::MI_AboutClick() {
    if (!FormAbout)
        return;
    // The dialog's show handler is called by hand before exec, which blocks until the dialog is
    // closed.
    FormAbout->FormShow();
    FormAbout->exec();
}

void TForm1::MI_SGALL_ShowLogClick() {
    if (FormLog && !FormLog->isVisible())
        FormLog->show();
}

void TForm1::ShowDownloadOverview() {
    if (!FormDownLoadOverView)
        return;
    FormDownLoadOverView->show();
    // Showing a window that is already visible does not bring it forward, so it is raised as well.
    FormDownLoadOverView->raise();
}

void TForm1::ActionChoseRadioExecute() {
    PageControl1->setCurrentIndex(kLeftRadio);
    Online().PageControl4->setCurrentIndex(0);
    // Called directly because the tab widget reports no change when the page was already current.
    LeftPageShown(kLeftRadio);
    // Row 0 holds the titles, so fewer than 2 rows means there is no station. Otherwise the first
    // one, row 1, gets the click and then the double click that a mouse would give it.
    if (Online().StringGridRadioAir->RowCount() < 2)
        return;
    Online().StringGridRadioAir->SetRow(1);
    Online().StringGridRadioAirClick();
    Online().StringGridRadioAirDblClick();
}

void TForm1::ActionChoseMP3Execute() {
    PageControl1->setCurrentIndex(kLeftArtists);
    LeftPageShown(kLeftArtists);
    // A list has no title row, so the first entry is row 0, the one VertaalForm1 labels "All" when
    // there is more than one. Rows selected earlier are cleared first.
    QListWidget *artists = Library().LB_Artist1;
    if (artists->count() == 0)
        return;
    artists->clearSelection();
    artists->setCurrentRow(0);
    Library().LB_Artist1Clicked();
    Library().LB_Artist1DblClick();
}

// The search bar of the grid on the middle page shown; the other pages have none.
void TForm1::ActionSearchExecute() {
    LibraryWindow &library = Library();
    // The page is compared by widget, which holds wherever its tab stands. The last argument is
    // true for the queue's panel and false for the browser's.
    QWidget *page = PageControl2->currentWidget();
    if (page == library.TabSheetBrowser)
        library.ToggleSearchPanel(library.SearchPanelBrowser, false);
    else if (page == library.SG_Play)
        library.ToggleSearchPanel(library.SearchPanelQueue, true);
}
