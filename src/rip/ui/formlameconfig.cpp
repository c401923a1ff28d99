#include "rip/ui/formlameconfig.h"

TFormLameConfig *FormLameConfig = nullptr;

TFormLameConfig::TFormLameConfig(QWidget *parent) : QDialog(parent) { setWindowTitle("Encoder configuration"); }
