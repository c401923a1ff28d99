#include "tageditor/ui/formfilltagfromfile.h"

TFormFillTagFromFile *FormFillTagFromFile = nullptr;

TFormFillTagFromFile::TFormFillTagFromFile(QWidget *parent) : QDialog(parent) { setWindowTitle("Fill tags from file names"); }
