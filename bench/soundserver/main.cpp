// bench_soundserver — what playing costs and how soon a control is heard, on the real
// program as a user runs it: the program body with its main window shown, in a private
// home, playing a generated FLAC from its library to the null sink of a PulseAudio daemon
// the bench starts for itself, and mpv playing the same file the same way in the same run.
// The window is on Qt's offscreen platform: every widget paints as on a desktop, into an
// image instead of onto a screen, so painting is counted and no display is needed (a
// minimized window there is still exposed, so only the program's own restraint spares the
// painting, as it must for the timers' work on a desktop too).
//
//   playback.cpu_s_per_min            processor time (user + system, /proc/<pid>/stat) of
//                                     the whole process per minute of playback, from 5 s
//                                     after the song starts, the window shown
//   playback.cpu_s_per_min_minimized  the same, the window minimized (and 5 s let pass)
//   playback.mpv_cpu_s_per_min        `mpv --no-video --ao=pulse`, the same way
//   playback.cpu_vs_mpv[_minimized]   ours / mpv's
//   playback.[mpv_]server_cpu_s_per_min  the sound server's meanwhile, ours shown and mpv's
//   engine.control_heard_ms.{pause,seek,tempo,volume}
//       the longest of the tries, from the user's event in the shown window (Shift+Space;
//       a click on the position bar; 25 wheel notches up over the tempo label; a click on
//       the volume bar's track, down and up) to the first frame the sink plays that is
//       changed: silence, the new position's, the faster rate's, the new level's. What the
//       sink plays is recorded from its monitor (see outputcapture.h for the clock);
//       engine.control_heard_median_ms.* are the tries' medians.
// Figures on stdout as `name value unit`, progress on stderr.
#include "../support/benchtools.h"
#include "heardtime.h"
#include "support/sessionrows.h"
#include "outputcapture.h"
#include "playback/playbackstate.h"
#include "positiontone.h"
#include "privatesoundserver.h"
#include "rip/childprocess.h"
#include "selfcheck.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPixmap>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>

namespace {

constexpr double kSongSeconds = 100;
constexpr int kSettleMs = 5000;
constexpr int kMeasureMs = 25000;
constexpr int kTries = 6;
// The whole run, past which the bench is ended (and with it its daemon and players).
constexpr unsigned kDeadlineSeconds = 480;
const char *const kTitle = "Position tone";

void Note(const QString &text) {
    std::fprintf(stderr, "%s\n", text.toUtf8().constData());
}

double LoadAverage() {
    double load = -1;
    if (FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &load) != 1)
            load = -1;
        std::fclose(file);
    }
    return load;
}

// The name and the user and system time, in seconds, of a /proc stat file: of a whole
// process (all its threads) or of one thread.
std::optional<std::pair<QString, double>> ReadStat(const QString &path) {
    QFile stat(path);
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The name stands in brackets and may hold blanks; utime and stime are the 14th and
    // 15th fields of the line.
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (open < 0 || close < open || fields.size() < 13)
        return std::nullopt;
    return std::pair{QString::fromUtf8(line.mid(open + 1, close - open - 1)),
                     static_cast<double>(fields[11].toLongLong() + fields[12].toLongLong()) /
                         sysconf(_SC_CLK_TCK)};
}

std::optional<double> CpuSeconds(qint64 pid) {
    const auto stat = ReadStat(QString("/proc/%1/stat").arg(pid));
    return stat ? std::optional(stat->second) : std::nullopt;
}

