// downloadqueue.h — the download and copy queue: pairs of (source, target) worked off one
// after the other by a single worker thread while the user goes on using the player.
//
// A source beginning "http" (any case) is fetched into the target file; any other source
// is a local file copied into the target folder under its own name. Downloads go to
// "<target>.part" and replace the target only after a complete 2xx answer, so a failed
// transfer never destroys an existing file. The queue is not saved.
#pragma once
#include "core/webfetch.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <atomic>
#include <cstdint>

class QThread;

struct QueuedTransfer {
    QString Source, Target;
};

class DownloadQueue : public QObject {
    Q_OBJECT
public:
    explicit DownloadQueue(QObject *parent = nullptr);
    ~DownloadQueue() override; // aborts what runs and waits for the worker

    // Appends the pairs in order and starts the worker when none is busy (a busy one
    // takes the new pairs too).
    void Append(const QVector<QueuedTransfer> &pairs);
    void Append(const QString &source, const QString &target) { Append({{source, target}}); }

    bool Busy() const;
    int Count() const;
    QStringList Sources() const; // the waiting sources, the one in work first
    // Drops the waiting pairs, breaks the running transfer off (its ".part" removed) and
    // waits until the worker has ended.
    void Abort();

    int TransferTimeoutMs = 30000; // without data for this long a download is given up
    // A download without announced length is taken up to this many bytes, as long as the
    // disk keeps DiskReserveBytes free beside it. Set before the first Append.
    int64_t MaxBytes = kMediaDownloadBytes;
    int64_t DiskReserveBytes = int64_t(64) << 20;
    int WorkersStarted() const { return Started.load(); }

signals:
    // The number of waiting pairs changed (emitted from the worker too; receivers on the
    // main thread get it queued).
    void CountChanged(int count);
    void Idle(); // the worker ended with the queue empty
    // A pair did not end well: `why` in English words ("too slow", "no room on the disk").
    void TransferFailed(const QString &source, const QString &target, const QString &why);

private:
    void Work();
    QString Transfer(const QueuedTransfer &pair); // empty, or why it did not end well
    void JoinWorker();

    mutable QMutex Lock; // guards Pairs and WorkerBusy together
    QVector<QueuedTransfer> Pairs;
    bool WorkerBusy = false;
    QThread *Worker = nullptr; // touched on the owner's thread only
    std::atomic<bool> Aborting{false};
    std::atomic<int> Started{0};
};

// One GET of url streamed into "<target>.part", renamed over target after a complete
// 2xx answer. On failure the ".part" is removed and target is left as it was. `abort`,
// when set, breaks the transfer off. An announced length must fit on the disk beside
// `reserveBytes`; without one the body is taken up to `maxBytes` while the disk has that
// room. A transfer slower than the floor rate (SlowTransfers) is given up.
struct DownloadLimits {
    int TimeoutMs = 30000;
    int64_t MaxBytes = kMediaDownloadBytes;
    int64_t ReserveBytes = int64_t(64) << 20;
};
TransferEnd DownloadToFile(const QString &url, const QString &target, const std::atomic<bool> &abort,
                           const DownloadLimits &limits, int *httpStatus = nullptr);

// Where the configuration folder keeps that list.
inline QString PartialDownloadListPath(const QString &configDir) { return configDir + "/radio/downloads"; }
// Keeps the list of the ".part" files of downloads under way in the file at `path` (empty:
// no list), so that the next start knows those a crash cut short. Set at start-up, after
// the sweep below: the entries the sweep left on the list stay on it.
void KeepPartialDownloadList(const QString &path);
// Removes the ".part" files that the list at `path` names and an earlier run left there
// (regular files whose name ends in ".part", last changed before this run began); the
// number of files removed. No other file is touched. A ".part" changed too recently to
// tell (a crash and a start within a second) stays, and so does its entry, for the next
// start to judge; the list goes once it names nothing left to judge.
int RemoveStalePartialDownloads(const QString &path);

// Copies file into folder (creating it and its parents) under its own name, or under the
// first free one (" (2)", " (3)", ...) when that is taken: no file is ever replaced.
bool CopyIntoFolder(const QString &file, const QString &folder);
