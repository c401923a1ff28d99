// artistinfo.h — the artist information of what plays: its cache file, the two answers it
// is made from (the product's artist service and the music-information service's
// artist.getinfo), the most played tracks of artist.getTopTracks, and the request addresses.
//
// The answers are scanned line by line, one element per line, as the services send them;
// no XML parser is involved, so an answer of another shape simply yields less.
#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the artist pane shows.
struct ArtistInfo {
    QStringList Biography;
    QString Similar = "-", Genre = "-";
    QList<QStringList> Discography; // {album, year} per row
};

// The cache file of an artist: folder + "/" + slug. Empty for the slugs that name no artist
// ("unknown" in any case, and the empty slug, which would name the folder itself), and
// without a folder.
QString ArtistInfoCacheFile(const QString &folder, const QString &slug);
bool IsUnknownArtistSlug(const QString &slug);

// Reads a file of the cache format. The first line is skipped whatever it holds; the
// biography runs up to "[SIMILAR]"; then the similar artists, a skipped line, the genres,
// three skipped lines and the discography rows. The file's last line is never a row, and a
// row needs at least 2 characters.
ArtistInfo ParseArtistInfoText(const QString &text);
bool ReadArtistInfoFile(const QString &path, ArtistInfo &info);

// The product service's answer is taken when its first line has 3 or more characters and
// is not an HTML page.
bool ArtistServiceAnswerAccepted(const QByteArray &body);

// What artist.getinfo tells.
struct ArtistGetInfo {
    QString Mbid, Similar, Tags; // the lists joined by "; "
    QStringList Biography;
};
ArtistGetInfo ParseArtistGetInfo(const QStringList &lines);
// Worth a cache file: some similar artists or a biography.
bool ArtistGetInfoWorthKeeping(const ArtistGetInfo &info);
// The cache format of it, ending with the "[DISCOGRAPHY]" line.
QByteArray ComposeArtistInfoFile(const ArtistGetInfo &info);

// Filters an artist.getTopTracks answer to "<track>   -  <count> times played" lines.
QStringList FilterTopTracks(QStringList lines);

// The request addresses. Every value is percent-encoded, so "&", "#", "%" or letters
// outside ASCII in a name stay inside their parameter; the music-information service's
// artist keeps its "+" blanks and the "%HH" escapes of the spelling table. Empty when the
// service is not configured.
QString ArtistServiceUrl(const QString &site, const QString &slug);
QString ArtistGetInfoUrl(const QString &api, const QString &wikiArtist, const QString &apiKey);
QString TopTracksUrl(const QString &api, const QString &wikiArtist, const QString &apiKey);
