#include "rip/ui/formfillincd.h"

TFormFillInCD::TFormFillInCD(QWidget *parent) : QDialog(parent) { setWindowTitle("Fill in CD"); }
