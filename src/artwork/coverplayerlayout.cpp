/*
 * Turns a screen size into pixel positions for the cover window, one function per arrangement.
 * Each works out the cover square first, then hangs the captions off its edges, so a moved cover
 * needs its captions worked out again. Fields an arrangement doesn't set keep their default of 0.
 */
#include "artwork/coverplayerlayout.h"

#include <cmath>

namespace {
void PlaceLamps(CoverPlayerGeometry &g, int w, int h) {
    g.LampSide = RoundHalfEven(h / 28.0);
    g.RightLampBottom = {w - RoundHalfEven(w / 10.0), RoundHalfEven(h / 1.4)};
}

void PlaceBar(CoverPlayerGeometry &g, int w, int h) {
    g.ProgressLeft = RoundHalfEven(w / 3.0);
    // Reuses the rounded third, so left edge and width agree to the pixel.
    g.ProgressWidth = g.ProgressLeft; // the middle third
    g.TimeTop = h - 30;
}
} // namespace

CoverPlayerGeometry ShowGeometry(int w, int h) {
    CoverPlayerGeometry g;
    g.BottomStripHeight = RoundHalfEven(h / 3.5);
    const int side = RoundHalfEven(w / 2.8);
    g.Cover = QRect(RoundHalfEven(w / 4.8), RoundHalfEven(h * 0.25), side, side);
    g.AlbumLineTop = RoundHalfEven(2.1 * (h / 3.0));
    PlaceLamps(g, w, h);
    g.CaptionFontSize = RoundHalfEven(h / 56.0);
    // Left plus width is the first pixel past the cover; QRect::right() would be one less.
    g.ArtistTopLeft = {g.Cover.left() + g.Cover.width() + 8, g.Cover.top() + 40};
    g.TitleTop = g.ArtistTopLeft.y() + 2 * g.CaptionFontSize + 16;
    PlaceBar(g, w, h);
    return g;
}

CoverPlayerGeometry Layout1Geometry(int w, int h) {
    CoverPlayerGeometry g = ShowGeometry(w, h);
    const int side = RoundHalfEven(w / 3.0);
    g.Cover = QRect(RoundHalfEven(w / 4.7), RoundHalfEven(h * 0.25), side, side);
    // The copied caption position still belongs to the other cover. At 1920 wide the cover is now
    // 409 + 640, which moves the captions from 1094 to 1057.
    g.ArtistTopLeft = {g.Cover.left() + g.Cover.width() + 8, g.Cover.top() + 40};
    g.TitleTop = g.ArtistTopLeft.y() + 2 * g.CaptionFontSize + 16;
    return g;
}

CoverPlayerGeometry Layout2Geometry(int w, int h) {
    CoverPlayerGeometry g;
    const int side = RoundHalfEven(h / 1.4);
    // Centres the square: at 1920 × 1080 the side is 771 and the left edge 960 − 386 = 574.
    g.Cover = QRect(RoundHalfEven(w * 0.5) - RoundHalfEven(side * 0.5), RoundHalfEven(h / 11.0), side, side);
    PlaceLamps(g, w, h);
    g.CaptionFontSize = RoundHalfEven(h / 60.0);
    g.ArtistTopLeft = {g.Cover.left() + 8, h - 120};
    g.TitleTop = g.ArtistTopLeft.y() + 18;
    PlaceBar(g, w, h);
    return g;
}

CoverPlayerGeometry Layout3Geometry(int w, int h) {
    CoverPlayerGeometry g;
    const int side = RoundHalfEven(h / 4.2);
    // Measured up from the bottom edge: at height 1080 the top is 1080 − 257 − 90 = 733.
    g.Cover = QRect(RoundHalfEven(0.06 * w), h - side - RoundHalfEven(h / 12.0), side, side);
    g.CaptionFontSize = RoundHalfEven(side * 0.125);
    g.ArtistTopLeft = {g.Cover.left() + side + 10, g.Cover.top() + 10};
    g.TitleTop = g.ArtistTopLeft.y() + 2 * g.CaptionFontSize;
    g.AlbumLineTop = g.TitleTop + RoundHalfEven(2.2 * g.CaptionFontSize);
    PlaceBar(g, w, h);
    return g;
}
