// clicklabel.h — a label that reports a left click (the web-site label opens the station's
// site, the plan's date labels open the calendar, the lyrics' source label its site).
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
