// The web hosts: one keyed file, handed to each subsystem that talks to a host.
#include "app/form1.h"
#include "core/corestate.h"
#include "online/ui/onlinewindow.h"

QString TForm1::WebHostsPath() const {
    return Core.ConfigDir + "/webhosts.ini";
}

// Every subsystem keeps its own copy of the hosts it asks, so each stays testable alone;
// this is the one place that fills them, at start-up and after the options dialog saves.
void TForm1::ApplyWebHosts() {
    Radio.ProductSite = Hosts.ProductSite;
    Radio.WikiSiteEN = Hosts.EncyclopediaSite;
    Radio.WikiDomain = Hosts.EncyclopediaDomain;
    Radio.ArchiveSite = Hosts.ArchiveSite;
    Covers.CoverServiceSite = Hosts.CoverSite;
    Covers.MusicInfoSite = Hosts.MusicInfoSite;
    Covers.MusicInfoApiKey = Hosts.MusicInfoApiKey;
    OnlineWindow &online = Online();
    online.UpdateSite = Hosts.UpdateSite;
    online.LastFMApi = Hosts.MusicInfoSite;
    online.LastFMApiKey = Hosts.MusicInfoApiKey;
    online.LastFMSigningText = Hosts.MusicInfoSecret;
    online.RadioDirectorySite = Hosts.RadioDirectorySite;
    online.ShowDirectorySite();
}
