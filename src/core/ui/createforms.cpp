#include "core/ui/createforms.h"

#include "artwork/ui/formcoverplayer.h"
#include "core/debuglog.h"
#include "core/ui/form1.h"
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
#include "online/ui/formaddradio.h"
#include "online/ui/formnieuwepodcast.h"
#include "online/ui/formplanrecording.h"
#include "online/ui/onlinewindow.h"
#include "playback/ui/formecho.h"
#include "playback/ui/formeq.h"
#include "playback/ui/formflanger.h"
#include "playback/ui/formreverb.h"
#include "rip/ui/formfillincd.h"
#include "rip/ui/formlameconfig.h"
#include "rip/ui/formrip.h"
#include "tageditor/ui/formfilltagfromfile.h"
#include "tageditor/ui/formid3tagger.h"
#include "tageditor/ui/formrenamesong.h"

#include <QLabel>
#include <QWidget>
#include <functional>

namespace {
// Every form in creation order, for destruction in reverse.
QList<QWidget *> createdForms;
QList<std::function<void()>> globalResets;

template <typename Form> void Create(Form *&global)
{
    global = new Form;
    createdForms.append(global);
    globalResets.append([&global] { global = nullptr; });
}

// A form its owner keeps: the owner goes with the forms, so nothing is reset afterwards.
template <typename Form> void CreateFor(Form *&member)
{
    member = new Form;
    createdForms.append(member);
}
} // namespace

TForm1 *CreateForms()
{
    // The main window comes first: its create handler may touch no other form.
    Create(Form1);
    Create(FormWizard);
    Create(FormSplash);
    Create(FormDetails);
    Create(FormConfig);
    Create(FormShowMyDialog);
    Create(FormRenameSong);
    Create(FormNewPlaylist);
    CreateFor(Form1->Online().FormAddRadio);
    CreateFor(Form1->Online().FormPlanRecording);
    CreateFor(Form1->Online().Formnieuwepodcast);
    Create(FormDownLoadOverView);
    Create(FormEQ);
    Create(FormSearch);
    Create(FormRip);
    Create(FormFillInCD);
    Create(FormAbout);
    Create(FormLameConfig);
    Create(FormEcho);
    Create(FormFlanger);
    Create(FormReverb);
    Create(FormCoverPlayer);
    Create(FormID3Tagger);
    Create(FormFillTagFromFile);
    Create(FormLog);
    Create(FormFileTools);
    Create(FormFileCheckingSettings);
    // The forms' captions show tag texts, stream titles, station, server and file names,
    // which are never markup: a title holding "<img ...>" shows as those characters.
    for (QWidget *form : createdForms)
        for (QLabel *label : form->findChildren<QLabel *>())
            label->setTextFormat(Qt::PlainText);
    return Form1;
}

void DestroyForms()
{
    // Nothing may log into the log window once it is gone: first the workers end, then the
    // sink goes, then the windows.
    if (Form1)
        Form1->StopBackgroundWork();
    SetDebugLogSink(nullptr);
    while (!createdForms.isEmpty())
        delete createdForms.takeLast();
    for (const auto &reset : globalResets)
        reset();
    globalResets.clear();
}
