/*
 * Downloads one web address into a file while the event loop keeps running. The constructor opens
 * the ".part" file, sends the GET and connects the reply: Read appends each chunk, Ended judges
 * the whole answer and renames the file into place, and a repeating timer has CheckPace measure
 * the speed. A failure before the rename goes through Fail, which drops the reply and the ".part".
 * Done is the latch they share: whichever ends the transfer first sets it, and later calls return
 * at once.
 */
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
#include <algorithm>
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

QString TransferEndText(TransferEnd end, int httpStatus) {
    switch (end) {
    case TransferEnd::Complete:
        return "complete";
    case TransferEnd::NoAnswer:
        return "no answer";
    case TransferEnd::Refused:
        return httpStatus > 0 ? QString("refused (HTTP %1)").arg(httpStatus) : QString("refused");
    case TransferEnd::Cut:
        return "cut off";
    case TransferEnd::TooLarge:
        return "larger than allowed";
    case TransferEnd::NoRoom:
        return "no room on the disk";
    case TransferEnd::TooSlow:
        return "too slow";
    case TransferEnd::CannotWrite:
        return "cannot be written";
    case TransferEnd::NotUsable:
        return "not usable";
    case TransferEnd::NotWebAddress:
        return "not a web address";
    }
    return {};
}

SlowTransferRule &SlowTransfers() {
    static SlowTransferRule rule;
    return rule;
}

// Names the end of an incomplete answer: status 200 with 900 of 1000 announced bytes gives Cut,
// 404 gives Refused, and 0, when no HTTP status came, gives NoAnswer.
static TransferEnd ReplyEnd(int status) {
    if (status >= 200 && status <= 299)
        return TransferEnd::Cut; // the answer began well and broke off
    if (status > 0)
        return TransferEnd::Refused;
    return TransferEnd::NoAnswer;
}

// std::rename replaces an existing target, which QFile::rename refuses to do. Both names must be
// on one file system, as a ".part" beside its target is.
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
        // A Cancel before this runs sets Done, so Fail then announces nothing; destroying the
        // fetch drops the call.
        QTimer::singleShot(0, this, [this] { Fail(true, TransferEnd::NotWebAddress); });
        return;
    }
    Out = new QFile(Part, this);
    if (!Out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        DebugLog("Download: cannot create " + Part);
        QTimer::singleShot(0, this, [this] { Fail(true, TransferEnd::CannotWrite); });
        return;
    }
    Manager = new QNetworkAccessManager(this);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    Reply = Manager->get(request);
    Reply->setReadBufferSize(kReadBufferBytes);
    connect(Reply, &QNetworkReply::readyRead, this, &WebFetch::Read);
    connect(Reply, &QNetworkReply::finished, this, &WebFetch::Ended);
    // The interval is fixed here, while CheckPace reads the rule anew each time. An interval of 0
    // would fire on every turn of the event loop, hence the minimum of 1.
    auto *pace = new QTimer(this);
    connect(pace, &QTimer::timeout, this, &WebFetch::CheckPace);
    pace->start(std::max(1, SlowTransfers().WindowMs));
}

// Called once a window: what came in it must reach the floor.
void WebFetch::CheckPace() {
    if (Done)
        return;
    const SlowTransferRule rule = SlowTransfers();
    // With the default rule 512 * 20000 / 1000 = 10240 bytes must arrive per window. The first
    // window starts with the request, so the time to connect counts too.
    const int64_t floor = rule.FloorBytesPerSecond * rule.WindowMs / 1000;
    if (Size - SizeAtLastCheck < floor) {
        DebugLog(QString("Download: %1 gave up, %2 bytes in %3 ms").arg(File).arg(Size - SizeAtLastCheck).arg(rule.WindowMs));
        Fail(true, TransferEnd::TooSlow);
        return;
    }
    SizeAtLastCheck = Size;
}

WebFetch::~WebFetch() {
    if (!Done)
        Fail(false, TransferEnd::Cut);
}

void WebFetch::Cancel() {
    if (!Done)
        Fail(false, TransferEnd::Cut);
}

void WebFetch::Read() {
    if (Done || !Reply)
        return;
    const QByteArray chunk = Reply->readAll();
    if (chunk.isEmpty())
        return;
    Size += chunk.size();
    if (!FirstLineDone) {
        // The line may be spread over chunks: "ab" and then "c\nd" leave "abc". Truncating cuts
        // off what a large chunk added past the limit.
        const qsizetype end = chunk.indexOf('\n');
        FirstLine += end < 0 ? chunk : chunk.left(end);
        FirstLineDone = end >= 0 || FirstLine.size() >= kFirstLineLimit;
        FirstLine.truncate(kFirstLineLimit);
    }
    // Tested before the write, so the chunk that crosses the cap stays out of the file; exactly
    // MaxBytes is still allowed.
    if (Size > MaxBytes) {
        OverCap = true;
        DebugLog(QString("Download: %1 broke its cap of %2 bytes").arg(File).arg(MaxBytes));
        Fail(true, TransferEnd::TooLarge);
        return;
    }
    if (Out->write(chunk) != chunk.size()) {
        WriteFailed = true;
        Fail(true, TransferEnd::CannotWrite);
        return;
    }
    emit Progress(Size);
}

void WebFetch::Ended() {
    if (Done || !Reply)
        return;
    // Takes what is still buffered, so that Size is final before it is compared with the announced
    // length. This Read can itself end the transfer, hence the second look at Done.
    Read();
    if (Done)
        return;
    const int status = Reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    Status = status;
    const QVariant announced = Reply->header(QNetworkRequest::ContentLengthHeader);
    const bool complete = Reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299 &&
                          (!announced.isValid() || announced.toLongLong() == Size);
    if (Reply->error() != QNetworkReply::NoError)
        DebugLog(MaskApiKeys(
            QString("Download %1: %2").arg(Reply->url().toDisplayString(), Reply->errorString())));
    const bool usable = Rule == Judge::Status || (Size >= 3 && !FirstLine.contains("!DOCTYPE"));
    // Completeness is judged first, so a 404 with an HTML page ends as Refused, not as NotUsable.
    if (!complete) {
        Fail(true, ReplyEnd(status));
        return;
    }
    if (!usable) {
        Fail(true, TransferEnd::NotUsable);
        return;
    }
    // Bytes still in QFile's buffer may fail to reach the disk only now, so this has to succeed
    // before the rename replaces the target.
    if (!Out->flush()) {
        Fail(true, TransferEnd::CannotWrite);
        return;
    }
    Out->close();
    Reply->deleteLater();
    Reply = nullptr;
    if (!ReplaceByRename(Part, File)) {
        DebugLog("Download: cannot replace " + File);
        QFile::remove(Part);
        Ending = TransferEnd::CannotWrite;
        Done = true;
        emit Finished(false);
        return;
    }
    // Ending keeps its initial Complete, which it also reads during the transfer, so End() means
    // something only once Running() is false.
    Done = true;
    emit Finished(true);
}

void WebFetch::Fail(bool announce, TransferEnd why) {
    if (Done)
        return;
    Done = true;
    Ending = why;
    if (Reply) {
        // abort() emits finished at once; disconnecting first keeps that from calling Ended.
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

#include "moc_webfetch.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
