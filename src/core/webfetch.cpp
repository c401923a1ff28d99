#include "core/webfetch.h"

#include "core/debuglog.h"
#include "core/download.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>
#include <cstdio>

namespace {
constexpr int kFirstLineLimit = 64 * 1024;
constexpr int kTransferTimeoutMs = 30000; // without data for this long the transfer is given up
// What the network layer may hold for us before it stops reading the socket: the body
// reaches the file at the pace it is written, never piling up in memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;

bool IsWebAddress(const QUrl &url) {
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}
} // namespace

bool ReplaceByRename(const QString &from, const QString &to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

int64_t FreeBytesFor(const QString &path) {
    QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

WebFetch::WebFetch(const QString &url, const QString &file, Judge judge, int64_t maxBytes, QObject *parent)
    : QObject(parent), File(file), Part(file + ".part"), Rule(judge), MaxBytes(maxBytes) {
    const QUrl address(url);
    // Started from the event loop, so a caller connects Finished before it can come.
    if (url.size() < 2 || !IsWebAddress(address)) {
        DebugLog(MaskApiKeys("Download: not a web address: " + url));
        QTimer::singleShot(0, this, [this] { Fail(true); });
        return;
    }
    Out = new QFile(Part, this);
    if (!Out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        DebugLog("Download: cannot create " + Part);
        QTimer::singleShot(0, this, [this] { Fail(true); });
        return;
    }
    Manager = new QNetworkAccessManager(this);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    Reply = Manager->get(request);
    Reply->setReadBufferSize(kReadBufferBytes);
    connect(Reply, &QNetworkReply::readyRead, this, &WebFetch::Read);
    connect(Reply, &QNetworkReply::finished, this, &WebFetch::End);
}

WebFetch::~WebFetch() {
    if (!Done)
        Fail(false);
}

void WebFetch::Cancel() {
    if (!Done)
        Fail(false);
}

void WebFetch::Read() {
    if (Done || !Reply)
        return;
    const QByteArray chunk = Reply->readAll();
    if (chunk.isEmpty())
        return;
    Size += chunk.size();
    if (!FirstLineDone) {
        const qsizetype end = chunk.indexOf('\n');
        FirstLine += end < 0 ? chunk : chunk.left(end);
        FirstLineDone = end >= 0 || FirstLine.size() >= kFirstLineLimit;
        FirstLine.truncate(kFirstLineLimit);
    }
    if (Size > MaxBytes) {
        OverCap = true;
        DebugLog(QString("Download: %1 broke its cap of %2 bytes").arg(File).arg(MaxBytes));
        Fail(true);
        return;
    }
    if (Out->write(chunk) != chunk.size()) {
        WriteFailed = true;
        Fail(true);
        return;
    }
    emit Progress(Size);
}

void WebFetch::End() {
    if (Done || !Reply)
        return;
    Read();
    if (Done)
        return;
    const int status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant announced = Reply->header(QNetworkRequest::ContentLengthHeader);
    const bool complete = Reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
                          (!announced.isValid() || announced.toLongLong() == Size);
    if (Reply->error() != QNetworkReply::NoError)
        DebugLog(MaskApiKeys(
            QString("Download %1: %2").arg(Reply->url().toDisplayString(), Reply->errorString())));
    const bool usable = Rule == Judge::Status || (Size >= 3 && !FirstLine.contains("!DOCTYPE"));
    if (!complete || !usable || !Out->flush()) {
        Fail(true);
        return;
    }
    Out->close();
    Reply->deleteLater();
    Reply = nullptr;
    if (!ReplaceByRename(Part, File)) {
        DebugLog("Download: cannot replace " + File);
        QFile::remove(Part);
        Done = true;
        emit Finished(false);
        return;
    }
    Done = true;
    emit Finished(true);
}

void WebFetch::Fail(bool announce) {
    if (Done)
        return;
    Done = true;
    if (Reply) {
        Reply->disconnect(this);
        Reply->abort();
        Reply->deleteLater();
        Reply = nullptr;
    }
    if (Out) {
        Out->close();
        QFile::remove(Part);
    }
    if (announce)
        emit Finished(false);
}
