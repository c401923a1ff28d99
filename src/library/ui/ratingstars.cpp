/*
 * Draws the star pictures in code and turns left-button releases on the labels into Clicked(0) to
 * Clicked(5). The labels have no click signal, so the widget watches them through an event filter.
 * A click does not change the pictures; whoever receives the signal calls Show for that.
 */
#include "library/ui/ratingstars.h"
#include "core/ui/named.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace {
// A five-pointed star, filled or drawn as an outline, 18 pixels square.
QPixmap StarPicture(bool filled) {
    QPixmap picture(18, 18);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, even ones on the outer radius and odd ones on the inner.
        // The angle starts at -90 degrees, which is up because y grows downwards: corner 0 lies at
        // (9, 1), corner 1 to its right and further in.
        const double radius = i % 2 ? 3.6 : 8.5, angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(9 + radius * std::cos(angle), 9.5 + radius * std::sin(angle));
        i ? star.lineTo(point) : star.moveTo(point);
    }
    star.closeSubpath();
    painter.setPen(QPen(QColor(0xb0, 0x80, 0x00), 1));
    painter.setBrush(filled ? QBrush(QColor(0xff, 0xc8, 0x00)) : Qt::NoBrush);
    painter.drawPath(star);
    return picture;
}
} // namespace

RatingStars::RatingStars(const QString &zeroCaption, QWidget *parent) : QWidget(parent) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    ZeroArea = Named("ZeroArea", new QLabel(zeroCaption, this));
    // An empty label would have next to no width to click on, so it gets the size of a star.
    if (zeroCaption.isEmpty())
        ZeroArea->setFixedSize(18, 18);
    layout->addWidget(ZeroArea);
    for (QLabel *&star : Stars) {
        star = new QLabel(this);
        star->setFixedSize(18, 18);
        star->setPixmap(StarPicture(false));
        layout->addWidget(star);
    }
    for (QLabel *area : {ZeroArea, Stars[0], Stars[1], Stars[2], Stars[3], Stars[4]}) {
        area->setCursor(Qt::PointingHandCursor);
        area->installEventFilter(this);
    }
}

// Show(3) fills stars 1 to 3. The number is not clamped: above 5 fills them all, 0 or less none,
// and Shown() gives it back as passed.
void RatingStars::Show(int n) {
    Filled = n;
    for (int k = 1; k <= 5; ++k)
        Stars[static_cast<std::size_t>(k - 1)]->setPixmap(StarPicture(n >= k));
}

// True ends the event here; false lets the label handle it as usual.
bool RatingStars::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::MouseButtonRelease ||
        static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    if (watched == ZeroArea) {
        emit Clicked(0);
        return true;
    }
    for (int k = 1; k <= 5; ++k)
        if (watched == Stars[static_cast<std::size_t>(k - 1)]) {
            emit Clicked(k);
            return true;
        }
    return false;
}

#include "moc_ratingstars.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
