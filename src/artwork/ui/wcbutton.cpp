/*
 * Turns pointer events into a state and a click call, and paints by handing that state, the kind,
 * the size and the enabled flag to RenderWCButton. No picture is kept between paints, so a handler
 * sets the state and asks for an update.
 */
#include "artwork/ui/wcbutton.h"

#include <QMouseEvent>
#include <QPainter>

TWCButton::TWCButton(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

void TWCButton::SetKind(int kind) {
    Kind = kind;
    repaint();
}

QImage TWCButton::Picture() const {
    QImage background;
    if (Background)
        background = Background(geometry());
    return RenderWCButton(Kind, size(), PointerState, isEnabled(), background);
}

void TWCButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.drawImage(0, 0, Picture());
}

void TWCButton::enterEvent(QEnterEvent *event) {
    PointerState = WCButtonState::Hovered;
    update();
    QWidget::enterEvent(event);
}

void TWCButton::leaveEvent(QEvent *event) {
    PointerState = WCButtonState::Normal;
    update();
    QWidget::leaveEvent(event);
}

void TWCButton::mousePressEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        PointerState = WCButtonState::Pressed;
        update();
    }
}

void TWCButton::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return;
    // Qt sends the release to the widget that was pressed even when the pointer has left it; such
    // a release makes no click and goes back to Normal.
    const bool inside = rect().contains(event->position().toPoint());
    PointerState = inside ? WCButtonState::Hovered : WCButtonState::Normal;
    update();
    if (inside && OnClick)
        OnClick();
}

#include "moc_wcbutton.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
