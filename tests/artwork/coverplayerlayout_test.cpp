// The media-mode window's geometry on a full-HD screen, halves rounded to even.
#include "artwork/coverplayerlayout.h"

#include <gtest/gtest.h>

namespace coverplayerlayout_test {

// Exact halves go to the even neighbour: 385.5 goes up to 386, but 384.5 goes down to 384.
// Ordinary rounding away from zero would give 385, 21 for 20.5 and -1 for -0.5.
TEST(CoverPlayerLayout, RoundsHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(385.5), 386);
    EXPECT_EQ(RoundHalfEven(384.5), 384);
    EXPECT_EQ(RoundHalfEven(127.5), 128);
    EXPECT_EQ(RoundHalfEven(20.5), 20);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(408.51), 409);
}

TEST(CoverPlayerLayout, ShownWindowOnFullHd) {
    const CoverPlayerGeometry g = ShowGeometry(1920, 1080);
    EXPECT_EQ(g.BottomStripHeight, 309);
    EXPECT_EQ(g.Cover, QRect(400, 270, 686, 686));
    EXPECT_EQ(g.LampSide, 39);
    // The 771 is also the height left above the bottom strip: 1080 - 309.
    EXPECT_EQ(g.RightLampBottom, QPoint(1728, 771));
    EXPECT_EQ(g.AlbumLineTop, 756);
    // The artist stands 8 pixels right of the cover: 400 + 686 + 8 = 1094.
    EXPECT_EQ(g.ArtistTopLeft, QPoint(400 + 686 + 8, 310));
    EXPECT_EQ(g.ProgressLeft, 640);
    EXPECT_EQ(g.ProgressWidth, 640);
    EXPECT_EQ(g.TimeTop, 1050);
}

TEST(CoverPlayerLayout, NowPlayingFromTheMenuOnFullHd) {
    const CoverPlayerGeometry g = Layout1Geometry(1920, 1080);
    EXPECT_EQ(g.Cover, QRect(409, 270, 640, 640));
    EXPECT_EQ(g.CaptionFontSize, 19);
    EXPECT_EQ(g.ArtistTopLeft, QPoint(409 + 640 + 8, 310));
}

TEST(CoverPlayerLayout, CoverPlayOnFullHd) {
    const CoverPlayerGeometry g = Layout2Geometry(1920, 1080);
    // The cover is centred to within a pixel: 574 to its left and 1920 - 574 - 771 = 575 to its
    // right.
    EXPECT_EQ(g.Cover, QRect(574, 98, 771, 771));
    EXPECT_EQ(g.CaptionFontSize, 18);
    EXPECT_EQ(g.ArtistTopLeft.y(), 960);
    EXPECT_EQ(g.TitleTop, 978);
}

TEST(CoverPlayerLayout, CoverPlayerOnFullHd) {
    const CoverPlayerGeometry g = Layout3Geometry(1920, 1080);
    EXPECT_EQ(g.Cover, QRect(115, 733, 257, 257));
    EXPECT_EQ(g.CaptionFontSize, 32);
    // The gap is 10 here, not 8, and the text starts 10 below the cover's top: 733 + 10 = 743.
    EXPECT_EQ(g.ArtistTopLeft, QPoint(115 + 257 + 10, 743));
}

} // namespace coverplayerlayout_test