// The time of each of a process's threads, those of one name summed.
std::map<QString, double> CpuSecondsByThread(qint64 pid) {
    std::map<QString, double> byName;
    const QString tasks = QString("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (const auto stat = ReadStat(tasks + "/" + task + "/stat"))
            byName[stat->first] += stat->second;
    return byName;
}

// The program's own event loop runs meanwhile, as in the real program (no polling).
void RunEventLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Processor seconds per minute of playback of a playing process, after the settle, and
// the sound server's meanwhile (the work a player leaves to it: a short latency asked of
// the sink makes the server wake more often); where the player's went, by thread, goes to
// stderr (a thread that ends meanwhile is not among them).
struct Cost {
    double Player = 0, Server = 0;
};
std::optional<Cost> CpuPerMinute(qint64 pid, qint64 serverPid) {
    RunEventLoop(kSettleMs);
    const std::optional<double> before = CpuSeconds(pid), serverBefore = CpuSeconds(serverPid);
    const std::map<QString, double> threadsBefore = CpuSecondsByThread(pid);
    RunEventLoop(kMeasureMs);
    const std::optional<double> after = CpuSeconds(pid), serverAfter = CpuSeconds(serverPid);
    if (!before || !after || !serverBefore || !serverAfter)
        return std::nullopt;
    std::vector<std::pair<double, QString>> costs;
    for (const auto &[name, seconds] : CpuSecondsByThread(pid)) {
        const auto was = threadsBefore.find(name);
        costs.emplace_back((seconds - (was == threadsBefore.end() ? 0 : was->second)) * 60000.0 / kMeasureMs,
                           name);
    }
    std::sort(costs.rbegin(), costs.rend());
    QStringList threads;
    for (const auto &[perMinute, name] : costs)
        if (perMinute >= 0.01)
            threads << QString("%1 %2").arg(name).arg(perMinute, 0, 'f', 2);
    Note("  s/min by thread: " + threads.join(", "));
    return Cost{(*after - *before) * 60000.0 / kMeasureMs,
                (*serverAfter - *serverBefore) * 60000.0 / kMeasureMs};
}

bool MakeSong(const QString &path, const QString &folder) {
    const std::vector<int16_t> frames = PositionTone::Make(kSongSeconds);
    QFile raw(folder + "/tone.raw");
    if (!raw.open(QIODevice::WriteOnly) ||
        raw.write(reinterpret_cast<const char *>(frames.data()), static_cast<qint64>(frames.size() * 2)) !=
            static_cast<qint64>(frames.size() * 2))
        return false;
    raw.close();
    return Run("ffmpeg", {"-v", "error", "-y", "-f", "s16le", "-ar", QString::number(PositionTone::kRate),
                          "-ac", "2", "-i", raw.fileName(), "-metadata", "artist=Bench", "-metadata",
                          QString("title=") + kTitle, "-metadata", "album=Sound server", path});
}

bool WaitPlaysOnSink(const PrivateSoundServer &server, qint64 pid) {
    for (int i = 0; i < 50; ++i) {
        if (server.PlaysFor(pid))
            return true;
        RunEventLoop(100);
    }
    return false;
}

// A user's start: the song in the music folder, the program started, "All" listed and the
// song's row double-clicked; true once its sound reaches the sink.
bool StartPlaying(UserSession &user, const PrivateSoundServer &server, const QString &song) {
    QDir().mkpath(user.MusicFolder() + "/Bench");
    if (!QFile::copy(song, user.MusicFolder() + "/Bench/tone.flac") || !user.Start() ||
        !ListWholeLibrary(user, 1) || !user.DoubleClickCell("SG_All", 1, 3) ||
        !user.WaitUntil([&] { return user.VisibleText("LB_Titel") == kTitle; }, 10000)) {
        Note("bench_soundserver: the program did not start the song");
        return false;
    }
    if (!WaitPlaysOnSink(server, QCoreApplication::applicationPid())) {
        Note("bench_soundserver: the program plays no stream on the bench's sound server");
        return false;
    }
    return true;
}

bool CostFigures(const PrivateSoundServer &server, const QString &song) {
    const qint64 self = QCoreApplication::applicationPid();
    std::optional<Cost> shown, minimized;
    {
        UserSession user;
        if (!StartPlaying(user, server, song))
            return false;
        Note(QString("playing, window shown (load %1, sink latency %2 us)...")
                 .arg(LoadAverage())
                 .arg(server.SinkLatencyUs().value_or(-1)));
        shown = CpuPerMinute(self, server.Pid());
        // What the window showed while measured, for a look (BENCH_SOUNDSERVER_KEEP below).
        if (const QString folder = qEnvironmentVariable("BENCH_SOUNDSERVER_KEEP"); !folder.isEmpty())
            user.Window().grab().save(folder + "/window.png");
        user.Window().setWindowState(user.Window().windowState() | Qt::WindowMinimized);
        Note(QString("playing, window minimized (load %1)...").arg(LoadAverage()));
        minimized = user.Window().isMinimized() ? CpuPerMinute(self, server.Pid()) : std::nullopt;
        if (!server.PlaysFor(self) || user.VisibleText("LB_Titel") != kTitle) {
            Note("bench_soundserver: the song stopped while measured");
            return false;
        }
        user.Close();
    }
    Note(QString("mpv playing (load %1)...").arg(LoadAverage()));
    QProcess mpv;
    mpv.setProcessEnvironment(server.ClientEnvironment());
    mpv.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    mpv.setStandardOutputFile(QProcess::nullDevice());
    EndWithThisProcess(mpv);
    mpv.start("mpv", {"--no-config", "--no-video", "--ao=pulse", "--no-terminal", song});
    std::optional<Cost> reference;
    if (mpv.waitForStarted(5000) && WaitPlaysOnSink(server, mpv.processId()))
        reference = CpuPerMinute(mpv.processId(), server.Pid());
    const bool mpvPlayed = server.PlaysFor(mpv.processId());
    mpv.terminate();
    if (!mpv.waitForFinished(5000)) {
        mpv.kill();
        mpv.waitForFinished(5000);
    }
    if (!shown || !minimized || !reference || !mpvPlayed || reference->Player <= 0) {
        Note("bench_soundserver: a playback figure could not be measured");
        return false;
    }
    Note(QString("load %1 at the end of the playback figures").arg(LoadAverage()));
    Figure("playback.cpu_s_per_min", shown->Player, "s");
    Figure("playback.cpu_s_per_min_minimized", minimized->Player, "s");
    Figure("playback.mpv_cpu_s_per_min", reference->Player, "s");
    Figure("playback.cpu_vs_mpv", shown->Player / reference->Player, "ratio");
    Figure("playback.cpu_vs_mpv_minimized", minimized->Player / reference->Player, "ratio");
    Figure("playback.server_cpu_s_per_min", shown->Server, "s");
    Figure("playback.mpv_server_cpu_s_per_min", reference->Server, "s");
    return true;
}

// A control's event as the bench sent it; only the measured ones get a figure.
struct Sent {
    const char *Control;
    int64_t SteadyNs;
    bool Measured;
};

// The user's events. Each notes the time just before it reaches the window and says
// whether the window took it.
class Controls {
public:
    explicit Controls(UserSession &user) : User(user) {}
    std::vector<Sent> Events;

    bool Pause(bool measured) {
        const bool was = User.Window().PlayState.Paused;
        Events.push_back({"pause", SteadyNowNs(), measured});
        return User.Key(Qt::Key_Space, Qt::ShiftModifier) && User.Window().PlayState.Paused != was;
    }
    // A click on the volume bar's track below or above the handle moves it a page.
    bool Volume(bool down) {
        auto *bar = User.Find<QSlider>("VolumeBar");
        if (!bar || !bar->isVisible())
            return false;
        const int was = bar->value();
        Events.push_back({"volume", SteadyNowNs(), true});
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, down ? bar->height() - 3 : 3));
        return bar->value() != was;
    }
    // Press on the position bar, and the seek on release at `fraction` of its width.
    bool Seek(double fraction) {
        auto *bar = User.Find<QSlider>("TrackBar2");
        if (!bar || !bar->isVisible())
            return false;
        const QPoint at(static_cast<int>(bar->width() * fraction), bar->height() / 2);
        QTest::mousePress(bar, Qt::LeftButton, {}, at);
        Events.push_back({"seek", SteadyNowNs(), true});
        QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        return true;
    }
    bool Tempo(int notches) {
        const QString was = User.VisibleText("Label35");
        Events.push_back({"tempo", SteadyNowNs(), notches > 0});
        for (int i = 0; i < std::abs(notches); ++i)
            if (!User.Wheel("Label35", notches > 0 ? 1 : -1))
                return false;
        return User.VisibleText("Label35") != was;
    }

