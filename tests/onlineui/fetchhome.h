// fetchhome.h — a private home whose station list, podcast list and web hosts all point at
// one local server, for the window tests and benchmarks that hold that server's answers back.
#pragma once
#include "core/webhosts.h"
#include "online/stationlistserver.h"
#include "onlineui/stationentry.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QStringList>

namespace FetchHome {

inline QByteArray FeedWithEpisode(const QString &enclosure, const QString &picture) {
    return "<rss>\n<channel>\n<title>Show</title>\n<itunes:image href=\"" + picture.toUtf8() +
           "\"/>\n<item>\n<title>Episode</title>\n<enclosure url=\"" + enclosure.toUtf8() +
           "\" length=\"10\" type=\"audio/mpeg\"/>\n<pubDate>Mon, 01 Jan "
           "2024</pubDate>\n</item>\n</channel>\n</rss>\n";
}

// The product site and radio directory on the server, one station "Five" whose logo is
// the server's /logo.png, one podcast "Show" whose feed /feed names an episode and /pic.jpg,
// and a known archive revision. The feed answers at once unless the caller holds it back.
inline bool Prepare(UserSession &user, StationListServer &server) {
    WebHosts hosts;
    hosts.ProductSite = server.Site();
    hosts.RadioDirectorySite = server.Site();
    const QString radio = user.ConfigFolder() + "/radio/";
    server.Answer("/feed", {200, FeedWithEpisode("http://127.0.0.1:1/ep.mp3", server.Site() + "/pic.jpg")});
    return SaveWebHosts(user.ConfigFolder() + "/webhosts.ini", hosts) &&
           WriteBytes(radio + "radio.lst",
                      StationEntry("5", "Five", server.Site() + "/logo.png", "http://127.0.0.1:1/none")) &&
           WriteBytes(radio + "podcastnew", ("Show;" + server.Site() + "/feed\n").toUtf8()) &&
           WriteBytes(user.ConfigFolder() + "/archive/archive.revision", "r1\n");
}

} // namespace FetchHome
