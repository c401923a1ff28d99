#include "online/ui/formaddradio.h"

TFormAddRadio *FormAddRadio = nullptr;

TFormAddRadio::TFormAddRadio(QWidget *parent) : QDialog(parent) { setWindowTitle("Add radio station"); }
