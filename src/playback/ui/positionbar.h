// positionbar.h — the position bar TrackBar2: a slider that repaints only when its handle
// moves on the screen, and then only the strip the handle left and entered.
#pragma once
#include <QSlider>

class PositionBar : public QSlider {
    Q_OBJECT
public:
    explicit PositionBar(QWidget *parent = nullptr) : QSlider(Qt::Horizontal, parent) {}

protected:
    // The heartbeat sets the position several times a second, mostly by less than a pixel
    // of the handle: those changes leave the picture as it is.
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QRect HandleRect() const;
    QRect PaintedHandle; // where the last paint drew the handle
};
