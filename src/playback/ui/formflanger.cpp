/*
 * Forwards a channel, the shared effect engine and the playback state to AddFlangerFX; the dialog
 * sets only its title.
 */
#include "playback/ui/formflanger.h"

#include "playback/soundeffects.h"

TFormFlanger *FormFlanger = nullptr;

TFormFlanger::TFormFlanger(PlaybackState &state, QWidget *parent) : QDialog(parent), State(state) { setWindowTitle("Flanger"); }

void TFormFlanger::SetFlanger(Audio::Handle channel) {
    AddFlangerFX(TheFxEngine(), State, channel);
}
