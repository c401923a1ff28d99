/*
 * Paints a fixed picture in layers: a dark disc, a lighter label and a question mark in the disc's
 * colour, all centred on the square.
 */
#include "artwork/unknowncover.h"

#include <QFont>
#include <QPainter>

QImage UnknownCoverImage() {
    QImage image(80, 80, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the ellipses get no outline; the text needs one, hence setPen further down.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.drawEllipse(QRectF(6, 6, 68, 68)); // the record
    painter.setBrush(QColor(0x90, 0x90, 0x90));
    painter.drawEllipse(QRectF(28, 28, 24, 24)); // its label
    painter.setPen(QColor(0x20, 0x20, 0x20));
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(28, 28, 24, 24), Qt::AlignCenter, "?");
    return image;
}
