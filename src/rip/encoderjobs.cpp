/*
 * Turns ripped tracks into finished files by queuing one job per track and running external
 * encoders side by side. Encode works out the path, settles the overwrite question and appends a
 * job; StartWaiting walks the queue from the front and gives jobs a process; the process's signals
 * lead to Ended, which commits or removes the temporary, drops the job, reports, and calls
 * StartWaiting for the next one. All of them share the list Jobs, and the signal handlers keep
 * iterators into it, so a job must stay in place until Ended or StopAll removes it.
 */
#include "rip/encoderjobs.h"

#include "core/settings.h"
#include "rip/childprocess.h"
#include "rip/ripwav.h"
#include "tags/common/safereplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {
QString EncoderPath(const TSettings &settings, int encoder) {
    switch (encoder) {
    case kEncoderFlac:
        return settings.FlacPath;
    case kEncoderOgg:
        return settings.OggPath;
    case kEncoderAac:
        return settings.AacPath;
    case kEncoderOpus:
        return settings.OpusPath;
    default:
        return settings.LamePath;
    }
}
} // namespace

EncoderJobs::EncoderJobs(const RipState &state, const TSettings &settings, QObject *parent)
    : QObject(parent), State(state), Settings(settings) {}

EncoderJobs::~EncoderJobs() {
    StopAll();
}

int EncoderJobs::StopAll() {
    const int unfinished = int(Jobs.size());
    for (Job &job : Jobs) {
        if (job.Process) {
            // Cut the signals before killing: otherwise the wait below could bring the end of the
            // process into Ended, which erases the job this loop is standing on.
            job.Process->disconnect(this);
            job.Process->kill();
            // kill() only asks for the end, so up to three seconds are given per encoder before
            // its temporary is removed.
            job.Process->waitForFinished(3000);
            delete job.Process;
        }
        // A job still waiting has no Output, because StartWaiting sets it just before the start.
        if (!job.Output.isEmpty())
            QFile::remove(job.Output);
    }
    Jobs.clear();
    return unfinished;
}

QString EncoderJobs::Tr(const QString &text) const {
    return Ports.Translate ? Ports.Translate(text) : text;
}

void EncoderJobs::Encode(int track) {
    if (track < 0 || track >= kCDTrackRecords)
        return;
    const TCD &texts = State.CDTracks[size_t(track)];
    // A stored number of 5 or more falls back to LAME, so the extension, program path and
    // arguments agree on one encoder.
    const int encoder = Settings.Encoder < kEncoderCount ? int(Settings.Encoder) : int(kEncoderLame);
    const QString extension = EncoderExtension(encoder);
    const QString pattern = Choices.Various ? Settings.RipFormatCompilation : Settings.RipFormatSingle;
    const auto target = RipFilePath(Settings.RipTarget, pattern, texts, track, extension);
    if (!target) {
        if (Ports.Message)
            Ports.Message(Tr("The folder pattern leads outside the target folder") + ": " + pattern);
        return;
    }
    const QString file = *target + extension;
    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);

    // A file that exists already is encoded again only after a yes, and is not announced through
    // SongReady a second time. Without an AskOverwrite port the old file stays.
    bool addSong = true, encode = true;
    if (QFileInfo::exists(file)) {
        addSong = false;
        encode = Ports.AskOverwrite && Ports.AskOverwrite(QFileInfo(file).fileName());
    }

    const bool haveCover = !Choices.CoverFile.isEmpty() && QFileInfo::exists(Choices.CoverFile);
    if (haveCover && Choices.CopyCover && !QFileInfo::exists(folder + "/cover.jpg"))
        QFile::copy(Choices.CoverFile, folder + "/cover.jpg");
    // The return comes after the cover copy, so a refused overwrite still leaves the folder with
    // its cover.jpg.
    if (!encode)
        return;

    EncodeRequest request;
    request.Encoder = encoder;
    request.Texts = texts;
    request.Track = track;
    request.TrackCount = TrackCount;
    request.Wav = TrackWavPath(WavFolder, track);
    request.Target = *target;
    if (haveCover && Choices.IncludeCover)
        request.Cover = Choices.CoverFile;

    // The job holds copies of the options, texts and program path, so changes to them while it
    // waits do not reach it.
    Job job;
    job.Program = EncoderPath(Settings, encoder);
    job.Request = request;
    job.Options = Options;
    job.File = file;
    job.Encoder = encoder;
    job.AddSong = addSong;
    job.Song = RippedSong(texts, track, TrackCount, file, Choices.NoFade);
    Jobs.push_back(std::move(job));
    StartWaiting();
}

