#include "playback/ui/positionbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

namespace {
// Room beside the handle for what a style draws around it (its shadow, the groove's fill
// ending at it).
constexpr int kHandleMargin = 3;
} // namespace

QRect PositionBar::HandleRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void PositionBar::sliderChange(SliderChange change) {
    if (change != SliderValueChange) {
        QSlider::sliderChange(change);
        return;
    }
    const QRect handle = HandleRect();
    if (handle == PaintedHandle)
        return;
    const QRect both = PaintedHandle.isNull() ? handle : handle.united(PaintedHandle);
    update(QRect(both.left() - kHandleMargin, 0, both.width() + 2 * kHandleMargin, height()));
}

void PositionBar::paintEvent(QPaintEvent *event) {
    PaintedHandle = HandleRect();
    QSlider::paintEvent(event);
}

#include "moc_positionbar.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
