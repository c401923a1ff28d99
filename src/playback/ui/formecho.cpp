#include "playback/ui/formecho.h"

TFormEcho *FormEcho = nullptr;

TFormEcho::TFormEcho(QWidget *parent) : QDialog(parent) { setWindowTitle("Echo"); }
