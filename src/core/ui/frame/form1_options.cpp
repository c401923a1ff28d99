// The frame's part of the options dialog's Save: the window follows the new settings,
// and the settings and the web hosts are written.
#include "core/corestate.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "core/ui/formconfig.h"
#include "core/ui/showmessage.h"
#include "playback/playstate.h"
#include "playback/ui/playbackwindow.h"

void TForm1::ConnectOptions()
{
    FormConfig->OnSave = [this](bool languageChanged) { ApplySavedOptions(languageChanged); };
}

void TForm1::ApplySavedOptions(bool languageChanged)
{
    Splitter4Moved();
    ApplyTabPosition(PageControl1, Settings->ArtistTabPosition);
    ApplyTabPosition(PageControl2, Settings->PlaylistTabPosition);
    Playback().Timer1->setInterval(HeartbeatIntervalMs(Settings->TimerResponse));
    Hosts = FormConfig->Hosts;
    ApplyWebHosts();
    if (!SaveWebHosts(WebHostsPath(), Hosts))
        ShowMessage(Vertaal("The web hosts could not be saved:") + "\n" + WebHostsPath());
    if (!WriteConfig())
        ShowMessage(Vertaal("The settings could not be saved."));
    if (languageChanged) {
        Core.Translation.EmptyCache();
        VertaalForm1();
    }
}
