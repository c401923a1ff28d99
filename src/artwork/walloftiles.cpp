/*
 * Does the cover wall's sums and painting. WallGridFor sizes the grid, LayOutTiles fills it with
 * tiles, and ComposeWall paints their pictures and multiplies the pattern from MakeTint over them.
 * TransitionFrame makes the frames of a changing tile, and ComposeTile puts a single picture back
 * into a finished composite. No state is kept here, but the generator handed in moves on with each
 * draw, so the order of calls decides what a seed gives.
 */
#include "artwork/walloftiles.h"

#include "artwork/coverplayerlayout.h"

#include <QDir>
#include <QDirIterator>
#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

WallGrid WallGridFor(int w, int h, int tileSize, int tileSpacing, bool oversize) {
    WallGrid grid;
    // At least 1, because it is the divisor below. Example: 1920 × 1080 with tiles of 100 and
    // spacing 2 gives a pitch of 104, 11 rows and 19 columns; oversize makes them 14 and 23, and
    // the offsets become -236 and -188.
    grid.Pitch = std::max(1, tileSize + 2 * tileSpacing);
    grid.Rows = int(std::ceil(double(h) / grid.Pitch));
    grid.Columns = int(std::ceil(double(w) / grid.Pitch));
    if (oversize) {
        grid.Rows = int(std::ceil(1.2 * grid.Rows));
        grid.Columns = int(std::ceil(1.2 * grid.Columns));
    }
    grid.Total = grid.Rows * grid.Columns;
    grid.OffsetX = RoundHalfEven((w - grid.Columns * grid.Pitch) * 0.5);
    grid.OffsetY = RoundHalfEven((h - grid.Rows * grid.Pitch) * 0.5);
    return grid;
}

namespace {
// Cells are numbered column by column; the fit test does not keep a tile inside its column,
// the placing marks only the cells inside the grid (an edge tile hangs over and is clipped).
bool CanPlace(const std::vector<int> &proposal, const WallGrid &grid, int p, int s) {
    for (int k = 0; k < s * s; ++k) {
        // k / s steps across the columns and k % s down the rows: with 10 rows, p = 12 and s = 3
        // test cells 12-14, 22-24 and 32-34. A column past the last gives numbers from Total up,
        // so a tile can hang over the bottom edge but not the right one.
        const int q = p + (k / s) * grid.Rows + (k % s);
        if (q >= grid.Total || proposal[size_t(q)] == -1)
            return false;
    }
    return true;
}

void PlaceTile(std::vector<WallTile> &tiles, std::vector<int> &proposal, int &used, const WallGrid &grid, int p, int s,
               int tileSize, int tileSpacing, QRandomGenerator &random) {
    int cover = -1;
    // Draws until a free cell comes up, so a cover's chance follows its share of the free cells.
    // It ends because CanPlace has just found cell p itself free.
    while (cover == -1)
        cover = proposal[size_t(random.bounded(grid.Total))];
    WallTile tile;
    tile.Left = (p / grid.Rows) * grid.Pitch;
    tile.Top = (p % grid.Rows) * grid.Pitch;
    // The gaps between the covered cells belong to the tile: s = 3 with size 100 and spacing 2
    // gives 308, three pitches of 104 less the outer spacing of 4.
    tile.Width = s * tileSize + (s - 1) * 2 * tileSpacing;
    tile.Size = s;
    tile.Cover = cover;
    tiles.push_back(tile);
    const int column = p / grid.Rows, row = p % grid.Rows;
    for (int i = 0; i < s; ++i)
        for (int j = 0; j < s; ++j)
            if (column + i < grid.Columns && row + j < grid.Rows) {
                int &cell = proposal[size_t((column + i) * grid.Rows + row + j)];
                // These cells are among those CanPlace tested, so used grows by the cells really
                // marked. With 10 rows, a tile of side 3 at p = 9 marks 9, 19 and 29 and adds 3,
                // not 9; LayOutTiles relies on this count to stop.
                if (cell != -1) {
                    cell = -1;
                    ++used;
                }
            }
}
} // namespace

