#include "playback/ui/formecho.h"

#include "playback/soundeffects.h"

TFormEcho *FormEcho = nullptr;

TFormEcho::TFormEcho(QWidget *parent) : QDialog(parent) { setWindowTitle("Echo"); }

void TFormEcho::SetEcho(Audio::Handle channel) {
    AddEchoFX(TheFxEngine(), channel);
}
