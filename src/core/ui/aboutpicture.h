// aboutpicture.h — the player's own picture, shown by the About window and the options
// dialog. It is drawn, not loaded, so the program needs no image file beside it.
#pragma once
#include <QPixmap>

// A record with a note on its label, size by size pixels on a transparent ground.
QPixmap AboutPicture(int size);
