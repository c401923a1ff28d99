/*
 * Puts a pre-amp and a peak equalizer on a channel and carries later control changes to the
 * effects already there. A song's own settings take precedence over the window's, so band and
 * pre-amp updates ask OwnSettingsSong() before they write. CheckAllFX() comes first for a new
 * channel, because it resets the handles in PlaybackState that those updates steer. Changes of the
 * controls go through State.ForEachDeck(), which puts the prepared deck's handles in place for its
 * turn.
 */
#include "playback/eqchain.h"

#include "library/librarystate.h"
#include "library/queuestate.h"
#include "playback/playbackstate.h"
#include "playback/soundeffects.h"

#include <algorithm>

// Clamping the band also keeps the shift in range. Band 0 gives 32 Hz, band 5 gives 32 * 32 = 1024
// Hz.
float EQBandCenter(int band) {
    return 32.0f * static_cast<float>(1 << std::clamp(band, 0, kEQBands - 1));
}

EqChain::EqChain(PlaybackState &state, FxEngine *engine) : State(state), FixedEngine(engine) {
    Echo = [this](Audio::Handle channel) { AddEchoFX(Engine(), State, channel); };
    Reverb = [this](Audio::Handle channel) { AddReverbFX(Engine(), State, channel); };
    Flanger = [this](Audio::Handle channel) { AddFlangerFX(Engine(), State, channel); };
}

const TSong *EqChain::OwnSettingsSong() const {
    const uint8_t stream = State.Stream;
    const bool librarySong = stream == kStreamDeckA || stream == kStreamDeckB || stream == kStreamReverse;
    // The prepared deck plays the next song, whose own settings count there.
    const int playing = OwnSettingsNumber();
    if (!librarySong || !Library || !QueueData || !Library->IsPlayableSong(playing))
        return nullptr;
    const TSong &song = Library->Songs[static_cast<size_t>(playing)];
    return song.CustomEQ ? &song : nullptr;
}

// With EQChannel cleared first, RemovePair() finds nothing to remove, so the channel must not
// carry a pair yet. A song's own settings are applied even while On is false.
void EqChain::CheckAllFX(Audio::Handle channel) {
    // The handles of the previous channel must not steer this one's controls.
    State.PreampFX = State.EQFX = 0;
    State.EQChannel = 0;
    if (OwnSettingsSong())
        SetCustomEQ(OwnSettingsNumber(), channel);
    else if (On)
        SetEQ(channel);
    ApplyBalance(channel);
    ApplyPreampHere();
    if (EchoOn && Echo)
        Echo(channel);
    if (ReverbOn && Reverb)
        Reverb(channel);
    if (FlangerOn && Flanger)
        Flanger(channel);
}

void EqChain::SetEQ(Audio::Handle channel) {
    if (!On)
        return;
    AddPair(channel, Bands, static_cast<float>(Preamp) / 100.0f);
}

// The guard looks at the current deck's song, not at `song`, so callers pass OwnSettingsNumber()
// to keep the two the same.
void EqChain::SetCustomEQ(int song, Audio::Handle channel) {
    if (!OwnSettingsSong() || song < 0 || song >= static_cast<int>(Library->Songs.size()))
        return;
    const TSong &own = Library->Songs[static_cast<size_t>(song)];
    std::array<int, kEQBands> gains{};
    for (int band = 0; band < kEQBands; ++band)
        gains[static_cast<size_t>(band)] = std::clamp<int>(own.EQBands[static_cast<size_t>(band)], -15, 15);
    // A stored 0 means the pre-amp was never set for the song: it plays unchanged, not silent.
    const int percent = own.PreVolume == 0 ? 100 : std::min<int>(own.PreVolume, 200);
    AddPair(channel, gains, static_cast<float>(percent) / 100.0f);
}

void EqChain::AddPair(Audio::Handle channel, const std::array<int, kEQBands> &gains, float volume) {
    // Applying twice must equal applying once: a second pair would double the gains.
    RemovePair(channel);
    FxEngine &engine = Engine();
    State.PreampFX = engine.SetFX(channel, Audio::FxType::Volume, 1);
    State.EQFX = engine.SetFX(channel, Audio::FxType::PeakEq, 1);
    State.EQChannel = channel;
    engine.SetParameters(State.PreampFX, Audio::VolumeFxParams{-1, volume});
    for (int band = 0; band < kEQBands; ++band)
        engine.SetParameters(State.EQFX,
                             Audio::PeakEqParams{band, 1.0f, 0.0f, EQBandCenter(band),
                                                 static_cast<float>(gains[static_cast<size_t>(band)]), -1});
}

