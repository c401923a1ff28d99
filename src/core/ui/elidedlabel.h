// elidedlabel.h — a one-line caption for texts of any length (a song's title, artist or
// file): it asks its layout for no width of its own, so no text widens the window; what does
// not fit is drawn cut with "…", and the tooltip then holds the whole text.
#pragma once
#include <QLabel>

class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(QWidget *parent = nullptr) : QLabel(parent) {}
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr) : QLabel(text, parent) {}
    QSize minimumSizeHint() const override;
    // The text as drawn in the width the label has now.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool OwnToolTip = false; // the tooltip is the cut text's, not one given by others
};
