// coverworker.h — runs cover searches on their own threads. A newer search supersedes the
// older ones: they run to their end, but their results carry an old generation number, so
// the receiver can drop them, and they no longer write to the cover cache.
#pragma once
#include "artwork/coverlookup.h"

#include <QObject>
#include <QThread>
#include <atomic>
#include <vector>

class TCoverLookupWorker : public QObject {
    Q_OBJECT
public:
    // `busy` is set while any search runs (the cover state's CoverBusy).
    explicit TCoverLookupWorker(std::atomic<bool> &busy, QObject *parent = nullptr);
    ~TCoverLookupWorker() override; // waits for the searches still running

    // Starts the search for `songNumber` at once; the song's data are copied in. Returns the
    // search's generation.
    quint64 Start(int songNumber, TCoverSong song, TCoverLookupConfig config);
    quint64 Generation() const { return Current.load(); }
    // Makes every running search an old one without starting another, for a play start
    // that shows a picture of its own (a radio station's logo).
    void Supersede() { ++Current; }
    bool IsCurrent(quint64 generation) const { return Current.load() == generation; }
    int Running() const { return RunningCount.load(); }
    // Waits (running the event loop of the caller) until no search runs; false on time-out.
    bool WaitForIdle(int timeoutMs);

signals:
    // Queued to the receiver's thread.
    void EarlyClear(int songNumber, quint64 generation);
    void Finished(int songNumber, quint64 generation, const QString &path);
    void LogLine(const QString &line);

private:
    std::atomic<bool> &Busy;
    std::atomic<quint64> Current{0};
    std::atomic<int> RunningCount{0};
    std::vector<QThread *> Threads;
};
