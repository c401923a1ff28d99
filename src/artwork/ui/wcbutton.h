// wcbutton.h — a round, flat player button on the cover wall that paints a vector icon over
// the part of the wall under it, so it looks transparent over the animation.
#pragma once
#include "artwork/wcbuttonpicture.h"

#include <QWidget>
#include <functional>

class TWCButton : public QWidget {
    Q_OBJECT
public:
    explicit TWCButton(QWidget *parent = nullptr);

    int GetKind() const { return Kind; }
    void SetKind(int kind);
    // The part of the wall under an area of the parent (a null picture while the wall has none).
    std::function<QImage(const QRect &area)> Background;
    std::function<void()> OnClick;
    WCButtonState State() const { return PointerState; }
    QImage Picture() const; // what the next paint draws

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int Kind = 0;
    WCButtonState PointerState = WCButtonState::Normal;
};
