#include "library/ui/formdetails.h"

TFormDetails::TFormDetails(QWidget *parent) : QDialog(parent) { setWindowTitle("Song details"); }
