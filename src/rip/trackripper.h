// trackripper.h — writing one track's WAV without blocking the window: a CD track is read
// on a worker thread, a DVD chapter by the media player, watched through its signals.
// Progress and the end come back on the main thread.
#pragma once
#include "rip/riploop.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QProcess;
class QThread;

class TrackRipper : public QObject {
    Q_OBJECT
public:
    explicit TrackRipper(QObject *parent = nullptr);
    ~TrackRipper() override; // waits for a worker that still reads

    // CD track `track` into `wav` (ripwav.h).
    void RipCDTrack(int track, const QString &wav, RipSteps::Done done);
    // DVD chapter track + 1 of `title` into `wav` through the media player at `player`.
    // `progressMaximum` is the bar's scale (DvdProgressMaximum).
    void RipDVDTrack(int track, const QString &wav, const QString &player, const QString &title,
                     const QString &device, int progressMaximum, RipSteps::Done done);
    void Cancel();
    bool Busy() const { return Worker || Player; }

signals:
    void Progress(int position, int maximum);
    void Log(const QString &line); // the media player's command and its end, for the CD page's log

private:
    void Finish(const RipStepResult &result);

    RipSteps::Done Pending;
    QThread *Worker = nullptr;
    QProcess *Player = nullptr;
    std::atomic_bool Cancelled{false};
    int DvdPosition = 0, DvdMaximum = 1;
};
