/*
 * Builds request addresses, fetches them and reads the short text answers. The address functions
 * pass their site through WebSite and hand its empty result on, so a caller must test for an empty
 * address before it calls WebGet. WebGet reports through its callback the answered flag, status
 * and body that JudgeUpdateAnswer takes; ThirdLineValue needs the body alone. Apart from WebGet
 * the functions keep no state and touch no network.
 */
#include "online/webservices.h"

#include "core/webhosts.h"

#include <QCryptographicHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {
constexpr int64_t kAnswerLimit = 1 << 20; // these answers are a few lines

// "https://host[:port]" without a trailing "/", or empty for anything else.
QString WebSite(const QString &site) {
    QString text = site.trimmed();
    // The callers append paths that begin with "/", so trailing slashes go first. Only the scheme
    // and the host are checked; a path in the site stays in the result.
    while (text.endsWith('/'))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https"))
        return {};
    return text;
}

} // namespace

QString UpdateFileAddress(const QString &updateSite) {
    const QString site = WebSite(updateSite);
    return site.isEmpty() ? QString() : site + "/update/vykplayer/linux.ver";
}

UpdateAnswer JudgeUpdateAnswer(bool answered, int status, const QByteArray &body) {
    if (!answered || status < 200 || status > 299 || body.size() < 3)
        return UpdateAnswer::NetworkProblem;
    QByteArray first = body.left(body.indexOf('\n'));
    if (first.contains("!DOCTYPE"))
        return UpdateAnswer::NetworkProblem;
    // A file with CRLF line ends leaves "2018-05-01\r" here, which would never equal the version.
    if (first.endsWith('\r'))
        first.chop(1);
    // A plain equality test, not a date comparison: a published version older than this one also
    // counts as an available update.
    return QString::fromUtf8(first) == kProgramVersion ? UpdateAnswer::NoUpdate : UpdateAnswer::UpdateAvailable;
}

QString LastFMTokenAddress(const QString &api, const QString &apiKey) {
    const QString site = WebSite(api);
    return site.isEmpty() ? QString() : site + "/2.0/?method=auth.gettoken&api_key=" + EncodeQueryValue(apiKey);
}

QString LastFMSessionAddress(const QString &api, const QString &apiKey, const QString &token,
                             const QString &signingText) {
    const QString site = WebSite(api);
    if (site.isEmpty())
        return {};
    return site + "/2.0/?method=auth.getSession&api_key=" + EncodeQueryValue(apiKey) + "&token=" + EncodeQueryValue(token) +
           "&api_sig=" + LastFMSessionSignature(apiKey, token, signingText);
}

// Signs the raw values, while LastFMSessionAddress percent-encodes them for the address. The names
// and values are joined without separators, so changing their order changes the hash.
QString LastFMSessionSignature(const QString &apiKey, const QString &token, const QString &signingText) {
    const QByteArray text = ("api_key" + apiKey + "method" + "auth.getSession" + "token" + token + signingText).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

// For a third line "<token>abc</token>" the first cut leaves "abc</token>" and the second "abc".
// The cut counts characters, so the tag must start the line and be 7 long. Fewer than three lines
// give an empty string.
QString ThirdLineValue(const QByteArray &answer) {
    QString text = QString::fromUtf8(answer);
    text.replace("\r\n", "\n");
    QString line = text.split('\n').value(2);
    line.remove(0, 7);
    const qsizetype close = line.indexOf('<');
    if (close >= 0)
        line.remove(close, 20);
    return line;
}

void WebGet(QNetworkAccessManager &network, const QString &url, int timeoutMs, QObject *context,
            std::function<void(bool answered, int status, const QByteArray &body)> done) {
    QNetworkRequest request{QUrl(url)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network.get(request);
    auto body = std::make_shared<QByteArray>();
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, body] {
        *body += reply->readAll();
        // Aborting ends the reply with OperationCanceledError, so the finished handler reports an
        // oversized body as not answered.
        if (body->size() > kAnswerLimit)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, body, done = std::move(done)] {
        reply->deleteLater();
        *body += reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An HTTP error such as 404 sets a reply error too, yet counts as answered because its
        // status is at least 300. A timeout or an abort does not count, even if a status had
        // already arrived.
        const bool answered = status > 0 && reply->error() != QNetworkReply::OperationCanceledError &&
                              (reply->error() == QNetworkReply::NoError || status >= 300) && body->size() <= kAnswerLimit;
        done(answered, status, *body);
    });
}
