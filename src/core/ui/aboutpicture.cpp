/*
 * Paints the record from back to front: disc, grooves, label, note, each covering part of what
 * lies below. All measures derive from size, so the picture keeps its proportions at different
 * sizes. As it paints on a QPixmap, the GUI application object must exist first.
 */
#include "core/ui/aboutpicture.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

QPixmap AboutPicture(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel is left free on each side so that the smoothed edge is not cut off: size 64
    // gives a width of 63, a centre at 32 and a radius of 31.5.
    const QRectF whole(0.5, 0.5, size - 1.0, size - 1.0);
    const QPointF centre = whole.center();
    const double radius = whole.width() / 2;

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 34));
    painter.drawEllipse(centre, radius, radius);
    // The grooves catch a little light.
    painter.setBrush(Qt::NoBrush);
    // The line grows with the picture, 2 pixels at size 128, but is never thinner than 1.
    painter.setPen(QPen(QColor(80, 80, 90), std::max(1.0, size / 64.0)));
    // Draws four rings, at 0.86, 0.74, 0.62 and 0.50 of the radius; the next, 0.38, would lie
    // under the label.
    for (double ring = 0.86; ring > 0.45; ring -= 0.12)
        painter.drawEllipse(centre, radius * ring, radius * ring);

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 120, 30));
    painter.drawEllipse(centre, radius * 0.40, radius * 0.40);

    // An eighth note on the label: head, stem and flag.
    const double unit = radius * 0.40;
    painter.setBrush(Qt::white);
    // The head reaches 0.04 units right of the centre, so it overlaps the stem, which starts at
    // the centre.
    painter.drawEllipse(QPointF(centre.x() - unit * 0.22, centre.y() + unit * 0.40), unit * 0.26, unit * 0.20);
    const double stemX = centre.x();
    // Runs from 0.62 above the centre to 0.40 below it, the height of the head's middle.
    painter.drawRect(QRectF(stemX, centre.y() - unit * 0.62, unit * 0.08, unit * 1.02));
    QPainterPath flag;
    // Starts at the top right corner of the stem, swings out and down to the tip, then curves back
    // to the stem a little lower; closing the path follows the stem's edge.
    flag.moveTo(stemX + unit * 0.08, centre.y() - unit * 0.62);
    flag.cubicTo(stemX + unit * 0.50, centre.y() - unit * 0.40, stemX + unit * 0.55, centre.y() - unit * 0.10,
                 stemX + unit * 0.30, centre.y() + unit * 0.05);
    flag.cubicTo(stemX + unit * 0.40, centre.y() - unit * 0.20, stemX + unit * 0.25, centre.y() - unit * 0.35,
                 stemX + unit * 0.08, centre.y() - unit * 0.40);
    flag.closeSubpath();
    painter.drawPath(flag);
    return picture;
}
