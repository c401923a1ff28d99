#include "library/ui/formsearch.h"

TFormSearch::TFormSearch(QWidget *parent) : QDialog(parent) { setWindowTitle("Search"); }
