// coverlookup.h — finding a picture for a song's album or artist: the cover cache, the
// song's folder, the cover service, the embedded picture and the music-information service,
// in that order. Window-free; one object serves one search on one thread.
#pragma once
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

// The song as it was when its search started: the search never reads the library again.
struct TCoverSong {
    QString Artist, Album, Title;
    QString Folder;        // ends in "/"
    QString FileName;      // without folder
    bool InLibrary = true; // false for a file played from outside the library
};

struct TCoverLookupConfig {
    QString CoverCacheDir; // without trailing "/"
    bool CacheCovers = true;
    bool SambaWorkaround = false;
    QString CoverSite;       // "http://host[:port]"; empty: the cover service is not asked
    QString MusicInfoSite;   // empty: the music-information service is not asked
    QString MusicInfoApiKey; // never logged
    QString FindProgram = "find";
    // The artist as the music-information service's query value (already percent-encoded).
    std::function<QString(const QString &artist)> ServiceArtist;
    // The embedded picture of a file, copied to the cache under (artist, album) when the
    // album is not empty; "x" when there is none.
    std::function<QString(const QString &file, const QString &artist, const QString &album)> Embedded;
    // False once a newer search has taken over: from then on nothing is written to the cache.
    std::function<bool()> StillCurrent;
    std::function<void(const QString &)> Log; // "LastFM CD Cover: ..." lines
};

class TCoverLookup {
public:
    TCoverLookup(TCoverSong song, TCoverLookupConfig config);
    ~TCoverLookup();
    TCoverLookup(const TCoverLookup &) = delete;
    TCoverLookup &operator=(const TCoverLookup &) = delete;

    // The whole chain. `earlyClear` runs once when the local steps found nothing, before the
    // slower embedded and web steps. Returns a picture path or "x".
    QString Run(const std::function<void()> &earlyClear = {});

    // Cache, folder and cover service.
    QString GetCDCover();
    // The music-information service: album.getinfo, then artist.getTopTracks.
    QString GetCDArtworkfromLastFM();

    static QString CoverKey(const QString &artist, const QString &album);
    static QString ArtistKey(const QString &artist);
    // The title cut before its first "[", else its first "(", upper-cased.
    static QString TitleSearchText(const QString &title);
    // The first (or last) "extralarge" line's address, scanning up to the first later
    // line holding "/lfm". "x" when there is none.
    static QString ExtralargeAddress(const QStringList &lines, bool lastWins);
    // A listing's first match: an exact name, then a path holding COVER, FRONT or VOOR.
    static QString PickFolderPicture(const QStringList &pictures);

private:
    QStringList ListPictures(bool recursive) const;
    QString FromCoverService(const QString &key);
    bool CacheCopy(const QString &source, const QString &target) const;
    bool Current() const { return !Config.StillCurrent || Config.StillCurrent(); }
    QString WorkFile(const QString &name) const;

    TCoverSong Song;
    TCoverLookupConfig Config;
    mutable QString WorkDir; // private to this search, made on first use
};
