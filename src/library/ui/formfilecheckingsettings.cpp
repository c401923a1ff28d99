#include "library/ui/formfilecheckingsettings.h"

TFormFileCheckingSettings::TFormFileCheckingSettings(QWidget *parent) : QDialog(parent) { setWindowTitle("File checking settings"); }
