// lyricssearch.h — the search for the lyrics of what plays: the lyrics cache first, then
// the lyrics sites of the plug-ins in list order (or one chosen site), each result of more
// than two lines written to the cache.
//
// The requests run on the event loop (no thread, no blocking wait), so the window never
// freezes. Each search has its own state and a number; a newer search ends the older one,
// whose answers are then neither shown nor cached.
#pragma once
#include "online/fetchlyrics.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>

class QNetworkAccessManager;
class QNetworkReply;

// The cache file of a song's lyrics: songtextDir + "/" + artist slug + "-" + title slug +
// ".lrc". The slugs drop "/", and control characters go too, so a stream title can never
// name a file outside the folder; a name longer than 255 bytes is shortened.
QString LyricsCacheFile(const QString &songtextDir, const QString &artist, const QString &title);

// The lyrics tag of a song's file ("" when it has none or cannot be read).
QString LyricsTagOfFile(const QString &path);

struct LyricsQuery {
    QString Artist, Title, CacheFile;
    QStringList Sites; // the plug-in files, in search order
    int SiteIndex = 0; // 0: the normal search (cache, then every site); n: site n alone
    bool CacheSongtext = true;
};

struct LyricsResult {
    QStringList Lines;  // one lyrics line each
    QString Source;     // "*** CACHE ***" or the site's BaseURL
    QString WebURL;     // the address the lyrics came from (empty from the cache)
    bool FromCache = false;
};

inline const QString kLyricsCacheSource = "*** CACHE ***";

class LyricsSearch : public QObject {
    Q_OBJECT
public:
    // noLyricsList: the cache names no site had lyrics for; shared with the window.
    explicit LyricsSearch(QStringList &noLyricsList, QObject *parent = nullptr);
    ~LyricsSearch() override;

    // Ends a running search and starts this one.
    void Start(const LyricsQuery &query);
    // Ends the running search: nothing of it is shown or cached any more.
    void Stop();
    bool Busy() const { return Running; }

    int TransferTimeoutMs = 30000;          // a site silent for this long counts as failed
    int64_t MaxPageBytes = int64_t(4) << 20; // a bigger page counts as failed

signals:
    // The search found lyrics (the cache file is written already when a site had them).
    void Found(const LyricsResult &result);
    void NoLyrics();

private:
    void TryNextSite();
    void SiteAnswered(uint64_t generation);
    void Finish(const LyricsResult *result);

    QStringList &NoLyricsList;
    QNetworkAccessManager *Network;
    QPointer<QNetworkReply> Reply;
    QByteArray Page;
    bool PageTooBig = false;
    LyricsQuery Query;
    int NextSite = 0, LastSite = -1;
    TLyrics Site; // the site asked last
    uint64_t Generation = 0;
    bool Running = false;
};
