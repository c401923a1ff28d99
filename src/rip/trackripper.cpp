/*
 * Writes one track at a time and reports its end through the callback kept in Pending: a CD track
 * is read on a worker thread, a DVD chapter by a child process. The worker posts its progress and
 * result back as queued calls, while the process is followed through its signals; both ways end in
 * Finish. A set Worker or Player marks the ripper as busy.
 */
#include "rip/trackripper.h"

#include "rip/childprocess.h"
#include "rip/ripwav.h"

#include <QPointer>
#include <QProcess>
#include <QThread>

TrackRipper::TrackRipper(QObject *parent) : QObject(parent) {}

TrackRipper::~TrackRipper() {
    // The worker reads this flag through a pointer into the object, so it must have ended before
    // the members go.
    Cancelled = true;
    if (Worker) {
        Worker->wait();
        delete Worker;
    }
    if (Player) {
        Player->kill();
        // Waiting can deliver the finished signal, whose handler sets Player to null; the delete
        // then does nothing.
        Player->waitForFinished(3000);
        delete Player;
    }
}

// The callback is moved out first because it may start the next track at once, which fills Pending
// again. Worker or Player has to be null by then, or that start is refused as busy.
void TrackRipper::Finish(const RipStepResult &result) {
    RipSteps::Done done = std::move(Pending);
    Pending = nullptr;
    if (done)
        done(result);
}

void TrackRipper::RipCDTrack(int track, const QString &wav, RipSteps::Done done) {
    if (Busy()) {
        done({false, false, "a track is being ripped"});
        return;
    }
    Pending = std::move(done);
    Cancelled = false;
    QPointer<TrackRipper> self(this);
    Worker = QThread::create([self, this, track, wav] {
        const RipWavResult result = RipCDTrackToWav(
            track, wav,
            [self](int percent) {
                QMetaObject::invokeMethod(
                    self,
                    [self, percent] {
                        if (self)
                            emit self->Progress(percent, 100);
                    },
                    Qt::QueuedConnection);
            },
            &Cancelled);
        QMetaObject::invokeMethod(
            self,
            [self, result, wav] {
                if (!self)
                    return;
                // This call was posted from the thread's own function, which may still be
                // returning; a QThread must not be deleted while it runs.
                self->Worker->wait();
                self->Worker->deleteLater();
                self->Worker = nullptr;
                RipStepResult step;
                step.Cancelled = result == RipWavResult::Cancelled;
                step.Ok = result == RipWavResult::Done;
                if (result == RipWavResult::CreateFailed)
                    step.Error = "Cannot create file \"" + wav + "\"";
                else if (result == RipWavResult::WriteFailed)
                    step.Error = "Cannot write file \"" + wav + "\"";
                self->Finish(step);
            },
            Qt::QueuedConnection);
    });
    Worker->start();
}

void TrackRipper::RipDVDTrack(int track, const QString &wav, const QString &player, const QString &title,
                              const QString &device, int progressMaximum, RipSteps::Done done) {
    if (Busy()) {
        done({false, false, "a track is being ripped"});
        return;
    }
    Pending = std::move(done);
    Cancelled = false;
    DvdPosition = 0;
    DvdMaximum = std::max(1, progressMaximum);
    const QStringList arguments = DvdRipArguments(wav, title, track, device);
    emit Log("cmd=" + player + " " + arguments.join(' '));
    Player = new QProcess(this);
    Player->setProcessChannelMode(QProcess::MergedChannels);
    EndWithThisProcess(*Player);
    // Its output only moves the bar, but it is read so the pipe never fills and stops it.
    connect(Player, &QProcess::readyRead, this, [this] {
        while (Player->bytesAvailable() > 0) {
            if (Player->read(2048).isEmpty())
                break;
            // Each read of up to 2048 bytes counts as one step, and past the maximum the bar
            // starts again at 1.
            DvdPosition = DvdPosition >= DvdMaximum ? 1 : DvdPosition + 1;
            emit Progress(DvdPosition, DvdMaximum);
        }
    });
    connect(Player, &QProcess::finished, this, [this, track] {
        Player->readAll();
        Player->deleteLater();
        Player = nullptr;
        emit Log(QString("%1 Ripped").arg(track + 1));
        RipStepResult step;
        step.Cancelled = Cancelled;
        // A player that failed on the way leaves a short or missing WAV: the encoder still gets it.
        Finish(step);
    });
    connect(Player, &QProcess::errorOccurred, this, [this, player](QProcess::ProcessError error) {
        // A player that never started sends no finished signal, so its end is reported here. A
        // killed one reports a crash here as well and is left to the finished handler, so the
        // callback runs once.
        if (error != QProcess::FailedToStart)
            return;
        Player->deleteLater();
        Player = nullptr;
        Finish({false, false, "Cannot start \"" + player + "\""});
    });
    Player->start(player, arguments);
}

void TrackRipper::Cancel() {
    Cancelled = true;
    if (Player)
        Player->kill();
}

#include "moc_trackripper.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