// With MaxRunning 4 and six jobs, the first four get processes; at the fifth, running is 4 and the
// walk stops until an Ended calls it again.
void EncoderJobs::StartWaiting() {
    int running = 0;
    for (auto job = Jobs.begin(); job != Jobs.end(); ++job) {
        if (job->Process) {
            ++running;
            continue;
        }
        if (running >= MaxRunning)
            return;
        if (job->Program.isEmpty() || !QFileInfo(job->Program).isFile()) {
            // Ended erases this element, which leaves the loop's iterator invalid, so the loop
            // must be left at once.
            Ended(job, false);
            return; // Ended starts the rest
        }
        job->Output = tagbytes::MakeOutsideTemporary(job->File);
        if (job->Output.isEmpty()) {
            Ended(job, true); // the encoder is there; its file is what failed
            return;
        }
        job->Request.Output = job->Output;
        job->Process = new QProcess(this);
        job->Process->setProcessChannelMode(QProcess::MergedChannels);
        // Both output streams go to the null device, so nothing piles up in a buffer that no code
        // here reads.
        job->Process->setStandardOutputFile(QProcess::nullDevice());
        EndWithThisProcess(*job->Process);
        // The captured iterator stays valid while other jobs are added or erased, which std::list
        // guarantees and a vector would not.
        connect(job->Process, &QProcess::finished, this, [this, job] { Ended(job, true); });
        // Queued: a start that fails at once reports inside start(), while this loop still
        // holds the job.
        connect(
            job->Process, &QProcess::errorOccurred, this,
            [this, job](QProcess::ProcessError error) {
                // Only a failed start is handled here, as it brings no finished signal. A crash
                // brings both signals, and handling it twice would use an erased job.
                if (error == QProcess::FailedToStart)
                    Ended(job, false);
            },
            Qt::QueuedConnection);
        job->Process->start(job->Program, EncoderArguments(job->Request, job->Options));
        ++running;
    }
}

void EncoderJobs::Ended(std::list<Job>::iterator job, bool started) {
    const bool encoded = started && job->Process && job->Process->exitStatus() == QProcess::NormalExit &&
                         job->Process->exitCode() == 0 && QFileInfo(job->Output).size() > 0;
    // The temporary takes the final name only after a normal exit with code 0 and a non-empty
    // output, so a failed encoder leaves an existing file as it was.
    const bool ok = encoded && tagbytes::CommitOutsideTemporary(job->Output, job->File);
    // The reports below need the job's data after the erase, hence the copy.
    const Job done = *job;
    if (job->Process) {
        job->Process->disconnect(this);
        // This may run inside a signal of that same process, so it is deleted later from the event
        // loop.
        job->Process->deleteLater();
    }
    if (!ok && !done.Output.isEmpty())
        QFile::remove(done.Output); // what a failed encoder wrote is no song
    Jobs.erase(job);
    if (!ok && Ports.Message) {
        // Blames the disk when the encoding worked but the commit failed, or when no temporary
        // could be made; other failures, a non-zero exit code among them, get the encoder message.
        if (encoded || (started && done.Output.isEmpty()))
            Ports.Message(Tr("The file could not be written") + ": " + done.File);
        else
            Ports.Message(Tr("ERROR: Make sure " + EncoderDisplayName(done.Encoder) + " is installed"));
    }
    if (ok && done.AddSong && Ports.SongReady)
        Ports.SongReady(done.Song);
    emit JobFinished(done.File, ok);
    StartWaiting();
    if (Jobs.empty())
        emit AllFinished();
}

#include "moc_encoderjobs.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
