#include "artwork/ui/formcoverplayer.h"

TFormCoverPlayer *FormCoverPlayer = nullptr;

TFormCoverPlayer::TFormCoverPlayer(QWidget *parent) : QDialog(parent) { setWindowTitle("Media mode"); }
