#include "library/ui/formdetails.h"

TFormDetails *FormDetails = nullptr;

TFormDetails::TFormDetails(QWidget *parent) : QDialog(parent) { setWindowTitle("Song details"); }