std::vector<WallTile> LayOutTiles(const WallGrid &grid, int coverCount, int tileSize, int tileSpacing,
                                  QRandomGenerator &random) {
    std::vector<WallTile> tiles;
    if (coverCount <= 0 || grid.Total <= 0)
        return tiles;
    std::vector<int> proposal(size_t(grid.Total));
    // Deals the cover numbers out in turn. With fewer covers than cells they repeat; with more,
    // those from Total up are not used.
    for (int i = 0; i < grid.Total; ++i)
        proposal[size_t(i)] = i % coverCount;
    // A twentieth of the cells, rounded up. For 322 cells n is 17: side 4 is tried while 0 to 17
    // tiles are placed, side 3 for 18 to 68, then side 1. Single tiles put down as a fallback
    // count too.
    const int n = (grid.Total + 19) / 20;
    int used = 0;
    while (used < grid.Total) {
        const int placed = int(tiles.size());
        const int s = placed <= n ? 4 : placed <= 4 * n ? 3 : 1;
        // A draw that hits a taken cell changes nothing and is repeated. One that hits a free cell
        // places at least a single tile, so the loop moves towards a full grid.
        const int p = int(random.bounded(grid.Total));
        if (CanPlace(proposal, grid, p, s))
            PlaceTile(tiles, proposal, used, grid, p, s, tileSize, tileSpacing, random);
        else if (s > 1 && CanPlace(proposal, grid, p, 1))
            PlaceTile(tiles, proposal, used, grid, p, 1, tileSize, tileSpacing, random);
    }
    return tiles;
}

namespace {
struct TintPass {
    QColor Centre;
    double CentreX, CentreY, EdgeX, EdgeY; // fractions of the width and height
    int Times;
};
const TintPass kTintPasses[] = {
    {QColor(210, 130, 179, 255), -0.2, -0.2, 1.0, 1.0, 2}, {QColor(148, 206, 49, 255), 1 / 3.0, 1.1, 0, 0, 2},
    {QColor(57, 198, 131, 255), 1.1, 0.5, 0.2, 0.5, 2},    {QColor(0, 0, 0, 255), 1.0, -0.5, 0.5, 0.5, 1},
    {QColor(0, 0, 0, 0), -0.2, 1.2, 0.25, 0.8, 3},
};
} // namespace

// The gradients are QPainter's linear-light ones (not gamma-corrected): the pattern is a
// decoration, and the strips must only agree with one another.
QImage MakeTint(int w, int h, int band) {
    QImage tint(std::max(1, w), std::max(1, h), QImage::Format_ARGB32_Premultiplied);
    // Multiply over a transparent ground lays down the source unchanged, so the first pass needs
    // no white beneath it.
    tint.fill(Qt::transparent);
    if (band <= 0)
        band = std::max(8, 65536 / std::max(1, w));
    const int strips = (h + band - 1) / band;
    QImage strip(tint.width(), band, QImage::Format_ARGB32_Premultiplied);
    QPainter onto(&tint);
    onto.setCompositionMode(QPainter::CompositionMode_Multiply);
    for (const TintPass &pass : kTintPasses) {
        const QPointF centre(pass.CentreX * w, pass.CentreY * h), edge(pass.EdgeX * w, pass.EdgeY * h);
        const double radius = std::hypot(edge.x() - centre.x(), edge.y() - centre.y());
        QRadialGradient gradient(centre, radius);
        gradient.setColorAt(0, pass.Centre);
        gradient.setColorAt(1, Qt::white);
        for (int i = 0; i < strips; ++i) {
            const int y = i * band;
            strip.fill(Qt::transparent);
            QPainter painter(&strip);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            // Keeps the gradient in the coordinates of the whole pattern. Without the shift each
            // strip would start the gradient afresh and the seams would show.
            painter.translate(0, -y);
            painter.fillRect(QRect(0, y, strip.width(), band), gradient);
            painter.end();
            // Each repeat multiplies once more and deepens the colour: 210 over 210 gives 210 *
            // 210 / 255, about 173.
            for (int t = 0; t < pass.Times; ++t)
                onto.drawImage(0, y, strip);
        }
    }
    onto.end();
    return tint;
}

