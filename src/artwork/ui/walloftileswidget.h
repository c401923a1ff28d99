// walloftileswidget.h — the animated wall of covers behind media mode's third layout: tiles
// laid out over a grid a little larger than the screen, one of them changing to another
// cover now and then. It carries the window's captions and buttons as children.
#pragma once
#include "artwork/animateeasing.h"
#include "artwork/walloftiles.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>
#include <vector>

class TWallOfTiles : public QWidget {
    Q_OBJECT
public:
    // `seed` makes the layout and the swaps repeatable (tests); 0 takes a random seed.
    explicit TWallOfTiles(QWidget *parent = nullptr, quint32 seed = 0);

    void AddCover(const QImage &cover);
    int CoverCount() const { return int(Covers.size()); }
    // Switching on lays the wall out for `screen` (the window's size when empty) and starts
    // the swaps; switching off stops them. A running swap ends either way.
    void SetActive(bool active, QSize screen = {});
    bool Active() const { return IsActive; }

    void StartSwap();
    void SwapStep(double value);
    void SwapDone();

    // What the wall shows now, at the widget's size (the buttons cut their background from it).
    QImage Bitmap() const;
    // The part of it under `area`; null while the wall is not active (nothing drawn yet).
    QImage BitmapPart(const QRect &area) const;

    int TileSize = 82, TileSpacing = 0, SwapInterval = 1500, SwapDuration = 2500;
    bool AllGrey = false, RandomGrey = true, Oversize = true;

    WallGrid Grid;
    std::vector<WallTile> Tiles;
    std::vector<QImage> TilePictures; // one per tile, its current frame
    QImage CompositeBitmap, TintBitmap;
    QTimer SwapTimer;
    TAnimateEasing Easing;
    int SwapTile = -1, SwapCover = -1, SwapKind = 0;
    QImage SwapPicture;

signals:
    // The picture changed (a swap frame): whatever shows parts of it repaints.
    void Recomposed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void LayOut(QSize screen);

    bool IsActive = false;
    std::vector<QImage> Covers;
    QRandomGenerator Random;
};