private:
    UserSession &User;
};

// The user's tries, each let sound long enough for the next to start from steady sound.
bool SendControls(UserSession &user, Controls &controls) {
    bool ok = user.Click("SpeedButton3") && user.WaitUntil([&] { return user.IsVisible("VolumeBar"); });
    for (int i = 0; ok && i < kTries; ++i) {
        ok = controls.Volume(true);
        RunEventLoop(700);
        ok = ok && controls.Volume(false);
        RunEventLoop(700);
    }
    for (int i = 0; ok && i < kTries; ++i) {
        ok = controls.Pause(true);
        RunEventLoop(500);
        ok = ok && controls.Pause(false);
        RunEventLoop(700);
    }
    for (int i = 0; ok && i < kTries; ++i) {
        ok = controls.Seek(i % 2 ? 0.2 : 0.7);
        RunEventLoop(800);
    }
    for (int i = 0; ok && i < kTries; ++i) {
        ok = controls.Tempo(25);
        RunEventLoop(800);
        ok = ok && controls.Tempo(-25);
        RunEventLoop(1200); // back at normal speed takes its time too
    }
    return ok;
}

HeardTime::Finding Find(const char *control, const std::vector<int16_t> &frames,
                        const std::vector<PositionTone::Cycle> &fine,
                        const std::vector<PositionTone::Cycle> &coarse, double eventFrame,
                        double untilFrame) {
    const std::string name = control;
    if (name == "pause")
        return HeardTime::Silence(frames, eventFrame, untilFrame);
    if (name == "volume")
        return HeardTime::LevelChange(fine, eventFrame, untilFrame);
    if (name == "seek")
        return HeardTime::Jump(coarse, kSongSeconds, eventFrame, untilFrame);
    return HeardTime::RunAhead(frames, fine, eventFrame, untilFrame);
}

