#include "core/download.h"
#include "core/markedsavefile.h"

#include "core/debuglog.h"
#include "core/safefile.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

namespace {
constexpr int kFirstLineLimit = 64 * 1024;

struct Fetched {
    bool Answered = false; // an HTTP status came back
    int Status = 0;
    int64_t Size = 0;
    QByteArray FirstLine; // up to the first line break, at most kFirstLineLimit bytes
    bool WriteFailed = false;
    bool TransferFailed = false; // the connection broke, timed out or the body came short
    bool CapBroken = false;      // more bytes came than the caller allows: never asked again
};

// What the network layer may hold for us before it stops reading the socket, so the body
// reaches the file at the pace it is written instead of piling up in memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;

bool IsWebUrl(const QUrl &url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

// One GET whose body streams into out.
Fetched Fetch(const QUrl &url, MarkedSaveFile &out, const DownloadOptions &options) {
    Fetched result;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(options.TransferTimeoutMs);
    QNetworkReply *reply = manager.get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    QEventLoop loop;
    bool firstLineDone = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        result.Size += chunk.size();
        if (!firstLineDone) {
            qsizetype end = chunk.indexOf('\n');
            result.FirstLine += end < 0 ? chunk : chunk.left(end);
            firstLineDone = end >= 0 || result.FirstLine.size() >= kFirstLineLimit;
            result.FirstLine.truncate(kFirstLineLimit);
        }
        result.CapBroken = result.Size > options.MaxBytes;
        if (result.CapBroken || out.write(chunk) != chunk.size()) {
            result.WriteFailed = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.Answered = status.isValid() && status.toInt() > 0;
    result.Status = status.toInt();
    if (reply->error() != QNetworkReply::NoError) {
        // An error answer (404, 500) is judged by its status; a 2xx whose body then
        // broke off is a failed transfer.
        result.TransferFailed = result.Status >= 200 && result.Status <= 299;
        DebugLog(MaskApiKeys(QString("Download %1: %2").arg(url.toDisplayString(), reply->errorString())));
    }
    // A body shorter than announced is a broken transfer, whatever the status said.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() != result.Size && !result.WriteFailed)
        result.TransferFailed = true;
    delete reply;
    return result;
}

bool Is2xx(const Fetched &fetched) {
    return fetched.Answered && fetched.Status >= 200 && fetched.Status <= 299;
}

bool Keep(MarkedSaveFile &out, const QString &file) {
    QString why;
    if (CommitSaveFile(out, &why))
        return true;
    DebugLog(QString("Download: cannot replace %1: %2").arg(file, why));
    return false;
}
} // namespace

QString MaskApiKeys(const QString &text) {
    static const QRegularExpression key(QStringLiteral("(api_key=)[^&#:\\s\"']*"),
                                        QRegularExpression::CaseInsensitiveOption);
    return QString(text).replace(key, QStringLiteral("\\1***"));
}

bool DownloadFile(const QString &url, const QString &file, const DownloadOptions &options) {
    if (url.size() < 2)
        return false;
    const QUrl address(url);
    if (!IsWebUrl(address)) {
        DebugLog(MaskApiKeys("DownloadFile: not a web address: " + url));
        return false;
    }
    MarkedSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        DebugLog(QString("DownloadFile: cannot create %1: %2").arg(file, out.errorString()));
        return false;
    }
    const Fetched fetched = Fetch(address, out, options);
    if (!Is2xx(fetched) || fetched.WriteFailed || fetched.TransferFailed || fetched.Size < 3 ||
        fetched.FirstLine.contains("!DOCTYPE")) {
        out.cancelWriting();
        return false;
    }
    return Keep(out, file);
}

bool DownloadHTTP(const QString &url, const QString &file, const DownloadOptions &options) {
    const QUrl address(url);
    if (!IsWebUrl(address)) {
        DebugLog(MaskApiKeys("DownloadHTTP: not a web address: " + url));
        return false;
    }
    for (int retry = 0;; ++retry) {
        MarkedSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            DebugLog(QString("DownloadHTTP: cannot create %1: %2").arg(file, out.errorString()));
            return false;
        }
        const Fetched fetched = Fetch(address, out, options);
        if (fetched.CapBroken) {
            out.cancelWriting();
            return false;
        }
        // A broken transfer is tried again like an unanswered one.
        if (fetched.Answered && !fetched.TransferFailed) {
            if (!Is2xx(fetched) || fetched.WriteFailed) {
                out.cancelWriting();
                return false;
            }
            return Keep(out, file);
        }
        out.cancelWriting();
        if (retry >= 3)
            return false;
        QThread::msleep(static_cast<unsigned long>(retry * options.RetryPauseMs));
    }
}

bool IsBrowsableUrl(const QString &url) {
    if (url.startsWith('-'))
        return false;
    return IsWebUrl(QUrl(url, QUrl::StrictMode));
}
