// webhosts.h — the web hosts the player talks to, kept in a keyed file of their own
// ("webhosts.ini" in the configuration folder) so the positional configuration file keeps
// its fixed layout. Every value is "scheme://host[:port][/path]" without a trailing "/";
// an empty value means the service is not configured and no request is made to it.
#pragma once
#include <QString>

struct WebHosts {
    QString ProductSite;       // station list, podcast list, archive lists, product pages
    QString UpdateSite;        // the update check's version file
    QString CoverSite;         // the cover look-up service
    QString MusicInfoSite;     // the music-information service's API base
    QString MusicInfoApiKey;   // its API key
    QString MusicInfoSecret;   // its signing text: never logged, shown only masked
    QString EncyclopediaSite;  // the encyclopedia's English site, for artist articles
    QString EncyclopediaDomain;// its domain for the other languages ("host", no scheme)
    QString ArchiveSite;       // the internet archive
    QString RadioDirectorySite;// the radio directory's station lists
    QString MediaPlayerSite;   // the DVD player's home page (the options dialog's link)
    QString DriveOffsetSite;   // a page listing CD drives' read offsets (the same)

    bool operator==(const WebHosts &) const = default;
};

// Reads the file; a missing file or key leaves that host empty. Values are trimmed and
// lose a trailing "/"; anything but an http(s) address is dropped, so a typo can never
// make the player ask a local file or another scheme.
WebHosts LoadWebHosts(const QString &path);

// Writes all hosts, readable by the user only (the file holds the service's secret).
// False, with the reason in the debug log, when the file could not be written.
bool SaveWebHosts(const QString &path, const WebHosts &hosts);

// The normalised form LoadWebHosts keeps: "" for an empty or unusable address.
QString CleanWebHost(const QString &address);

// A value put into an address's query or path: everything but the unreserved characters
// (letters, digits, "-", ".", "_", "~") percent-encoded as UTF-8, so that no artist or key
// can end the value or add a parameter of its own.
QString EncodeQueryValue(const QString &value);
