#include "rip/ui/formrip.h"

TFormRip *FormRip = nullptr;

TFormRip::TFormRip(QWidget *parent) : QDialog(parent) { setWindowTitle("Rip CD"); }
