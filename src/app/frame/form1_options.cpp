// The frame's part of the options dialog's Save: the window follows the new settings,
// and the settings and the web hosts are written.
#include "app/form1.h"
#include "artwork/ui/artworkwindow.h"
#include "audio/engine.h"
#include "core/corestate.h"
#include "core/settings.h"
#include "core/ui/configcachepage.h"
#include "core/ui/formconfig.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/ui/librarywindow.h"
#include "online/ui/archivepage.h"
#include "online/ui/onlinewindow.h"
#include "online/ui/podcastpage.h"
#include "playback/playstate.h"
#include "playback/ui/playbackwindow.h"
#include "rip/ui/ripwindow.h"

void TForm1::ConnectOptions() {
    FormConfig->OnSave = [this](bool languageChanged) { ApplySavedOptions(languageChanged); };
    FormConfig->FontGrids = [this] { return FontSizeGrids(); };
    FormConfig->FontMemos = [this] { return QList<QWidget *>{Online().MemoLyrics}; };
    FormConfig->BrowseTo = [](const QString &url) { BrowseTo(url); };
    FormConfig->Vertaal = [this](const QString &text) { return Vertaal(text); };
    FormConfig->EmptyTranslationCache = [this] { Core.Translation.EmptyCache(); };
    FormConfig->Cache->ConfigFolder = Core.ConfigDir;
    FormConfig->Cache->ConfirmClear = [this](const QString &folder, int count) {
        // NO is the default: Enter alone deletes nothing.
        return FormShowMyDialog->ShowWith(Vertaal("Clear cache"), folder,
                                          QString::number(count) + " " + Vertaal("files will be deleted."),
                                          Vertaal("Do you want to delete them?"),
                                          Btns{kModalYes, Vertaal("YES"), kModalNo, Vertaal("NO"),
                                               QString("isdefault isselected")},
                                          false) == kModalYes;
    };
    FormConfig->ListDevices = [] {
        QStringList names;
        for (int device = 0;; ++device) {
            const std::optional<Audio::DeviceInfo> info = Audio::GetDeviceInfo(device);
            if (!info)
                break;
            names << QString::fromStdString(info->Name);
        }
        return names;
    };
}

// The lists and grids the grid font size applies to; a page not built yet adds nothing.
QList<QWidget *> TForm1::FontSizeGrids() {
    LibraryWindow &library = Library();
    OnlineWindow &online = Online();
    QList<QWidget *> grids{library.LB_Artist1,       library.LB_Artists2,
                           library.LB_Albums1,       library.LB_Albums2,
                           library.LB_Playlist,      library.LB_M3U,
                           library.SG_All,           library.SG_Play,
                           Rip().StringGridCD,       online.StringGridRadioAir,
                           online.StringGridPresets, online.StringGridRecorded,
                           online.SG_ListenLive};
    if (online.Podcasts)
        grids << online.Podcasts->SG_Podcast;
    if (online.Archive)
        grids << online.Archive->ListBox3 << online.Archive->ListBox4 << online.Archive->StringGrid2;
    return grids;
}

// The new device is opened and chosen for the next stream; a device that cannot be opened
// is reported and the one in use stays the setting.
void TForm1::SwitchOutputDevice(int device) {
    Audio::Init(device, 44100, 0); // false as well when the device is open already
    if (Audio::SetDevice(device)) {
        Settings->Device = device;
        ShowMessage(Vertaal("You have chosen another audio device.  Update will be at next song."));
    } else {
        ShowMessage(Vertaal("The audio device could not be opened. The current device stays in use."));
    }
}

void TForm1::ApplySavedOptions(bool languageChanged) {
    const int device = FormConfig->ChosenDevice();
    if (device >= 0 && device != Settings->Device)
        SwitchOutputDevice(device);
    Artwork().ApplyCoverOptions();
    Splitter4Moved();
    if (FormConfig->ColumnsChanged) {
        Library().AutosizeAllColumns();
        Library().AutoSizePlayColumns();
    }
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
