#include "library/ui/formfiletools.h"

TFormFileTools::TFormFileTools(QWidget *parent) : QDialog(parent) { setWindowTitle("File tools"); }
