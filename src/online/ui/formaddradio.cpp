#include "online/ui/formaddradio.h"

TFormAddRadio::TFormAddRadio(QWidget *parent) : QDialog(parent) { setWindowTitle("Add radio station"); }
