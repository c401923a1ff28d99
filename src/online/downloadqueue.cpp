#include "online/downloadqueue.h"

#include "core/debuglog.h"
#include "core/safefile.h"
#include "core/webfetch.h"
#include "library/songcopy.h"
#include "online/streamtitle.h"
#include "tags/common/safereplace.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr uint kWorkerStackBytes = 4u << 20;

bool IsDownloadSource(const QString &source) {
    return source.left(4).compare("http", Qt::CaseInsensitive) == 0;
}

// rename() replaces an existing target in one step; QFile::rename would refuse it.
bool ReplaceFile(const QString &from, const QString &to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

const QDateTime kRunStarted = QDateTime::currentDateTimeUtc();

// The list of the downloads under way: the worker thread adds and removes, start-up reads.
QMutex PartialListLock;
QString PartialListPath;
QStringList PartialDownloads;

void WritePartialList() {
    if (PartialListPath.isEmpty())
        return;
    if (PartialDownloads.isEmpty())
        QFile::remove(PartialListPath);
    else
        WriteFileSafely(PartialListPath, PartialDownloads.join('\n').toUtf8() + '\n');
}

// A download's ".part" as the list holds it, for as long as the download runs.
class ListedPart {
public:
    explicit ListedPart(const QString &part) : Part(QFileInfo(part).absoluteFilePath()) {
        if (Part.contains('\n'))
            return; // a name the one-per-line list cannot hold
        QMutexLocker lock(&PartialListLock);
        PartialDownloads.append(Part);
        WritePartialList();
    }
    ListedPart(const ListedPart &) = delete;
    ListedPart &operator=(const ListedPart &) = delete;
    ~ListedPart() {
        QMutexLocker lock(&PartialListLock);
        PartialDownloads.removeOne(Part);
        WritePartialList();
    }

private:
    QString Part;
};
} // namespace

void KeepPartialDownloadList(const QString &path) {
    QMutexLocker lock(&PartialListLock);
    PartialListPath = path;
    PartialDownloads.clear();
    QFile list(path);
    if (!path.isEmpty() && list.open(QIODevice::ReadOnly))
        for (const QByteArray &line : list.readAll().split('\n'))
            if (!line.isEmpty())
                PartialDownloads.append(QString::fromUtf8(line));
}

