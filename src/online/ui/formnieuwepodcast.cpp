#include "online/ui/formnieuwepodcast.h"

TFormnieuwepodcast::TFormnieuwepodcast(QWidget *parent) : QDialog(parent) { setWindowTitle("New podcast"); }
