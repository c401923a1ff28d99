#include "playback/ui/formflanger.h"

TFormFlanger *FormFlanger = nullptr;

TFormFlanger::TFormFlanger(QWidget *parent) : QDialog(parent) { setWindowTitle("Flanger"); }
