#include "core/ui/formabout.h"

TFormAbout *FormAbout = nullptr;

TFormAbout::TFormAbout(QWidget *parent) : QDialog(parent) { setWindowTitle("About"); }
