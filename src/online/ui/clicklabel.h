// clicklabel.h — a label that reports a left click (the station's web-site label, the
// lyrics' source label).
#pragma once
#include <QLabel>
#include <QMouseEvent>
#include <functional>

class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> Clicked;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton && Clicked)
            Clicked();
        QLabel::mouseReleaseEvent(event);
    }
};