int RemoveStalePartialDownloads(const QString &path) {
    QFile list(path);
    if (!list.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> lines = list.readAll().split('\n');
    list.close();
    int removed = 0;
    QStringList undecided;
    for (const QByteArray &line : lines) {
        const QString part = QString::fromUtf8(line);
        const QFileInfo file(part);
        // Only a name this program makes.
        if (!part.endsWith(".part") || !file.isAbsolute() || file.isSymLink() || !file.isFile())
            continue;
        // Changed within a second of this start: a download of a running program may be
        // writing it, so it stays, and stays listed: once the list is gone no start would
        // remove it.
        if (file.lastModified().toUTC().addSecs(1) >= kRunStarted) {
            undecided << part;
            continue;
        }
        if (QFile::remove(part)) {
            ++removed;
            DebugLog("Removed the partial download of a run cut short: " + part);
        } else {
            undecided << part;
        }
    }
    // A failed rewrite leaves the old list, which names them too.
    if (undecided.isEmpty())
        QFile::remove(path);
    else
        WriteFileSafely(path, undecided.join('\n').toUtf8() + '\n');
    return removed;
}

TransferEnd DownloadToFile(const QString &url, const QString &target, const std::atomic<bool> &abort,
                           const DownloadLimits &limits, int *httpStatus) {
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != "http" && scheme != "https") || address.host().isEmpty())
        return TransferEnd::NotWebAddress;
    const QString part = target + ".part";
    const ListedPart listed(part); // listed before the file exists, so no crash leaves it unknown
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        DebugLog("download failed: cannot write " + part);
        return TransferEnd::CannotWrite;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(limits.TimeoutMs);
    QNetworkReply *reply = manager.get(request);
    // The network layer holds at most this much for us, so the body reaches the disk at
    // the pace it is written instead of piling up in memory.
    reply->setReadBufferSize(256 * 1024);
    QEventLoop loop;
    std::optional<TransferEnd> stopped; // why the transfer was broken off here
    const auto stop = [&](TransferEnd why) {
        if (!stopped)
            stopped = why;
        reply->abort();
    };
    int64_t received = 0;
    int64_t roomChecked = 0; // what had arrived when the disk's room was last looked at
    // An announced length is the file's cap and must fit at once; without one the body is
    // taken as long as the disk has room for what arrives.
    int64_t cap = limits.MaxBytes;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid() || announced.toLongLong() < 0)
            return;
        cap = announced.toLongLong();
        const int64_t free = FreeBytesFor(part);
        if (free >= 0 && free - limits.ReserveBytes < cap)
            stop(TransferEnd::NoRoom);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (received > cap) {
            stop(TransferEnd::TooLarge);
            return;
        }
        if (received - roomChecked >= (int64_t(1) << 20) || roomChecked == 0) {
            roomChecked = received;
            const int64_t free = FreeBytesFor(part);
            if (free >= 0 && free - limits.ReserveBytes < chunk.size()) {
                stop(TransferEnd::NoRoom);
                return;
            }
        }
        if (out.write(chunk) != chunk.size())
            stop(TransferEnd::CannotWrite);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer abortCheck;
    QObject::connect(&abortCheck, &QTimer::timeout, &loop, [&] {
        if (abort.load())
            stop(TransferEnd::Cut);
    });
    abortCheck.start(50);
    // A server that drips its answer keeps the network layer's time-out from ever running out.
    const SlowTransferRule slow = SlowTransfers();
    int64_t receivedAtLastCheck = 0;
    QTimer pace;
    QObject::connect(&pace, &QTimer::timeout, &loop, [&] {
        if (received - receivedAtLastCheck < slow.FloorBytesPerSecond * slow.WindowMs / 1000)
            stop(TransferEnd::TooSlow);
        receivedAtLastCheck = received;
    });
    pace.start(std::max(1, slow.WindowMs));
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (httpStatus)
        *httpStatus = status;
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const bool answered = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299;
    const bool whole = !announced.isValid() || announced.toLongLong() == received;
    delete reply;
    const bool flushed = out.flush();
    out.close();
    TransferEnd end = TransferEnd::Complete;
    if (stopped)
        end = *stopped;
    else if (status > 0 && (status < 200 || status > 299))
        end = TransferEnd::Refused;
    else if (!answered)
        end = status == 0 ? TransferEnd::NoAnswer : TransferEnd::Cut;
    else if (!whole)
        end = TransferEnd::Cut;
    else if (!flushed)
        end = TransferEnd::CannotWrite;
    if (end == TransferEnd::Complete && ReplaceFile(part, target))
        return end;
    if (end == TransferEnd::Complete)
        end = TransferEnd::CannotWrite;
    QFile::remove(part);
    DebugLog("download failed (" + TransferEndText(end, status) + "): " + MaskedUrlForLog(url));
    return end;
}

namespace {
// Gives `from` the name `to` only while no file has that name; errno tells why it did not.
bool RenameWithoutReplacing(const QByteArray &from, const QByteArray &to) {
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot rename without replacing: a hard link fails on a taken name.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData()); // the copy has its name; the marked one is only a second link
        return true;
    }
    if (errno == EEXIST)
        return false;
    struct stat taken {};
    if (::lstat(to.constData(), &taken) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(from.constData(), to.constData()) == 0;
}

bool CopyBytes(QFile &in, QFile &out) {
    QByteArray block;
    while (!in.atEnd()) {
        block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError)
            return false;
        if (out.write(block) != block.size())
            return false;
    }
    return out.flush() && ::fsync(out.handle()) == 0;
}
} // namespace

