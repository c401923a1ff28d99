/*
 * Records a PulseAudio source through a parec child and works out when a recorded frame sounded. A
 * reader thread appends the samples and notes for each block the frames so far and the steady
 * time. The notes are then thinned to the least delayed one per quarter second of sound;
 * NsPerFrame measures the sink's rate from these, and ClockNear uses that rate to place frame zero
 * on the steady clock near an event. The methods that use the notes take no lock, so Stop must
 * have joined the reader first.
 */
#include "outputcapture.h"

#include "positiontone.h"
#include "rip/childprocess.h"

#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

int64_t SteadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

OutputCapture::OutputCapture(QProcessEnvironment env, QString source)
    : Env(std::move(env)), Source(std::move(source)) {}

OutputCapture::~OutputCapture() {
    Stop();
}

// Waits for the first block, the reader's end or the timeout; after a timeout the reader runs on
// until Stop. Call it once per object, as Stopping is not set back here.
bool OutputCapture::Start(int timeoutMs) {
    Reader = std::thread([this] { Read(); });
    const int64_t deadline = SteadyNowNs() + int64_t{timeoutMs} * 1000000;
    while (FramesSeen.load() == 0 && !Ended.load() && SteadyNowNs() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return FramesSeen.load() > 0;
}

// Does nothing once the reader is joined, so the destructor can follow an explicit call.
void OutputCapture::Stop() {
    Stopping = true;
    if (Reader.joinable())
        Reader.join();
}

// The reader blocks on parec's output and notes the time as soon as a block is there; it
// has no other work, so the note is late only by the scheduler.
void OutputCapture::Read() {
    QProcess parec;
    parec.setProcessEnvironment(Env);
    parec.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    EndWithThisProcess(parec);
    // Small fragments: the monitor hands blocks on soon, and the sink's latency (which the
    // monitor's asks lower) stays a few milliseconds.
    parec.start("parec",
                {"--raw", "--format=s16le", "--channels=2", "--rate=" + QString::number(PositionTone::kRate),
                 "--latency-msec=5", "--device=" + Source});
    if (!parec.waitForStarted(5000)) {
        Ended = true;
        return;
    }
    QByteArray partial;
    while (!Stopping.load()) {
        if (!parec.waitForReadyRead(100)) {
            // The wait also fails after 100 ms without data; only the child's end leaves the loop.
            if (parec.state() == QProcess::NotRunning)
                break;
            continue;
        }
        const int64_t now = SteadyNowNs();
        partial += parec.readAllStandardOutput();
        // A read may end inside a 4-byte stereo frame: of 4099 bytes, 4096 (1024 frames) are
        // stored and 3 wait for the next read.
        const qsizetype whole = partial.size() / 4 * 4;
        std::lock_guard<std::mutex> hold(Lock);
        const size_t at = Samples.size();
        Samples.resize(at + static_cast<size_t>(whole / 2));
        std::memcpy(Samples.data() + at, partial.constData(), static_cast<size_t>(whole));
        partial.remove(0, whole);
        // The count includes this block, so the time belongs to the block's end.
        Arrivals.push_back({static_cast<int64_t>(Samples.size() / 2), now});
        FramesSeen = static_cast<int64_t>(Samples.size() / 2);
    }
    parec.terminate();
    if (!parec.waitForFinished(3000)) {
        parec.kill();
        parec.waitForFinished(3000);
    }
    Ended = true;
}

std::vector<std::pair<int64_t, int64_t>> OutputCapture::ArrivalTimes() const {
    std::vector<std::pair<int64_t, int64_t>> times;
    for (const Arrival &arrival : Arrivals)
        times.emplace_back(arrival.FramesSoFar, arrival.SteadyNs);
    return times;
}

std::vector<std::pair<double, double>> OutputCapture::EarliestArrivals(int64_t fromNs, int64_t toNs,
                                                                       double nsPerFrame) const {
    std::vector<std::pair<double, double>> earliest;
    if (Arrivals.empty())
        return earliest;
    const int64_t originNs = Arrivals.front().SteadyNs;
    const int64_t quarter = PositionTone::kRate / 4;
    int64_t current = -1;
    for (const Arrival &a : Arrivals) {
        if (a.SteadyNs < fromNs || a.SteadyNs > toNs)
            continue;
        // How late the block came against an even clock: at 20000 ns per frame, a block ending at
        // frame 500 that arrives 11 ms after the origin has a lead of 1 ms. Delays only add to it,
        // so the lowest in each quarter is nearest the truth.
        const double lead =
            static_cast<double>(a.SteadyNs - originNs) - static_cast<double>(a.FramesSoFar) * nsPerFrame;
        if (a.FramesSoFar / quarter != current) {
            current = a.FramesSoFar / quarter;
            earliest.emplace_back(static_cast<double>(a.FramesSoFar), lead);
        } else if (lead < earliest.back().second) {
            earliest.back() = {static_cast<double>(a.FramesSoFar), lead};
        }
    }
    return earliest;
}

std::optional<double> OutputCapture::NsPerFrame(int64_t fromNs, int64_t toNs) const {
    const double nominal = 1e9 / PositionTone::kRate;
    const std::vector<std::pair<double, double>> points = EarliestArrivals(fromNs, toNs, nominal);
    if (points.size() < 4)
        return std::nullopt;
    // Points lie in different quarters, so no divisor is zero. A lead growing by 24000 ns over
    // 12000 frames gives a slope of 2, a frame 2 ns longer than nominal. The median keeps a few
    // late blocks from bending the result.
    std::vector<double> slopes;
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            slopes.push_back((points[j].second - points[i].second) / (points[j].first - points[i].first));
    std::nth_element(slopes.begin(), slopes.begin() + static_cast<long>(slopes.size() / 2), slopes.end());
    return nominal + slopes[slopes.size() / 2];
}

std::optional<OutputCapture::SinkClock> OutputCapture::ClockNear(int64_t steadyNs, double nsPerFrame,
                                                                 int64_t sinkLatencyNs) const {
    const std::vector<std::pair<double, double>> points =
        EarliestArrivals(steadyNs - 1500000000, steadyNs + 1000000000, nsPerFrame);
    if (points.size() < 4)
        return std::nullopt;
    double lowest = points.front().second, highest = lowest;
    for (const auto &point : points) {
        lowest = std::min(lowest, point.second);
        highest = std::max(highest, point.second);
    }
    SinkClock clock;
    clock.NsPerFrame = nsPerFrame;
    // The monitor hands over a frame before it is heard, hence the added latency.
    clock.FrameZeroNs =
        static_cast<double>(Arrivals.front().SteadyNs) + lowest + static_cast<double>(sinkLatencyNs);
    // Leads from 0.4 to 1.6 ms disagree by 1.2 ms; a large spread means the line fits badly here.
    clock.DisagreeMs = (highest - lowest) / 1e6;
    return clock;
}
