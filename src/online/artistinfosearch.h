// artistinfosearch.h — the searches for the artist information and the most played tracks
// of what plays. The requests run on the event loop, so the window never waits for them.
//
// A newer search ends the older one: its request is aborted, and nothing of it is shown or
// written to the cache any more, so the pane never shows the artist of an earlier song.
#pragma once
#include "online/artistinfo.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

struct ArtistInfoQuery {
    QString Slug;       // names the cache file
    QString WikiArtist; // the music-information service's spelling ("+" for blanks)
    QString CacheDir, WorkDir;
    QString ServiceSite;     // the product's site; empty: not asked
    QString Api, ApiKey;     // the music-information service; empty: not asked
};

// One GET at a time whose answer counts only while it is the current one.
class ArtistWebRequest {
public:
    explicit ArtistWebRequest(QObject *owner);
    // done gets whether a 2xx answer came, and its body.
    void Get(const QString &url, std::function<void(bool ok, const QByteArray &body)> done);
    void Abort();
    bool Waiting() const { return !Reply.isNull(); }
    int TransferTimeoutMs = 30000;

private:
    QObject *Owner;
    QNetworkAccessManager *Network;
    QPointer<QNetworkReply> Reply;
    uint64_t Generation = 0;
};

class ArtistInfoSearch : public QObject {
    Q_OBJECT
public:
    // shownSlug: the slug whose information was fetched or shown last (the window's).
    explicit ArtistInfoSearch(QString &shownSlug, QObject *parent = nullptr);

    // A running search for the same artist goes on; any other is ended first.
    void Start(const ArtistInfoQuery &query);
    // Ends a running search; the artist then counts as not shown, so it is asked again.
    void Stop();
    bool Busy() const { return Running; }
    void SetTransferTimeout(int ms) { Request.TransferTimeoutMs = ms; }

signals:
    void Cleared();
    // The information to show; file is where it was read from, empty when there is none.
    void Shown(const ArtistInfo &info, const QString &file);

private:
    void AskService();
    void ServiceAnswered(bool ok, const QByteArray &body);
    void AskInfoService();
    void InfoServiceAnswered(bool ok, const QByteArray &body);
    void Show();
    QString CacheFile() const;
    QString WorkFile(const char *name) const;
    bool Keep(const QString &file, const QByteArray &bytes) const;

    QString &ShownSlug;
    ArtistWebRequest Request;
    ArtistInfoQuery Query;
    bool Running = false;
};

class TopTracksSearch : public QObject {
    Q_OBJECT
public:
    explicit TopTracksSearch(QObject *parent = nullptr);
    // Ends a running search and asks the address (nothing is asked when it is empty).
    void Start(const QString &url);
    void Stop() { Request.Abort(); }
    bool Busy() const { return Request.Waiting(); }
    void SetTransferTimeout(int ms) { Request.TransferTimeoutMs = ms; }

signals:
    // ok false: no answer; tracks holds the filtered lines of a good one.
    void Finished(bool ok, const QStringList &tracks);

private:
    ArtistWebRequest Request;
};
