/*
 * Recolours one label by changing a copy of its palette and setting that back.
 */
#include "playback/ui/fontcolour.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

void SetFontColour(QLabel *label, const QColor &colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}
