/*
 * Paints a grid of cover pictures and changes one tile at a time. Switching on lays out the tiles
 * and composes them into one bitmap, which painting and the two bitmap getters then copy from. A
 * single-shot timer starts a swap, the easing drives its frames into that same bitmap, and its
 * finish handler arms the timer for the next swap. Tiles refer to covers by index, so covers are
 * best added before the wall is switched on.
 */
#include "artwork/ui/walloftileswidget.h"

#include <QPainter>

TWallOfTiles::TWallOfTiles(QWidget *parent, quint32 seed)
    : QWidget(parent), Random(seed ? seed : QRandomGenerator::global()->generate()) {
    // Only the first pause is one second: SwapDone replaces the interval after a swap, and the new
    // value stays in force when the wall is switched off and on.
    SwapTimer.setInterval(1000);
    SwapTimer.setSingleShot(true);
    connect(&SwapTimer, &QTimer::timeout, this, &TWallOfTiles::StartSwap);
    Easing.SetOnChange([this](TAnimateEasing *, double value) { SwapStep(value); });
    Easing.SetOnFinish([this](TAnimateEasing *) { SwapDone(); });
}

// A cover added while the wall is active can turn up in a later swap, but if the wall was laid out
// with no covers, tiles appear only after it is switched off and on again.
void TWallOfTiles::AddCover(const QImage &cover) { Covers.push_back(cover); }

void TWallOfTiles::SetActive(bool active, QSize screen) {
    // Asking for the current state does nothing, so a new screen size takes effect only after
    // switching off first.
    if (active == IsActive)
        return;
    IsActive = active;
    if (active)
        SwapTimer.start();
    else
        SwapTimer.stop();
    // This comes before LayOut, which rebuilds the tiles that SwapTile indexes.
    if (SwapTile != -1)
        Easing.Stop();
    if (active)
        LayOut(screen.isEmpty() ? size() : screen);
    update();
}

void TWallOfTiles::LayOut(QSize screen) {
    Grid = WallGridFor(screen.width(), screen.height(), TileSize, TileSpacing, Oversize);
    // No covers, no tiles: the wall shows its black ground under the pattern.
    Tiles = LayOutTiles(Grid, CoverCount(), TileSize, TileSpacing, Random);
    TilePictures.clear();
    for (const WallTile &tile : Tiles)
        TilePictures.push_back(CoverPictureFor(Covers[size_t(tile.Cover)], tile.Width, AllGrey, RandomGrey, Random));
    TintBitmap = MakeTint(Grid.Columns * Grid.Pitch, Grid.Rows * Grid.Pitch);
    CompositeBitmap = ComposeWall(Grid, Tiles, TilePictures, TintBitmap);
}

// One visible tile changes to a random cover. The search stops after as many attempts as
// there are covers; a tick that finds none tries again at the next one.
void TWallOfTiles::StartSwap() {
    SwapTile = SwapCover = -1;
    if (!Tiles.empty())
        for (int attempt = 0; attempt < CoverCount() && SwapTile == SwapCover; ++attempt) {
            const int tile = int(Random.bounded(int(Tiles.size())));
            if (Tiles[size_t(tile)].Visible) {
                SwapTile = tile;
                SwapCover = int(Random.bounded(CoverCount()));
                SwapKind = int(Random.bounded(3));
            }
        }
    // Both numbers start at -1, so equal numbers mean that nothing was found.
    if (SwapTile == SwapCover) {
        SwapTile = SwapCover = -1;
        if (IsActive)
            SwapTimer.start();
        return;
    }
    SwapPicture = CoverPictureFor(Covers[size_t(SwapCover)], Tiles[size_t(SwapTile)].Width, AllGrey, RandomGrey, Random);
    Easing.Start(0, 100, SwapDuration, 25);
}

void TWallOfTiles::SwapStep(double value) {
    SwapTimer.stop();
    if (SwapTile < 0 || size_t(SwapTile) >= Tiles.size())
        return;
    QImage &picture = TilePictures[size_t(SwapTile)];
    // Each frame starts from the one before: the old picture is the tile as it shows now.
    picture = TransitionFrame(SwapKind, picture, SwapPicture, value);
    ComposeTile(CompositeBitmap, Tiles[size_t(SwapTile)], picture, TintBitmap);
    update();
    emit Recomposed();
}

void TWallOfTiles::SwapDone() {
    SwapTile = SwapCover = -1;
    SwapPicture = QImage();
    SwapTimer.setInterval(NextSwapPause(SwapInterval, Random));
    if (IsActive)
        SwapTimer.start();
}

QImage TWallOfTiles::Bitmap() const {
    // At least one pixel each way, because QPainter cannot paint on a null image.
    QImage bitmap(size().expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(IsActive ? Qt::black : Qt::white);
    if (IsActive) {
        QPainter painter(&bitmap);
        painter.drawImage(Grid.OffsetX, Grid.OffsetY, CompositeBitmap);
    }
    return bitmap;
}

QImage TWallOfTiles::BitmapPart(const QRect &area) const {
    if (!IsActive || area.isEmpty())
        return QImage();
    QImage part(area.size(), QImage::Format_ARGB32_Premultiplied);
    part.fill(Qt::black);
    QPainter painter(&part);
    // Shifts the wall so that the area's corner lands at 0,0: with OffsetX -20 and left 100 it is
    // drawn at -120.
    painter.drawImage(Grid.OffsetX - area.left(), Grid.OffsetY - area.top(), CompositeBitmap);
    return part;
}

void TWallOfTiles::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (!IsActive) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    painter.fillRect(rect(), Qt::black);
    painter.drawImage(Grid.OffsetX, Grid.OffsetY, CompositeBitmap);
}

#include "moc_walloftileswidget.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
