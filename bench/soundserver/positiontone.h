// positiontone.h — the bench's song: a tone whose pitch tells where in the song it is, so
// the captured output says what the player plays at each moment. The left channel sweeps
// from kFineLowHz to kFineHighHz every second (a millisecond of song is one hertz), the
// right channel once across the whole song (where in the song, to a few milliseconds).
// Pitch survives what the controls do to the sound: a time-stretch keeps it, a volume
// change leaves it, and a pause is plain silence.
#pragma once
#include <cstdint>
#include <vector>

namespace PositionTone {

constexpr int kRate = 44100;
constexpr double kFineLowHz = 400, kFineHighHz = 1400;
constexpr double kCoarseLowHz = 200, kCoarseHighHz = 4200;
constexpr double kAmplitude = 0.5; // of full scale, on both channels

// Interleaved stereo 16-bit frames of a song of `seconds`.
std::vector<int16_t> Make(double seconds);

// One period of one channel of a capture, between two rising zero crossings (in frames of
// the capture, fractional).
struct Cycle {
    double Start = 0, End = 0;
    double Hz = 0;
    double Rms = 0; // full scale 1
    double Middle() const { return (Start + End) / 2; }
};
// The periods of `channel` (0 left, 1 right) of interleaved stereo frames; silence, sound
// below a hundredth of the tone's level and a period across a gap in the sound give none.
std::vector<Cycle> Cycles(const std::vector<int16_t> &stereo, int channel);

// The song position a cycle's pitch stands for: the fine channel's modulo one second, the
// coarse channel's in seconds of a song of `songSeconds`.
double FinePosition(double hz);
double CoarsePosition(double hz, double songSeconds);

} // namespace PositionTone
