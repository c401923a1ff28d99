#include "library/ui/formsearch.h"

TFormSearch *FormSearch = nullptr;

TFormSearch::TFormSearch(QWidget *parent) : QDialog(parent) { setWindowTitle("Search"); }