// Acts only on the channel the handles were recorded for. A pair on another channel stays there,
// so the outgoing song of a crossfade keeps its sound.
void EqChain::RemovePair(Audio::Handle channel) {
    if (State.EQChannel != channel || channel == 0)
        return;
    Engine().RemoveFX(channel, State.PreampFX);
    Engine().RemoveFX(channel, State.EQFX);
    State.PreampFX = State.EQFX = 0;
    State.EQChannel = 0;
}

// ForEachDeck() raises OnPreparedDeck only around its second call, so the same question names a
// different song for each deck.
int EqChain::OwnSettingsNumber() const {
    return State.OnPreparedDeck ? State.PreparedSong : QueueData ? QueueData->songplaying : -1;
}

void EqChain::UpdateEQ() {
    State.ForEachDeck([this](Audio::Handle) { UpdateEQHere(); });
}

void EqChain::UpdateEQHere() {
    if (OwnSettingsSong() || State.EQFX == 0)
        return;
    for (int band = 0; band < kEQBands; ++band)
        Engine().SetParameters(State.EQFX,
                               Audio::PeakEqParams{band, 1.0f, 0.0f, EQBandCenter(band),
                                                   static_cast<float>(Bands[static_cast<size_t>(band)]), -1});
}

void EqChain::ApplyPreamp() {
    State.ForEachDeck([this](Audio::Handle) { ApplyPreampHere(); });
}

void EqChain::ApplyPreampHere() {
    if (!On || OwnSettingsSong() || State.PreampFX == 0)
        return;
    Audio::VolumeFxParams params;
    if (!Engine().GetParameters(State.PreampFX, &params))
        return;
    params.Channel = -1;
    params.Volume = static_cast<float>(Preamp) / 100.0f;
    Engine().SetParameters(State.PreampFX, params);
}

// The cast comes before the division, so position 5 gives a pan of 0.5 and not 0.
void EqChain::ApplyBalance(Audio::Handle channel) {
    if (channel != 0)
        Engine().SetPan(channel, static_cast<float>(Balance) / kBalanceSteps);
}

// While On is false the gain is only kept in Bands, where SetEQ() finds it at switch-on; neither
// the effects nor the preset change.
void EqChain::BandChanged(int band, int gain) {
    if (band < 0 || band >= kEQBands)
        return;
    Bands[static_cast<size_t>(band)] = std::clamp(gain, -15, 15);
    if (!On)
        return;
    UpdateEQ();
    if (PresetEditable(EQPresetIndex))
        EQPresets[EQPresetIndex][static_cast<size_t>(band)] = Bands[static_cast<size_t>(band)];
}

void EqChain::PreampChanged(int percent) {
    Preamp = std::clamp(percent, 0, 200);
    ApplyPreamp();
}

void EqChain::BalanceChanged(int position) {
    Balance = std::clamp(position, -kBalanceSteps, kBalanceSteps);
    State.ForEachDeck([this](Audio::Handle channel) { ApplyBalance(channel); });
}

// On is set first because SetEQ() returns at once while it is false. Switching on twice does not
// stack pairs, as AddPair() first removes the one recorded for the channel.
void EqChain::SwitchChanged(bool on) {
    On = on;
    State.ForEachDeck([this, on](Audio::Handle channel) {
        if (on) {
            if (OwnSettingsSong())
                SetCustomEQ(OwnSettingsNumber(), channel);
            else
                SetEQ(channel);
            return;
        }
        if (channel != 0) {
            Engine().RemoveFX(channel, State.PreampFX);
            Engine().RemoveFX(channel, State.EQFX);
        }
        // Zero handles make UpdateEQHere() and ApplyPreampHere() return early until a new pair is
        // added.
        State.PreampFX = State.EQFX = 0;
        State.EQChannel = 0;
    });
}

// Neither Bands nor the effects change here; the caller has to pass the returned gains on.
// Clamping precedes the narrowing cast, so -1 selects preset 0 and not 255.
std::array<int, kEQBands> EqChain::SelectPreset(int index) {
    EQPresetIndex = static_cast<uint8_t>(std::clamp(index, 0, kEQPresetCount - 1));
    return EQPresets[EQPresetIndex];
}
