// ratingstars.h — a row of five star pictures with a click area for "no stars" on its left:
// the playing song's rating, and the minimum rating of Build Playlist.
#pragma once
#include <QWidget>
#include <array>

class QLabel;

class RatingStars : public QWidget {
    Q_OBJECT
public:
    // `zeroCaption` is the text of the area left of the first star (empty: a blank area).
    explicit RatingStars(const QString &zeroCaption, QWidget *parent = nullptr);

    // Stars 1..n filled, the others empty.
    void Show(int n);
    int Shown() const { return Filled; }

    QLabel *ZeroArea = nullptr;
    std::array<QLabel *, 5> Stars{};

signals:
    void Clicked(int n); // 0 for the area left of the stars, k for the k-th star

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int Filled = -1; // the designed pictures until the first Show
};
