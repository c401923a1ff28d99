#include "rip/ui/formrip.h"

TFormRip::TFormRip(QWidget *parent) : QDialog(parent) { setWindowTitle("Rip CD"); }
