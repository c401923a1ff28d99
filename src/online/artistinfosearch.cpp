/*
 * Finds the information of an artist and hands it on by signal, trying the cache file, then the
 * product's service, then the music-information service. ArtistInfoSearch goes through these steps
 * with callbacks on the event loop, and its paths to an artist's information end in Show(), which
 * reads the result back from a file. ArtistWebRequest carries one request at a time and drops the
 * answer of a replaced one by its generation number. TopTracksSearch uses the same request class
 * for a single question and passes on the filtered lines.
 */
#include "online/artistinfosearch.h"

#include "core/debuglog.h"
#include "core/download.h"
#include "core/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <memory>

namespace {
constexpr qsizetype kAnswerLimit = qsizetype(4) << 20; // the answers are a few kilobytes

QStringList AnswerLines(const QByteArray &body) {
    QString text = QString::fromUtf8(body);
    text.replace("\r\n", "\n");
    QStringList lines = text.split('\n');
    if (text.endsWith('\n'))
        lines.removeLast();
    return lines;
}
} // namespace

// The network manager belongs to owner, and the reply handlers run with owner as their context
// while using this object, so it must live as long as owner. Both searches hold it as a member and
// pass themselves.
ArtistWebRequest::ArtistWebRequest(QObject *owner) : Owner(owner), Network(new QNetworkAccessManager(owner)) {}

void ArtistWebRequest::Abort() {
    // abort() emits finished at once, from inside the call. The generation is raised and Reply
    // cleared before it, so the handler sees an ended request and only deletes the reply; `done`
    // is not called.
    ++Generation;
    if (QNetworkReply *reply = Reply) {
        Reply = nullptr;
        reply->abort();
    }
}

void ArtistWebRequest::Get(const QString &url, std::function<void(bool, const QByteArray &)> done) {
    Abort();
    const QUrl address(url);
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) {
        // The address may carry the API key, so it is masked before it reaches the log.
        DebugLog(MaskApiKeys("Artist info: not a web address: " + url));
        // Here `done` runs before Get returns, so callers must have their own state set
        // beforehand.
        done(false, {});
        return;
    }
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(TransferTimeoutMs);
    QNetworkReply *reply = Network->get(request);
    Reply = reply;
    auto body = std::make_shared<QByteArray>();
    QObject::connect(reply, &QNetworkReply::readyRead, Owner, [reply, body] {
        *body += reply->readAll();
        // This abort leaves the generation alone, so the request still counts as current and
        // `done` hears of the failure.
        if (body->size() > kAnswerLimit)
            reply->abort();
    });
    const uint64_t generation = Generation;
    QObject::connect(reply, &QNetworkReply::finished, Owner, [this, reply, body, generation, done] {
        reply->deleteLater();
        if (generation != Generation)
            return; // ended by a newer request
        // Cleared before `done`, which may start the next request from inside the call, as the
        // step from one service to the other does.
        Reply = nullptr;
        *body += reply->readAll();
        // Without an HTTP answer the attribute is empty and the status 0, which fails the range
        // test below.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const bool ok = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
                        body->size() <= kAnswerLimit;
        if (!ok)
            DebugLog(MaskApiKeys("Artist info: " + reply->url().toString() + ": " + reply->errorString()));
        done(ok, *body);
    });
}

ArtistInfoSearch::ArtistInfoSearch(QString &shownSlug, QObject *parent)
    : QObject(parent), ShownSlug(shownSlug), Request(this) {}

void ArtistInfoSearch::Stop() {
    Request.Abort();
    if (Running)
        ShownSlug = "x"; // this artist was never shown: the next search asks again
    Running = false;
}

