#include "artwork/ui/formcoverplayer.h"

TFormCoverPlayer::TFormCoverPlayer(QWidget *parent) : QDialog(parent) { setWindowTitle("Media mode"); }
