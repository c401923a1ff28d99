#include "tageditor/ui/formrenamesong.h"

TFormRenameSong::TFormRenameSong(QWidget *parent) : QDialog(parent) { setWindowTitle("Rename song"); }
