// fullchain.h — the effect chain the benchmarks play through: pre-amp, ten equalizer bands,
// echo, reverb and flanger, so a figure counts every effect the player can switch on.
#pragma once
#include "audio/engine.h"

inline void AddFullChain(Audio::Handle h, float preamp) {
    using namespace Audio;
    FXSetParameters(ChannelSetFX(h, FxType::Volume, 1), VolumeFxParams{-1, preamp});
    Handle eq = ChannelSetFX(h, FxType::PeakEq, 1);
    for (int band = 0; band < 10; ++band)
        FXSetParameters(eq, PeakEqParams{band, 1.0f, 0, 32.0f * static_cast<float>(1 << band),
                                         band % 2 ? 4.0f : -3.0f, -1});
    FXSetParameters(ChannelSetFX(h, FxType::Echo, 1), EchoParams{0.5f, 6000});
    FXSetParameters(ChannelSetFX(h, FxType::Reverb, 1), ReverbParams{0.3f, 3000});
    FXSetParameters(ChannelSetFX(h, FxType::Flanger, 1), FlangerParams{0.6f, 0.02f, -1});
}
