/*
 * Gives each search a thread and a generation number. Starting or superseding raises the current
 * number, which makes the older searches' currency check fail while they run on. Results leave as
 * signals, and finished threads are removed through the event loop of the worker's own thread, so
 * that loop has to run for the list to empty.
 */
#include "artwork/coverworker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

TCoverLookupWorker::TCoverLookupWorker(std::atomic<bool> &busy, QObject *parent) : QObject(parent), Busy(busy) {}

TCoverLookupWorker::~TCoverLookupWorker() {
    // Threads still listed have not been through the finished handler, so they are deleted here.
    for (QThread *thread : Threads) {
        thread->wait();
        delete thread;
    }
}

quint64 TCoverLookupWorker::Start(int songNumber, TCoverSong song, TCoverLookupConfig config) {
    const quint64 generation = ++Current;
    ++RunningCount;
    Busy = true;
    // Kept before the member is overwritten, so the caller's own condition still counts beside the
    // generation check.
    auto chained = config.StillCurrent;
    config.StillCurrent = [this, generation, chained] {
        return IsCurrent(generation) && (!chained || chained());
    };
    if (!config.Log)
        config.Log = [this](const QString &line) { emit LogLine(line); };
    QThread *thread = QThread::create(
        [this, songNumber, generation, song = std::move(song), config = std::move(config)]() mutable {
            TCoverLookup lookup(std::move(song), std::move(config));
            const QString path = lookup.Run([&] { emit EarlyClear(songNumber, generation); });
            emit Finished(songNumber, generation, path);
            if (--RunningCount == 0)
                Busy = false;
        });
    thread->setStackSize(4u << 20);
    // With this as context the handler runs on the worker's thread, not the ending one, so Threads
    // needs no lock.
    connect(thread, &QThread::finished, this, [this, thread] {
        Threads.erase(std::remove(Threads.begin(), Threads.end(), thread), Threads.end());
        thread->deleteLater();
    });
    Threads.push_back(thread);
    thread->start();
    return generation;
}

bool TCoverLookupWorker::WaitForIdle(int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The count drops before the thread has ended, so the list must be empty too.
    while (RunningCount.load() > 0 || !Threads.empty()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::processEvents();
    return true;
}

#include "moc_coverworker.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
