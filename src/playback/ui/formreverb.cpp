#include "playback/ui/formreverb.h"

TFormReverb *FormReverb = nullptr;

TFormReverb::TFormReverb(QWidget *parent) : QDialog(parent) { setWindowTitle("Reverb"); }
