// outputcapture.h — what a sound server's sink plays, recorded from its monitor by `parec`
// on a thread of its own, with the steady-clock time at which each block arrived, so a
// frame of the capture can be put on the same clock as the events the bench sends.
//
// The sink plays its frames one after another on the system's monotonic clock (the steady
// clock here), at close to its nominal rate: PulseAudio's null sink steps its clock in
// whole microseconds a block, so it runs a few hundred parts per million fast, which over
// a run is milliseconds; the rate is therefore fitted, not assumed. Its monitor hands a
// frame on when the sink takes it from the players, at most the sink's latency before the
// sink plays it, and the block holding it arrives here a little later still. So arrival
// >= play time - latency for every block, with near equality for the blocks that came
// through fastest. Near a moment, the clock is the earliest arrival (at the fitted rate)
// plus the sink's configured latency; every error in that makes the clock late, so a time
// heard read from it is never too early. Where the earliest arrivals of the quarter
// seconds around it disagree, the capture lost frames or the sink or the reader stalled
// there, and the clock is not to be trusted.
#pragma once
#include <QProcessEnvironment>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class OutputCapture {
public:
    // `env` reaches the sound server; `source` is the sink's monitor.
    OutputCapture(QProcessEnvironment env, QString source);
    ~OutputCapture();
    OutputCapture(const OutputCapture &) = delete;
    OutputCapture &operator=(const OutputCapture &) = delete;

    // Starts recording; true once the first sound data has come.
    bool Start(int timeoutMs = 5000);
    void Stop();

    // After Stop: the frames recorded, interleaved stereo 16-bit at PositionTone::kRate.
    const std::vector<int16_t> &Frames() const { return Samples; }

    // The sink's frame period in ns, from the blocks that arrived from `fromNs` to `toNs`
    // (the earliest of each quarter second, a median of their slopes, which a lost block or
    // a stall does not move); nothing for less than a second of them.
    std::optional<double> NsPerFrame(int64_t fromNs, int64_t toNs) const;
    // When the sink played each frame of the capture, on the steady clock, near a moment.
    struct SinkClock {
        double FrameZeroNs = 0; // when it played the capture's frame 0
        double NsPerFrame = 0;
        double DisagreeMs = 0; // how far the quarter seconds' earliest arrivals lie apart
        double FrameAt(int64_t steadyNs) const {
            return (static_cast<double>(steadyNs) - FrameZeroNs) / NsPerFrame;
        }
        double Ms(double frames) const { return frames * NsPerFrame / 1e6; }
    };
    // From the blocks of 1.5 s before to 1 s after `steadyNs`.
    std::optional<SinkClock> ClockNear(int64_t steadyNs, double nsPerFrame, int64_t sinkLatencyNs) const;
    // For a look at the clock: each block's frames so far and arrival, in ns.
    std::vector<std::pair<int64_t, int64_t>> ArrivalTimes() const;

private:
    struct Arrival {
        int64_t FramesSoFar;
        int64_t SteadyNs;
    };
    void Read();
    // The earliest arrival of each quarter second of frames among the blocks that arrived
    // from `fromNs` to `toNs`: its frames so far and its arrival less their time at
    // `nsPerFrame`, in ns after the first block's arrival.
    std::vector<std::pair<double, double>> EarliestArrivals(int64_t fromNs, int64_t toNs,
                                                            double nsPerFrame) const;

    QProcessEnvironment Env;
    QString Source;
    std::thread Reader;
    std::atomic<bool> Stopping{false};
    std::atomic<int64_t> FramesSeen{0};
    std::atomic<bool> Ended{false};
    std::mutex Lock;
    std::vector<int16_t> Samples;
    std::vector<Arrival> Arrivals;
};

int64_t SteadyNowNs();
