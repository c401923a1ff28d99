// wcbuttonpicture.h — the round player buttons on the cover wall as pictures: eight vector
// icons in a ring, filled light grey, magenta with a soft glow under the pointer, dark grey
// when disabled, over the part of the wall that lies under the button.
#pragma once
#include <QImage>
#include <QPainterPath>

enum class WCButtonState { Normal, Hovered, Pressed };

constexpr int kWCButtonKinds = 8; // 0 play, 1 pause, 2 next, 3 previous, 4 shuffle, 5 back, 6 repeat, 7 level
// The side of the square an icon was designed in (its units); 0 for an unknown kind.
double WCButtonDesignBox(int kind);
// The icon in a 1 × 1 box, one path of closed sub-paths for the non-zero rule (a ring's inner
// circle runs the other way, so it stays a hole). Empty for an unknown kind.
QPainterPath WCButtonIcon(int kind);

struct WCButtonScale {
    double Margin = 0, IconScale = 0; // pixels; design units to pixels
};
WCButtonScale WCButtonScaleFor(int kind, int width);

// A box blur of the picture's alpha and colours, `radius` pixels each way.
QImage BlurImage(const QImage &image, int radius);

// The button's picture at `size`. `background` is the button's part of the wall (null: white).
QImage RenderWCButton(int kind, QSize size, WCButtonState state, bool enabled, const QImage &background);

// The icon alone on a transparent square of `side` pixels, hovered: magenta over its glow.
// Mirrored, it points the other way. The media-mode window's edges show these under the
// pointer.
QImage WCButtonHoverGlyph(int kind, int side, bool mirrored);
