#include "rip/ui/formfillincd.h"

TFormFillInCD *FormFillInCD = nullptr;

TFormFillInCD::TFormFillInCD(QWidget *parent) : QDialog(parent) { setWindowTitle("Fill in CD"); }
