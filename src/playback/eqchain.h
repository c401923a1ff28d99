// eqchain.h — the equalizer, pre-amp and balance as the equalizer window sets them, and
// the effect chain every new channel gets (equalizer pair, balance, pre-amp, then echo,
// reverb and flanger). Window-free: the window only forwards its controls here.
#pragma once
#include "audio/engine.h"
#include "core/settings.h"
#include "playback/fxengine.h"

#include <array>
#include <functional>

struct TSong;
class LibraryState;
class QueueState;
class PlaybackState;

constexpr int kFirstCustomEQPreset = 7; // presets 7..9 can be edited
constexpr int kBalanceSteps = 10;       // the balance bar runs -10..10

// Centre of band 0..9: 32 Hz doubling per band, one octave apart.
float EQBandCenter(int band);

class EqChain {
public:
    // The chain keeps its effect handles in `state` (PreampFX, EQFX and the effects').
    // Nullptr: the engine of TheFxEngine() at each call.
    explicit EqChain(PlaybackState &state, FxEngine *engine = nullptr);

    // The controls as the window shows them.
    bool On = false;                   // "On": equalizer and pre-amp
    std::array<int, kEQBands> Bands{}; // dB, -15..15
    int Preamp = 100;                  // percent, 0..200
    int Balance = 0;                   // -10 left .. 10 right

    // The library and the queue whose playing song may carry its own equalizer; unset:
    // no song has its own settings.
    const LibraryState *Library = nullptr;
    const QueueState *QueueData = nullptr;

    // The effects after the equalizer; by default they add their effect when switched on.
    std::function<void(Audio::Handle)> Echo, Reverb, Flanger;

    // Gives a channel just created, before it starts, every effect that is switched on.
    void CheckAllFX(Audio::Handle channel);
    // Equalizer and pre-amp on `channel` from the controls; only while On.
    void SetEQ(Audio::Handle channel);
    // Equalizer and pre-amp on `channel` from the song's own settings; only when the
    // playing library song has them.
    void SetCustomEQ(int song, Audio::Handle channel);
    // The ten bands of the existing equalizer from the controls, unless the song's own
    // settings are in force; on the playing and the prepared deck.
    void UpdateEQ();
    // The pre-amp effect from the control, while On and no own settings are in force; on
    // the playing and the prepared deck.
    void ApplyPreamp();
    void ApplyBalance(Audio::Handle channel);

    // The controls' change handlers.
    void BandChanged(int band, int gain);
    void PreampChanged(int percent);
    void BalanceChanged(int position);
    void SwitchChanged(bool on);
    // Makes `index` the chosen preset and gives the gains the bars must show.
    std::array<int, kEQBands> SelectPreset(int index);
    static bool PresetEditable(int index) { return index >= kFirstCustomEQPreset && index < kEQPresetCount; }

    // The playing library song whose own equalizer counts, or nullptr. Only a channel
    // that plays that song uses them: a station, CD or single file gets the window's.
    const TSong *OwnSettingsSong() const;

private:
    FxEngine &Engine() const { return FixedEngine ? *FixedEngine : TheFxEngine(); }
    // The song whose own settings OwnSettingsSong() looks at: the prepared deck's or songplaying.
    int OwnSettingsNumber() const;
    // UpdateEQ and ApplyPreamp on the channel whose handles the state holds now.
    void UpdateEQHere();
    void ApplyPreampHere();
    void AddPair(Audio::Handle channel, const std::array<int, kEQBands> &gains, float volume);
    void RemovePair(Audio::Handle channel);
    PlaybackState &State;
    FxEngine *FixedEngine;
};
