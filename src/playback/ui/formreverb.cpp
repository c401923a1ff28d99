#include "playback/ui/formreverb.h"

#include "playback/soundeffects.h"

TFormReverb *FormReverb = nullptr;

TFormReverb::TFormReverb(QWidget *parent) : QDialog(parent) { setWindowTitle("Reverb"); }

void TFormReverb::SetReverb(Audio::Handle channel) {
    AddReverbFX(TheFxEngine(), channel);
}
