#include "playback/ui/formflanger.h"

#include "playback/soundeffects.h"

TFormFlanger *FormFlanger = nullptr;

TFormFlanger::TFormFlanger(QWidget *parent) : QDialog(parent) { setWindowTitle("Flanger"); }

void TFormFlanger::SetFlanger(Audio::Handle channel) {
    AddFlangerFX(TheFxEngine(), channel);
}