void ArtistInfoSearch::Start(const ArtistInfoQuery &query) {
    // Tested before Stop(), which would end the very request to be kept.
    if (Running && query.Slug == Query.Slug && query.WikiArtist == Query.WikiArtist)
        return; // the next song of the artist being fetched
    // If a search was running, this also resets ShownSlug, so the same slug with another
    // WikiArtist is asked again and does not end at the comparison below.
    Stop();
    Query = query;
    if (IsUnknownArtistSlug(Query.Slug)) {
        emit Cleared();
        return;
    }
    // Already shown or fetched: no signal is sent.
    if (Query.Slug == ShownSlug)
        return;
    ShownSlug = Query.Slug;
    if (QFileInfo(CacheFile()).isFile()) {
        Show();
        return;
    }
    // Set before the first step: with neither service configured, AskService() reaches Show()
    // within this call, and setting it afterwards would leave the search busy with nothing under
    // way.
    Running = true;
    AskService();
}

QString ArtistInfoSearch::CacheFile() const {
    return ArtistInfoCacheFile(Query.CacheDir, Query.Slug);
}

QString ArtistInfoSearch::WorkFile(const char *name) const {
    return Query.WorkDir.isEmpty() ? QString() : Query.WorkDir + "/" + name;
}

bool ArtistInfoSearch::Keep(const QString &file, const QByteArray &bytes) const {
    if (file.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(file).absolutePath());
    return WriteFileSafely(file, bytes);
}

void ArtistInfoSearch::AskService() {
    const QString url = ArtistServiceUrl(Query.ServiceSite, Query.Slug);
    if (url.isEmpty()) {
        // An unconfigured service takes the same path as a failed one, on to the next service.
        ServiceAnswered(false, {});
        return;
    }
    Request.Get(url, [this](bool ok, const QByteArray &body) { ServiceAnswered(ok, body); });
}

void ArtistInfoSearch::ServiceAnswered(bool ok, const QByteArray &body) {
    if (ok && ArtistServiceAnswerAccepted(body)) {
        // The results of Keep are not needed: Show() looks for the cache file and falls back to
        // the work file.
        Keep(WorkFile("artist.txt"), body);
        Keep(CacheFile(), body);
        Show();
        return;
    }
    // Show() falls back to this file, so one left by an earlier artist would otherwise appear as
    // this one's information.
    QFile::remove(WorkFile("artist.txt"));
    AskInfoService();
}

void ArtistInfoSearch::AskInfoService() {
    const QString url = ArtistGetInfoUrl(Query.Api, Query.WikiArtist, Query.ApiKey);
    if (url.isEmpty() || Query.ApiKey.isEmpty()) {
        Show();
        return;
    }
    Request.Get(url, [this](bool ok, const QByteArray &body) { InfoServiceAnswered(ok, body); });
}

void ArtistInfoSearch::InfoServiceAnswered(bool ok, const QByteArray &body) {
    if (ok) {
        // The raw answer is kept even when it proves not worth a cache file.
        Keep(WorkFile("artist-askfm.txt"), body);
        const ArtistGetInfo info = ParseArtistGetInfo(AnswerLines(body));
        if (ArtistGetInfoWorthKeeping(info)) {
            const QByteArray file = ComposeArtistInfoFile(info);
            Keep(WorkFile("artist.txt"), file);
            Keep(CacheFile(), file);
        }
    }
    Show();
}

void ArtistInfoSearch::Show() {
    // Cleared before the signal, so a slot that starts a new search does not find this one still
    // running.
    Running = false;
    QString file = CacheFile();
    if (!QFileInfo(file).isFile())
        file = QFileInfo(WorkFile("artist.txt")).isFile() ? WorkFile("artist.txt") : QString();
    ArtistInfo info;
    // The failed read left info at its defaults, so the receiver gets "-" for the similar artists
    // and genre, and an empty file name.
    if (!file.isEmpty() && !ReadArtistInfoFile(file, info))
        file.clear();
    emit Shown(info, file);
}

TopTracksSearch::TopTracksSearch(QObject *parent) : QObject(parent), Request(this) {}

void TopTracksSearch::Start(const QString &url) {
    // Get() aborts too, but an empty address never gets that far, and the older search must end in
    // that case as well.
    Request.Abort();
    if (url.isEmpty()) {
        emit Finished(false, {});
        return;
    }
    Request.Get(url, [this](bool ok, const QByteArray &body) {
        emit Finished(ok, ok ? FilterTopTracks(AnswerLines(body)) : QStringList());
    });
}

#include "moc_artistinfosearch.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
