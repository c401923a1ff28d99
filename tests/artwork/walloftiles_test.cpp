// The cover wall's grid, its seeded layout, the tint pattern and the swap frames.
#include "artwork/walloftiles.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

namespace walloftiles_test {

namespace {

// Checks the cover wall stage by stage: sizing the grid, laying square tiles over it, timing the
// swaps, drawing their frames, tinting and composing the wall, and picking covers. WallGridFor
// feeds LayOutTiles, and CellOwners turns the tiles back into cells so that gaps and overlaps
// show. The random steps take a generator with a fixed seed, so a run repeats exactly. Solid
// supplies one-colour pictures whose blended pixels can be worked out by hand.
TEST(WallOfTiles, GridOnFullHdWithOversize) {
    const WallGrid grid = WallGridFor(1920, 1080, 82, 0, true);
    EXPECT_EQ(grid.Rows, 17);
    EXPECT_EQ(grid.Columns, 29);
    EXPECT_EQ(grid.Total, 493);
    // The grid is centred on the panel: 29 columns of 82 make 2378, 458 more than 1920, and half
    // of that hangs over on the left. Downwards, 17 * 82 - 1080 = 314 gives -157.
    EXPECT_EQ(grid.OffsetX, -229);
    EXPECT_EQ(grid.OffsetY, -157);
    const WallGrid plain = WallGridFor(1920, 1080, 82, 0, false);
    EXPECT_EQ(plain.Rows, 14);
    EXPECT_EQ(plain.Columns, 24);
}

// Which tile covers each in-grid cell.
std::vector<int> CellOwners(const WallGrid &grid, const std::vector<WallTile> &tiles) {
    std::vector<int> owners(size_t(grid.Total), -1);
    for (size_t t = 0; t < tiles.size(); ++t) {
        // Left and Top count from the grid's own corner, without OffsetX and OffsetY, so dividing
        // by the pitch gives the cell.
        const int column = tiles[t].Left / grid.Pitch, row = tiles[t].Top / grid.Pitch;
        for (int i = 0; i < tiles[t].Size; ++i)
            for (int j = 0; j < tiles[t].Size; ++j)
                if (column + i < grid.Columns && row + j < grid.Rows) {
                    // Cells are numbered down each column: with 17 rows, column 2, row 3 is 2 * 17
                    // + 3 = 37.
                    int &owner = owners[size_t((column + i) * grid.Rows + row + j)];
                    EXPECT_EQ(owner, -1) << "cell covered twice";
                    owner = int(t);
                }
    }
    return owners;
}

TEST(WallOfTiles, SeededLayoutCoversEveryCellOnceWithSquareTilesOnThePitch) {
    const WallGrid grid = WallGridFor(1920, 1080, 82, 0, true);
    for (const quint32 seed : {1u, 7u, 12345u}) {
        QRandomGenerator random(seed);
        const std::vector<WallTile> tiles = LayOutTiles(grid, 101, 82, 0, random);
        const std::vector<int> owners = CellOwners(grid, tiles);
        // No -1 left means no gap; the check inside CellOwners rules out overlaps.
        EXPECT_EQ(std::count(owners.begin(), owners.end(), -1), 0);
        std::set<int> sizes;
        for (const WallTile &tile : tiles) {
            EXPECT_EQ(tile.Left % grid.Pitch, 0);
            EXPECT_EQ(tile.Top % grid.Pitch, 0);
            EXPECT_EQ(tile.Width, tile.Size * 82);
            EXPECT_GE(tile.Cover, 0);
            EXPECT_LT(tile.Cover, 101);
            sizes.insert(tile.Size);
        }
        // The sets are compared whole, so each seed must produce all three sizes and never a 2.
        EXPECT_EQ(sizes, (std::set<int>{1, 3, 4}));
        // A twentieth of the cells, rounded up, plus one: (493 + 19) / 20 = 25, so at most 26
        // tiles of size 4.
        EXPECT_LE(std::count_if(tiles.begin(), tiles.end(), [](const WallTile &t) { return t.Size == 4; }),
                  (grid.Total + 19) / 20 + 1);
    }
}

TEST(WallOfTiles, OneCoverFillsEveryTileAndNoCoverLaysNothing) {
    const WallGrid grid = WallGridFor(800, 600, 82, 0, true);
    QRandomGenerator random(3);
    for (const WallTile &tile : LayOutTiles(grid, 1, 82, 0, random))
        EXPECT_EQ(tile.Cover, 0);
    EXPECT_TRUE(LayOutTiles(grid, 0, 82, 0, random).empty());
}

TEST(WallOfTiles, SwapPauseLiesBetweenHalfAndOneAndAHalfIntervals) {
    QRandomGenerator random(9);
    int low = 100000, high = 0;
    for (int i = 0; i < 5000; ++i) {
        const int pause = NextSwapPause(1500, random);
        low = std::min(low, pause), high = std::max(high, pause);
    }
    EXPECT_GE(low, 750);
    EXPECT_LE(high, 2249);
    // A constant pause would pass the two bounds above; these demand that the draws come near both
    // ends.
    EXPECT_LT(low, 800);
    EXPECT_GT(high, 2200);
}

QImage Solid(QColor colour, int side = 82) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

TEST(WallOfTiles, FadeOpacityAndSqueezeInsetRoundHalvesToEven) {
    EXPECT_EQ(FadeOpacity(25), 127); // 255 - 128 (127.5 -> 128)
    EXPECT_EQ(FadeOpacity(0), 255);
    EXPECT_EQ(FadeOpacity(50), 0);
    EXPECT_EQ(FadeOpacity(100), 255);
    EXPECT_EQ(FadeOpacity(150), 255);
    // Here the half goes down, while 127.5 above goes up to 128: rounding halves up would make
    // this inset 21.
    EXPECT_EQ(SqueezeInset(82, 25), 20); // 20.5 -> 20
    EXPECT_EQ(SqueezeInset(82, 75), 20);
}

// QImage equality covers size and format as well as pixels, so the last frame must have the
// premultiplied format that Solid uses.
TEST(WallOfTiles, FadeEndsOnExactlyTheNewCover) {
    const QImage from = Solid(Qt::red), to = Solid(QColor(10, 200, 30));
    for (const int kind : {0, 1, 2})
        for (const double v : {100.0, 150.0})
            EXPECT_EQ(TransitionFrame(kind, from, to, v), to) << kind << " " << v;
    // At 25 the old cover has opacity 127 over the plain colour, so red comes to (32385 + 13056) /
    // 255 = 178.
    const QImage quarter = TransitionFrame(0, from, to, 25);
    const QColor mid = quarter.pixelColor(41, 41);
    // red at 127/255 over RGB(102, 163, 226)
    EXPECT_NEAR(mid.red(), (255 * 127 + 102 * 128) / 255, 2);
    EXPECT_NEAR(mid.blue(), (226 * 128) / 255, 2);
}

TEST(WallOfTiles, SqueezeDrawsTheNarrowedPictureInTheMiddle) {
    const QImage from = Solid(Qt::red), to = Solid(Qt::green);
    for (const double v : {25.0, 75.0}) {
        const QImage frame = TransitionFrame(1, from, to, v);
        // An inset of 20 on both sides leaves 82 - 2 * 20 = 42 columns, 20 to 61; 19 and 62 are
        // the first outside the picture.
        EXPECT_EQ(frame.pixel(19, 41), kTransitionColour) << v;
        EXPECT_EQ(frame.pixel(62, 41), kTransitionColour) << v;
        EXPECT_NE(frame.pixel(20, 41), kTransitionColour) << v; // drawn from x = 20, 42 wide
        EXPECT_NE(frame.pixel(61, 41), kTransitionColour) << v;
    }
}

TEST(WallOfTiles, TintInStripsEqualsTintInOnePass) {
    // 170 rows in strips of 8 end in a strip of only 2, so the short last strip is tested too.
    const QImage strips = MakeTint(300, 170, 8);
    const QImage whole = MakeTint(300, 170, 170);
    EXPECT_EQ(strips, whole);
    EXPECT_EQ(MakeTint(300, 170), whole);
}

TEST(WallOfTiles, ComposedWallShowsTintedTilesAndATileRedrawAlone) {
    const WallGrid grid = WallGridFor(164, 82, 82, 0, false); // two cells
    std::vector<WallTile> tiles{{0, 0, 82, 1, 0, true}, {82, 0, 82, 1, 0, true}};
    const QImage tint = MakeTint(164, 82);
    const std::vector<QImage> pictures{Solid(Qt::white), Solid(Qt::white)};
    QImage wall = ComposeWall(grid, tiles, pictures, tint);
    EXPECT_EQ(wall.pixel(10, 10), tint.pixel(10, 10) | 0xFF000000); // white times the pattern
    ComposeTile(wall, tiles[1], Solid(Qt::black), tint);
    // Black stays black under any tint, and x = 100 lies in the second tile, 82 to 163.
    EXPECT_EQ(qRed(wall.pixel(100, 10)), 0);
    EXPECT_EQ(wall.pixel(10, 10), tint.pixel(10, 10) | 0xFF000000);
}

} // namespace

TEST(WallOfTiles, CoversComeFromTheCacheOrAreColouredSquares) {
    QRandomGenerator random(5);
    const std::vector<QImage> none = PickWallCovers(QString(), 101, random);
    ASSERT_EQ(none.size(), 101u);
    for (const QImage &cover : none) {
        EXPECT_EQ(cover.size(), QSize(100, 100));
        const QColor c = cover.pixelColor(50, 50);
        EXPECT_EQ(c.alpha(), 255);
        EXPECT_LE(std::max({c.red(), c.green(), c.blue()}), 254);
    }
    QTemporaryDir cache;
    ASSERT_TRUE(cache.isValid());
    QDir().mkpath(cache.path() + "/sub");
    QImage green(8, 8, QImage::Format_RGB32);
    green.fill(Qt::green);
    ASSERT_TRUE(green.save(cache.path() + "/sub/a.png", "PNG"));
    // Pure green has a channel of 255, which the coloured squares, held to 254 above, do not
    // reach, so a match comes from the file.
    for (const QImage &cover : PickWallCovers(cache.path(), 10, random))
        EXPECT_EQ(cover.pixelColor(4, 4), QColor(Qt::green));
}

} // namespace walloftiles_test