bool CopyIntoFolder(const QString &file, const QString &folder) {
    if (!QDir().mkpath(folder))
        return false;
    const QString name = QFileInfo(file).fileName();
    // Written under a marked temporary name, the copy takes the first free name once it is
    // complete, as the single-song copy does: no file of the folder is ever replaced.
    const QString part = tagbytes::MakeOutsideTemporary(folder + "/" + name);
    if (part.isEmpty()) {
        DebugLog("copy failed: " + file + " to " + folder);
        return false;
    }
    QFile in(file), out(part);
    bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                  CopyBytes(in, out) && out.setPermissions(in.permissions());
    out.close();
    while (copied) {
        const QString target = FreeCopyTarget(folder, name);
        if (RenameWithoutReplacing(QFile::encodeName(part), QFile::encodeName(target)))
            return true;
        copied = errno == EEXIST; // taken meanwhile: the next free name
    }
    QFile::remove(part);
    DebugLog("copy failed: " + file + " to " + folder);
    return false;
}

DownloadQueue::DownloadQueue(QObject *parent) : QObject(parent) {}

DownloadQueue::~DownloadQueue() {
    Abort();
}

void DownloadQueue::Append(const QVector<QueuedTransfer> &pairs) {
    if (pairs.isEmpty())
        return;
    bool start = false;
    int count = 0;
    {
        QMutexLocker lock(&Lock);
        Pairs += pairs;
        count = int(Pairs.size());
        start = !WorkerBusy;
        WorkerBusy = true;
    }
    emit CountChanged(count);
    if (!start)
        return;
    JoinWorker(); // the last worker has cleared its mark; let it return fully first
    Aborting = false;
    ++Started;
    Worker = QThread::create([this] { Work(); });
    Worker->setStackSize(kWorkerStackBytes);
    Worker->start();
}

bool DownloadQueue::Busy() const {
    QMutexLocker lock(&Lock);
    return WorkerBusy;
}

int DownloadQueue::Count() const {
    QMutexLocker lock(&Lock);
    return int(Pairs.size());
}

QStringList DownloadQueue::Sources() const {
    QMutexLocker lock(&Lock);
    QStringList sources;
    for (const QueuedTransfer &pair : Pairs)
        sources << pair.Source;
    return sources;
}

void DownloadQueue::Abort() {
    {
        QMutexLocker lock(&Lock);
        if (Pairs.size() > 1)
            Pairs.resize(1); // the one in work is taken off by the worker itself
    }
    Aborting = true;
    JoinWorker();
}

void DownloadQueue::JoinWorker() {
    if (!Worker)
        return;
    Worker->wait();
    delete Worker;
    Worker = nullptr;
}

void DownloadQueue::Work() {
    for (;;) {
        QueuedTransfer pair;
        {
            QMutexLocker lock(&Lock);
            pair = Pairs.first();
        }
        const QString failure = Aborting ? QString() : Transfer(pair);
        if (!failure.isEmpty())
            emit TransferFailed(pair.Source, pair.Target, failure);
        int count = 0;
        {
            QMutexLocker lock(&Lock);
            Pairs.removeFirst();
            count = int(Pairs.size());
            if (Pairs.isEmpty())
                WorkerBusy = false; // under the appenders' lock: a late pair starts a new worker
        }
        emit CountChanged(count);
        if (count == 0) {
            emit Idle();
            return;
        }
    }
}

QString DownloadQueue::Transfer(const QueuedTransfer &pair) {
    if (!IsDownloadSource(pair.Source))
        return CopyIntoFolder(pair.Source, pair.Target) ? QString() : QString("the copy failed");
    int status = 0;
    const TransferEnd end =
        DownloadToFile(pair.Source, pair.Target, Aborting, {TransferTimeoutMs, MaxBytes, DiskReserveBytes}, &status);
    // A transfer broken off by the program's own end is not a failure to tell.
    if (end == TransferEnd::Complete || Aborting)
        return {};
    return TransferEndText(end, status);
}

#include "moc_downloadqueue.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
