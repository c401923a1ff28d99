/*
 * Titles the echo window and hands channels to AddEchoFX with the playback state it holds.
 */
#include "playback/ui/formecho.h"

#include "playback/soundeffects.h"

TFormEcho *FormEcho = nullptr;

TFormEcho::TFormEcho(PlaybackState &state, QWidget *parent) : QDialog(parent), State(state) { setWindowTitle("Echo"); }

void TFormEcho::SetEcho(Audio::Handle channel) {
    AddEchoFX(TheFxEngine(), State, channel);
}
