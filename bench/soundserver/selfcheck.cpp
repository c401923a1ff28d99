#include "selfcheck.h"

#include "heardtime.h"
#include "positiontone.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

using PositionTone::kRate;
constexpr double kSongSeconds = 4;

struct Change {
    const char *Name;
    double HeardAtMs; // after the event: where the reader must find the change, made at 30 ms
    // Changes the sound (interleaved stereo) from frame `from` on.
    std::function<void(std::vector<int16_t> &, size_t from)> Make;
    std::function<HeardTime::Finding(const std::vector<int16_t> &, double event, double until)> Find;
};

// The frames of the song from `source` on, written over the sound from `from` on.
void PlayFrom(std::vector<int16_t> &sound, const std::vector<int16_t> &song, size_t from, size_t source,
              size_t frames) {
    for (size_t f = 0; f < frames && (from + f) * 2 + 1 < sound.size() && (source + f) * 2 + 1 < song.size();
         ++f) {
        sound[(from + f) * 2] = song[(source + f) * 2];
        sound[(from + f) * 2 + 1] = song[(source + f) * 2 + 1];
    }
}

// A dropout: `frames` of silence at `at`, the sound after it played that much later.
void InsertSilence(std::vector<int16_t> &sound, size_t at, size_t frames) {
    sound.insert(sound.begin() + static_cast<long>(at * 2), frames * 2, 0);
    sound.resize(sound.size() - frames * 2);
}

// Pieces of 40 ms, each 50 ms of song on from the last (tempo +25 %): the first skip comes
// at the end of the first piece.
void Stretch(std::vector<int16_t> &sound, const std::vector<int16_t> &song, size_t from) {
    const size_t ms = kRate / 1000;
    for (size_t piece = 0; piece < 20; ++piece)
        PlayFrom(sound, song, from + piece * 40 * ms, from + piece * 50 * ms, 40 * ms);
}

} // namespace

bool ReadersFindKnownChanges() {
    const std::vector<int16_t> song = PositionTone::Make(kSongSeconds);
    const size_t ms = kRate / 1000;
    auto fine = [](const std::vector<int16_t> &s) { return PositionTone::Cycles(s, 0); };
    const Change changes[] = {
        {"pause", 30,
         [](std::vector<int16_t> &s, size_t from) { std::fill(s.begin() + long(from * 2), s.end(), 0); },
         [](const std::vector<int16_t> &s, double e, double u) { return HeardTime::Silence(s, e, u); }},
        // A dropout of 30 ms, 10 ms after the event, is not the pause.
        {"pause through a dropout", 60,
         [&](std::vector<int16_t> &s, size_t from) {
             std::fill(s.begin() + long(from * 2), s.end(), 0);
             InsertSilence(s, from - 20 * ms, 30 * ms);
         },
         [](const std::vector<int16_t> &s, double e, double u) { return HeardTime::Silence(s, e, u); }},
        {"volume", 30,
         [](std::vector<int16_t> &s, size_t from) {
             for (size_t i = from * 2; i < s.size(); ++i)
                 s[i] = static_cast<int16_t>(std::lround(s[i] * 0.9));
         },
         [&](const std::vector<int16_t> &s, double e, double u) {
             return HeardTime::LevelChange(fine(s), e, u);
         }},
        {"seek", 30,
         [&](std::vector<int16_t> &s, size_t from) { PlayFrom(s, song, from, from + 1300 * ms, 800 * ms); },
         [](const std::vector<int16_t> &s, double e, double u) {
             return HeardTime::Jump(PositionTone::Cycles(s, 1), kSongSeconds, e, u);
         }},
        {"tempo", 70, [&](std::vector<int16_t> &s, size_t from) { Stretch(s, song, from); },
         [&](const std::vector<int16_t> &s, double e, double u) {
             return HeardTime::RunAhead(s, fine(s), e, u);
         }},
        // Dropouts of 8 ms, 100 ms before the event and 20 ms after the change, each put the
        // rest 8 ms later.
        {"tempo through dropouts", 86,
         [&](std::vector<int16_t> &s, size_t from) {
             Stretch(s, song, from);
             InsertSilence(s, from - 130 * ms, 8 * ms);
             InsertSilence(s, from + 20 * ms, 8 * ms);
         },
         [&](const std::vector<int16_t> &s, double e, double u) {
             return HeardTime::RunAhead(s, fine(s), e, u);
         }},
    };
    bool all = true;
    const double event = 2.0 * kRate;
    for (const Change &change : changes) {
        std::vector<int16_t> sound = song;
        change.Make(sound, static_cast<size_t>(event) + 30 * ms);
        const double expected = event + change.HeardAtMs * kRate / 1000;
        const HeardTime::Finding found = change.Find(sound, event, event + 0.5 * kRate);
        const bool near =
            found.SteadyBefore && found.Frame && std::abs(*found.Frame - expected) <= 3.0 * kRate / 1000;
        if (!near) {
            std::fprintf(
                stderr, "bench_soundserver: the %s reader finds %.1f ms where the change is at %.1f ms\n",
                change.Name, found.Frame ? (*found.Frame - event) * 1000 / kRate : -1.0, change.HeardAtMs);
            all = false;
        }
    }
    return all;
}
