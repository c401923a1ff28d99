// walloftiles.h — the cover wall's picture work: the grid of square cells over the screen,
// the tiles of 4×4, 3×3 and 1×1 cells laid out at random, the colour pattern multiplied over
// them and the frames of a tile changing to another cover. Pure functions on QImage, with
// the random source handed in so a seeded run is repeatable.
#pragma once
#include <QImage>
#include <QRandomGenerator>
#include <vector>

struct WallGrid {
    int Pitch = 0, Rows = 0, Columns = 0, Total = 0;
    int OffsetX = 0, OffsetY = 0; // where the composite lies on the screen (negative: it hangs over)
};
// The grid for a w × h screen; with oversize it is 1.2 times the screen each way.
WallGrid WallGridFor(int w, int h, int tileSize, int tileSpacing, bool oversize);

struct WallTile {
    int Left = 0, Top = 0, Width = 0, Size = 1; // pixels in the composite; side in cells
    int Cover = 0;                              // index in the cover list
    bool Visible = true;
};
// Fills every cell of the grid with exactly one tile. No covers: no tiles.
std::vector<WallTile> LayOutTiles(const WallGrid &grid, int coverCount, int tileSize, int tileSpacing,
                                  QRandomGenerator &random);

// The colour pattern multiplied over the wall, drawn in strips of `band` rows (0: the
// strip height that keeps a strip near 65536 pixels).
QImage MakeTint(int w, int h, int band = 0);

// A cover resampled to the tile's size; greyscale always with allGrey, or by chance with
// randomGrey (24 chances in 50).
QImage CoverPictureFor(const QImage &cover, int side, bool allGrey, bool randomGrey, QRandomGenerator &random);

// One frame of a tile changing from `from` to `to` at progress v (0..100, more counts as 100):
// kind 0 fades through the wall's blue, 1 squeezes the old picture away and widens the new
// one, 2 squeezes away and fades in.
QImage TransitionFrame(int kind, const QImage &from, const QImage &to, double v);
constexpr QRgb kTransitionColour = 0xFF66A3E2; // RGB(102, 163, 226)
// The opacity (0..255) of the picture shown at progress v in the fades.
int FadeOpacity(double v);
// The left inset of the squeezed picture of width w at progress v.
int SqueezeInset(int w, double v);

// The pause before the next swap: round(0.5 I) up to, not including, round(1.5 I).
int NextSwapPause(int swapInterval, QRandomGenerator &random);

// The tiles over a black ground with the pattern multiplied over them.
QImage ComposeWall(const WallGrid &grid, const std::vector<WallTile> &tiles, const std::vector<QImage> &pictures,
                   const QImage &tint);
// Redraws one tile in the composite and multiplies the pattern under it again.
void ComposeTile(QImage &composite, const WallTile &tile, const QImage &picture, const QImage &tint);

// `count` covers picked at random (with repetition) from the png and jpg files under the
// cover cache; a file that does not load, or an empty cache, gives a 100×100 square of one
// random colour instead.
std::vector<QImage> PickWallCovers(const QString &cacheDir, int count, QRandomGenerator &random);
