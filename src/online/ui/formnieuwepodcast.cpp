#include "online/ui/formnieuwepodcast.h"

TFormnieuwepodcast *Formnieuwepodcast = nullptr;

TFormnieuwepodcast::TFormnieuwepodcast(QWidget *parent) : QDialog(parent) { setWindowTitle("New podcast"); }
