#include "tageditor/ui/formid3tagger.h"

TFormID3Tagger *FormID3Tagger = nullptr;

TFormID3Tagger::TFormID3Tagger(QWidget *parent) : QDialog(parent) { setWindowTitle("Tag editor"); }
