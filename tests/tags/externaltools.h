// externaltools.h — encoded fixtures made by ffmpeg for the tag tests, and deterministic
// byte-flipped copies for the mutation passes.
#pragma once
#include "support/fixturecache.h"
#include "support/outsidetools.h"

#include <QByteArray>
#include <cstdint>

// A short tone encoded by ffmpeg; extra arguments go before the output name. The same tone
// made before in this build tree is copied.
inline bool MakeAudioWithFfmpeg(const QString &out, const QStringList &codecArgs, double seconds = 1.0) {
    return fixturecache::Run("ffmpeg",
                             QStringList{"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                         QString("sine=frequency=440:duration=%1").arg(seconds)} +
                                 codecArgs + QStringList{out},
                             out);
}

// Deterministic copies of `original` with a few bytes flipped each, the same on every run.
class ByteFlipper {
public:
    explicit ByteFlipper(uint32_t seed) : State(seed) {}
    QByteArray Next(const QByteArray &original, int flips = 3) {
        QByteArray copy = original;
        for (int i = 0; i < flips && !copy.isEmpty(); ++i) {
            const uint32_t at = Random() % uint32_t(copy.size());
            copy[at] = char(copy[at] ^ char(1u << (Random() % 8)));
            if (Random() % 4 == 0)
                copy[at] = char(Random()); // sometimes a whole new byte, e.g. a size's high byte
        }
        return copy;
    }

private:
    uint32_t State;
    uint32_t Random() {
        State = State * 1664525u + 1013904223u;
        return State >> 8;
    }
};
