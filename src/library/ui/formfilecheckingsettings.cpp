#include "library/ui/formfilecheckingsettings.h"

TFormFileCheckingSettings *FormFileCheckingSettings = nullptr;

TFormFileCheckingSettings::TFormFileCheckingSettings(QWidget *parent) : QDialog(parent) { setWindowTitle("File checking settings"); }