// With BENCH_SOUNDSERVER_KEEP set to a folder, the capture (raw stereo 16-bit), the events
// (steady ns, control) and the blocks' arrivals (frames so far, steady ns) are left there,
// for a look at what the sink played; and window.png, the window as it played.
void KeepCapture(const OutputCapture &capture, const std::vector<Sent> &events) {
    const QString folder = qEnvironmentVariable("BENCH_SOUNDSERVER_KEEP");
    if (folder.isEmpty())
        return;
    QFile raw(folder + "/capture.raw"), list(folder + "/events.txt"), arrivals(folder + "/arrivals.txt");
    if (raw.open(QIODevice::WriteOnly))
        raw.write(reinterpret_cast<const char *>(capture.Frames().data()),
                  static_cast<qint64>(capture.Frames().size() * 2));
    if (list.open(QIODevice::WriteOnly))
        for (const Sent &event : events)
            list.write(QString("%1 %2\n").arg(event.SteadyNs).arg(event.Control).toUtf8());
    if (arrivals.open(QIODevice::WriteOnly))
        for (const auto &[frames, ns] : capture.ArrivalTimes())
            arrivals.write(QString("%1 %2\n").arg(frames).arg(ns).toUtf8());
}

// The time each measured try took to be heard, and the figures of the longest and the
// median try of each control.
bool HeardFigures(const OutputCapture &capture, const std::vector<Sent> &events, int64_t sinkLatencyNs) {
    // The rate from the blocks of the tries' span only: before the program's stream opens
    // and after it closes, the sink runs at another latency.
    const std::optional<double> nsPerFrame =
        capture.NsPerFrame(events.front().SteadyNs - 1000000000, events.back().SteadyNs + 300000000);
    if (!nsPerFrame) {
        Note("bench_soundserver: the capture is too short");
        return false;
    }
    Note(QString("capture: %1 s, the sink's clock %2 ppm off its rate")
             .arg(static_cast<double>(capture.Frames().size()) / 2 / PositionTone::kRate)
             .arg((*nsPerFrame * PositionTone::kRate / 1e9 - 1) * 1e6, 0, 'f', 0));
    const std::vector<PositionTone::Cycle> fine = PositionTone::Cycles(capture.Frames(), 0);
    const std::vector<PositionTone::Cycle> coarse = PositionTone::Cycles(capture.Frames(), 1);
    std::map<std::string, std::vector<double>> heard;
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i].Measured)
            continue;
        const QString control = events[i].Control;
        const std::optional<OutputCapture::SinkClock> clock =
            capture.ClockNear(events[i].SteadyNs, *nsPerFrame, sinkLatencyNs);
        if (!clock || clock->DisagreeMs > 2) {
            Note(QString("%1: the capture's clock is unsure there (%2 ms); try left out")
                     .arg(control)
                     .arg(clock ? clock->DisagreeMs : -1, 0, 'f', 1));
            continue;
        }
        const double eventFrame = clock->FrameAt(events[i].SteadyNs);
        const int64_t untilNs =
            i + 1 < events.size() ? events[i + 1].SteadyNs : events[i].SteadyNs + 300000000;
        const HeardTime::Finding found =
            Find(events[i].Control, capture.Frames(), fine, coarse, eventFrame, clock->FrameAt(untilNs));
        if (!found.SteadyBefore) {
            Note(control + ": the sound before the event was not steady; try left out");
            continue;
        }
        // Not heard before the next event: counted as that long, which it took at least.
        const double ms =
            found.Frame ? clock->Ms(*found.Frame - eventFrame) : (untilNs - events[i].SteadyNs) / 1e6;
        Note(QString("%1: %2 ms%3").arg(control).arg(ms, 0, 'f', 1).arg(found.Frame ? "" : " (not heard)"));
        heard[events[i].Control].push_back(ms);
    }
    bool all = true;
    for (const char *control : {"pause", "seek", "tempo", "volume"}) {
        std::vector<double> &times = heard[control];
        if (times.empty()) {
            Note(QString("bench_soundserver: no try of %1 could be measured").arg(control));
            all = false;
            continue;
        }
        std::sort(times.begin(), times.end());
        Figure(std::string("engine.control_heard_ms.") + control, times.back(), "ms");
        Figure(std::string("engine.control_heard_median_ms.") + control, times[times.size() / 2], "ms");
    }
    return all;
}

