#include "library/ui/formfiletools.h"

TFormFileTools *FormFileTools = nullptr;

TFormFileTools::TFormFileTools(QWidget *parent) : QDialog(parent) { setWindowTitle("File tools"); }
