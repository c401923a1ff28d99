#include "library/ui/formnewplaylist.h"

TFormNewPlaylist *FormNewPlaylist = nullptr;

TFormNewPlaylist::TFormNewPlaylist(QWidget *parent) : QDialog(parent) { setWindowTitle("New playlist"); }
