/*
 * Hands a channel to AddReverbFX with the caller's playback state, held by reference, so that
 * state must outlive the dialog.
 */
#include "playback/ui/formreverb.h"

#include "playback/soundeffects.h"

TFormReverb *FormReverb = nullptr;

TFormReverb::TFormReverb(PlaybackState &state, QWidget *parent) : QDialog(parent), State(state) { setWindowTitle("Reverb"); }

void TFormReverb::SetReverb(Audio::Handle channel) {
    AddReverbFX(TheFxEngine(), State, channel);
}