bool ControlFigures(const PrivateSoundServer &server, const QString &song) {
    OutputCapture capture(server.ClientEnvironment(), PrivateSoundServer::SinkName() + ".monitor");
    // Recording before the program opens its output: the sink's latency it then finds is
    // the one it plays at.
    if (!capture.Start()) {
        Note("bench_soundserver: parec records nothing from the sink's monitor");
        return false;
    }
    std::vector<Sent> events;
    std::optional<qint64> latencyUs;
    bool sent = false;
    {
        UserSession user;
        if (!StartPlaying(user, server, song))
            return false;
        RunEventLoop(2000);
        latencyUs = server.SinkLatencyUs();
        Note(QString("controls (load %1, sink latency %2 us)...")
                 .arg(LoadAverage())
                 .arg(latencyUs.value_or(-1)));
        Controls controls(user);
        sent = SendControls(user, controls);
        events = controls.Events;
        RunEventLoop(300);
        // The larger of the two readings, should the output have asked anew meanwhile.
        const std::optional<qint64> after = server.SinkLatencyUs();
        latencyUs = latencyUs && after ? std::optional(std::max(*latencyUs, *after)) : std::nullopt;
        user.Close();
    }
    capture.Stop();
    if (!sent || !latencyUs || events.empty()) {
        Note("bench_soundserver: a control was not taken by the window");
        return false;
    }
    KeepCapture(capture, events);
    return HeardFigures(capture, events, *latencyUs * 1000);
}

} // namespace

int main(int argc, char **argv) {
    // A hang anywhere ends the run; the daemon and the players end with it.
    alarm(kDeadlineSeconds);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    if (!ReadersFindKnownChanges())
        return 1;
    PrivateSoundServer server;
    QTemporaryDir work;
    const QString song = work.path() + "/tone.flac";
    if (!work.isValid() || !MakeSong(song, work.path())) {
        Note("bench_soundserver: the song could not be made (ffmpeg)");
        return 1;
    }
    if (!server.Start()) {
        Note("bench_soundserver: the private PulseAudio daemon did not start (pulseaudio)");
        return 1;
    }
    // Before the program's sound output opens for the first time in this process.
    server.UseInThisProcess();
    // Named parts ("cost", "controls") run alone; without names both run.
    const QStringList parts = QApplication::arguments().mid(1);
    auto wanted = [&](const char *part) { return parts.isEmpty() || parts.contains(part); };
    bool ok = true;
    if (wanted("cost"))
        ok = CostFigures(server, song) && ok;
    if (wanted("controls"))
        ok = ControlFigures(server, song) && ok;
    server.Stop();
    return ok ? 0 : 1;
}
