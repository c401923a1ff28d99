#include "app/createforms.h"

#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "artwork/ui/formcoverplayer.h"
#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/formabout.h"
#include "core/ui/formconfig.h"
#include "core/ui/formdownloadoverview.h"
#include "core/ui/formlog.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/formsplash.h"
#include "core/ui/formwizard.h"
#include "library/ui/formdetails.h"
#include "library/ui/formfilecheckingsettings.h"
#include "library/ui/formfiletools.h"
#include "library/ui/formnewplaylist.h"
#include "library/ui/formsearch.h"
#include "library/ui/librarywindow.h"
#include "online/lyricssearch.h"
#include "online/ui/formaddradio.h"
#include "online/ui/formnieuwepodcast.h"
#include "online/ui/formplanrecording.h"
#include "online/ui/onlinewindow.h"
#include "playback/ui/formecho.h"
#include "playback/ui/formeq.h"
#include "playback/ui/formflanger.h"
#include "playback/ui/formreverb.h"
#include "playback/ui/playbackwindow.h"
#include "remote/ui/remotewindow.h"
#include "tageditor/ui/formfilltagfromfile.h"
#include "tageditor/ui/formid3tagger.h"
#include "tageditor/ui/formrenamesong.h"
#include "tageditor/ui/tageditorwindow.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <type_traits>

namespace {
// Every form in creation order, for destruction in reverse.
QList<QWidget *> createdForms;
QList<std::function<void()>> globalResets;
TForm1 *mainWindow = nullptr;

template <typename Form, typename... Args> void Create(Form *&global, Args &...args) {
    global = new Form(args...);
    createdForms.append(global);
    globalResets.append([&global] { global = nullptr; });
}

// A form its owner holds, in a plain pointer (the owner outlives it, so nothing is reset
// afterwards) or in a QPointer, which clears itself when the form goes.
template <typename Holder> void CreateOwned(Holder &member) {
    using Form = std::remove_reference_t<decltype(*member)>;
    Form *form = new Form;
    member = form;
    createdForms.append(form);
}

// The same for a form built with its owner's state.
template <typename Form, typename... Args> void CreateOwned(Form *&member, Args &...args) {
    member = new Form(args...);
    createdForms.append(member);
}

// What the core's forms need of the main window once they all exist.
void ConnectCoreForms(TForm1 &window) {
    window.Online().Dialog = window.FormShowMyDialog;
    window.Online().Splash = window.FormSplash;
    // The online pages' work files have fixed names: in the shared temporary folder another
    // instance would read or delete them, so they go to this run's own folder.
    window.Online().TempDir = window.Core.WorkDir;
    window.Online().ArtistInfoDir =
        window.Core.ConfigDir.isEmpty() ? QString() : window.Core.ConfigDir + "/artist";
    TaggerSurroundings &tagger = window.TagEditor().Around;
    tagger.Vertaal = [&window](const QString &text) { return window.Vertaal(text); };
    tagger.ConfigDir = window.Core.ConfigDir;
    tagger.HomeDir = window.Core.HomeDir;
    tagger.Dialog = window.FormShowMyDialog;
    // The tag editor's lyrics are the lyrics cache the lyrics search fills.
    tagger.LyricsStoreFile = [&window](const QString &artist, const QString &title) {
        const QString folder = Settings && !Settings->SongtextDir.isEmpty()
                                   ? Settings->SongtextDir
                                   : window.Core.ConfigDir + "/songtext";
        return LyricsCacheFile(folder, artist, title);
    };
    tagger.ProductSite = [&window] { return window.Hosts.ProductSite; };
    window.FormAbout->Vertaal = [&window](const QString &text) { return window.Vertaal(text); };
    window.FormAbout->BrowseTo = [](const QString &url) { TForm1::BrowseTo(url); };
    window.FormConfig->Cache->SetRescanTags([&window] { window.Library().RescanAllTags(); });
    window.FormConfig->StartRemoteListener = [&window] { window.Remote().StartListener(); };
    window.FormConfig->StopRemoteListener = [&window] { window.Remote().StopListener(); };
    window.FormConfig->RemoteListenerRunning = [&window] { return window.Remote().ListenerRunning(); };
    window.Library().FormShowMyDialog = window.FormShowMyDialog;
    window.Library().FormSplash = window.FormSplash;
    window.Library().BuildFoldersPage(window.FormConfig);
    window.ConnectRipToCoreForms();
    window.ConnectWizard();
    window.ConnectOptions();
    window.Playback().Dialog = window.FormShowMyDialog;
    window.Playback().ConnectForms(window.Lib, window.QueueData);
    window.ConnectCoverPlayer();
}
} // namespace

TForm1 *CreateForms(CoreState &core) {
    // The main window comes first: its create handler may touch no other form.
    TForm1 *window = mainWindow = new TForm1(core);
    createdForms.append(window);
    CreateOwned(window->FormWizard);
    CreateOwned(window->FormSplash);
    CreateOwned(window->Library().FormDetails);
    CreateOwned(window->FormConfig);
    CreateOwned(window->FormShowMyDialog);
    CreateOwned(window->TagEditor().FormRenameSong);
    CreateOwned(window->Library().FormNewPlaylist);
    CreateOwned(window->Online().FormAddRadio);
    CreateOwned(window->Online().FormPlanRecording);
    CreateOwned(window->Online().Formnieuwepodcast);
    CreateOwned(window->FormDownLoadOverView);
    CreateOwned(window->Playback().FormEQ, window->PlayState);
    CreateOwned(window->Library().FormSearch);
    CreateOwned(window->FormAbout);
    CreateOwned(window->Playback().FormEcho, window->PlayState);
    CreateOwned(window->Playback().FormFlanger, window->PlayState);
    CreateOwned(window->Playback().FormReverb, window->PlayState);
    window->Artwork().FormCoverPlayer = new TFormCoverPlayer(window->Covers);
    createdForms.append(window->Artwork().FormCoverPlayer);
    CreateOwned(window->TagEditor().FormID3Tagger);
    CreateOwned(window->TagEditor().FormFillTagFromFile);
    CreateOwned(window->FormLog);
    CreateOwned(window->Library().FormFileTools);
    CreateOwned(window->Library().FormFileCheckingSettings);
    // The forms' captions show tag texts, stream titles, station, server and file names,
    // which are never markup: a title holding "<img ...>" shows as those characters.
    for (QWidget *form : createdForms)
        for (QLabel *label : form->findChildren<QLabel *>())
            label->setTextFormat(Qt::PlainText);
    ConnectCoreForms(*window);
    return window;
}

void DestroyForms() {
    // Nothing may log into the log window once it is gone: first the workers end, then the
    // sink goes, then the windows.
    if (mainWindow)
        mainWindow->StopBackgroundWork();
    mainWindow = nullptr;
    SetDebugLogSink(nullptr);
    while (!createdForms.isEmpty())
        delete createdForms.takeLast();
    for (const auto &reset : globalResets)
        reset();
    globalResets.clear();
}