QImage CoverPictureFor(const QImage &cover, int side, bool allGrey, bool randomGrey, QRandomGenerator &random) {
    QImage picture = cover.scaled(std::max(1, side), std::max(1, side), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // bounded(50) gives 0 to 49, and 26 to 49 mean grey. No number is drawn when allGrey is set or
    // randomGrey is not, so these flags also shift what later draws from the generator give.
    const bool grey = allGrey || (randomGrey && random.bounded(50) > 25);
    if (grey)
        picture = picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return picture;
}

// Falls from 255 at v = 0 to 0 at 50 and climbs back to 255 at 100; v = 20 gives 153 and v = 70
// gives 102.
int FadeOpacity(double v) {
    v = std::min(v, 100.0);
    return v < 50 ? 255 - RoundHalfEven(v * 2 / 100 * 255) : RoundHalfEven((v - 50) * 2 / 100 * 255);
}

// For w = 200 the inset is 50 at v = 25, 100 at 50, where no width is left, and 50 again at 75.
int SqueezeInset(int w, double v) {
    v = std::min(v, 100.0);
    return v < 50 ? RoundHalfEven(w * v / 100) : RoundHalfEven(0.5 * w - w * (v - 50) / 100);
}

QImage TransitionFrame(int kind, const QImage &from, const QImage &to, double v) {
    v = std::min(v, 100.0);
    QImage frame(from.size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(kTransitionColour);
    // The pictures change over at 50, where the opacity is 0, so the change itself is not seen.
    const QImage &shown = v < 50 ? from : to;
    const bool squeeze = kind == 1 || (kind == 2 && v < 50);
    QPainter painter(&frame);
    // Applies to the squeezes as well, so a narrowing picture also fades into the ground colour.
    painter.setOpacity(FadeOpacity(v) / 255.0);
    if (squeeze) {
        const int w = from.width();
        const int d = SqueezeInset(w, v);
        // The height is w too: the pictures are taken to be square, as CoverPictureFor makes them.
        if (w - 2 * d > 0)
            painter.drawImage(QRect(d, 0, w - 2 * d, w), shown);
    } else {
        painter.drawImage(QRect(QPoint(0, 0), from.size()), shown);
    }
    painter.end();
    return frame;
}

int NextSwapPause(int swapInterval, QRandomGenerator &random) {
    const int low = RoundHalfEven(0.5 * swapInterval), high = RoundHalfEven(1.5 * swapInterval);
    // An interval of 1000 gives 500 to 1499. An empty range, as with interval 0, must not reach
    // bounded, so low is returned.
    return high > low ? int(random.bounded(low, high)) : low;
}

QImage ComposeWall(const WallGrid &grid, const std::vector<WallTile> &tiles, const std::vector<QImage> &pictures,
                   const QImage &tint) {
    QImage composite(std::max(1, grid.Columns * grid.Pitch), std::max(1, grid.Rows * grid.Pitch),
                     QImage::Format_ARGB32_Premultiplied);
    // Black stays black under Multiply, so the gaps and hidden tiles are not coloured by the
    // pattern.
    composite.fill(Qt::black);
    QPainter painter(&composite);
    for (size_t i = 0; i < tiles.size() && i < pictures.size(); ++i)
        if (tiles[i].Visible)
            painter.drawImage(tiles[i].Left, tiles[i].Top, pictures[i]);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawImage(0, 0, tint);
    painter.end();
    return composite;
}

void ComposeTile(QImage &composite, const WallTile &tile, const QImage &picture, const QImage &tint) {
    if (!tile.Visible)
        return;
    QPainter painter(&composite);
    // Source replaces the old pixels, which already carry the pattern; blending would let them
    // show through a translucent picture. The pattern is then multiplied over this area alone, so
    // the neighbours are not darkened twice.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(tile.Left, tile.Top, picture);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    const QRect area(tile.Left, tile.Top, picture.width(), picture.height());
    painter.drawImage(area.topLeft(), tint, area);
    painter.end();
}

std::vector<QImage> PickWallCovers(const QString &cacheDir, int count, QRandomGenerator &random) {
    QStringList files;
    if (!cacheDir.isEmpty()) {
        QDirIterator it(cacheDir, {"*.png", "*.jpg"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    std::vector<QImage> covers;
    for (int i = 0; i < count; ++i) {
        QImage cover;
        if (!files.isEmpty())
            cover.load(files.at(int(random.bounded(files.size()))));
        // Reached with an empty file list or after a failed load, which leaves the image null.
        // Filling the slot keeps the list at count pictures, so an index below count stays valid.
        if (cover.isNull()) {
            cover = QImage(100, 100, QImage::Format_ARGB32_Premultiplied);
            cover.fill(QColor(int(random.bounded(255)), int(random.bounded(255)), int(random.bounded(255))));
        }
        covers.push_back(cover);
    }
    return covers;
}
