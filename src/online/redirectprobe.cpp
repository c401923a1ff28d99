/*
 * Asks a web address for its headers and reports either the redirect target or the address itself
 * through Finished. The constructor starts the request, and the first reply signal leads to
 * Answered, which drops the reply before it emits. Done keeps the result from being reported
 * twice.
 */
#include "online/redirectprobe.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {
bool IsWebAddress(const QUrl &u) {
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == "http" || scheme == "https") && !u.host().isEmpty();
}
} // namespace

RedirectProbe::RedirectProbe(const QString &url, int timeoutMs, QObject *parent) : QObject(parent), Url(url) {
    const QUrl address(url);
    if (!IsWebAddress(address)) {
        // The zero timer puts the signal off until the event loop runs, so the creator can connect
        // first; with the probe as context, deleting it cancels the call.
        QTimer::singleShot(0, this, [this] {
            Done = true;
            emit Finished(Url);
        });
        return;
    }
    Manager = new QNetworkAccessManager(this);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeoutMs);
    Reply = Manager->get(request);
    // The status and headers are all the probe needs: the body is never read.
    connect(Reply, &QNetworkReply::metaDataChanged, this, &RedirectProbe::Answered);
    // A request that fails before any headers arrive still ends here; its status then reads as 0
    // and the original address is reported.
    connect(Reply, &QNetworkReply::finished, this, &RedirectProbe::Answered);
}

RedirectProbe::~RedirectProbe() {
    if (Reply) {
        // Aborting emits finished at once, so the connection is cut first to keep Answered from
        // running during destruction.
        Reply->disconnect(this);
        Reply->abort();
    }
}

void RedirectProbe::Answered() {
    if (Done || !Reply)
        return;
    Done = true;
    const int status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString target = Url;
    if (status == 301 || status == 302 || status == 307) {
        const QByteArray location = Reply->rawHeader("Location").trimmed();
        const QUrl resolved = QUrl(Url).resolved(QUrl(QString::fromUtf8(location)));
        if (!location.isEmpty() && IsWebAddress(resolved))
            target = resolved.toString();
    }
    Reply->disconnect(this);
    Reply->abort();
    Reply->deleteLater();
    emit Finished(target);
}

#include "moc_redirectprobe.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
