#include "tageditor/ui/formrenamesong.h"

TFormRenameSong *FormRenameSong = nullptr;

TFormRenameSong::TFormRenameSong(QWidget *parent) : QDialog(parent) { setWindowTitle("Rename song"); }
