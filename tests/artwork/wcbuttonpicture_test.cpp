// The wall's player buttons rendered to pictures: ring and hole, the three fills, the glow
// and the background they sit on.
#include "artwork/wcbuttonpicture.h"

#include <QColor>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace wcbuttonpicture_test {

namespace {

QImage Grey(int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(40, 40, 40));
    return image;
}

QColor At(const QImage &image, double x, double y) { return image.pixelColor(int(x), int(y)); }

TEST(WCButtonPicture, PlayButtonOfFiftyFivePixelsScalesItsDesignBox) {
    const WCButtonScale scale = WCButtonScaleFor(0, 55);
    EXPECT_DOUBLE_EQ(scale.Margin, 6.875);
    EXPECT_DOUBLE_EQ(scale.IconScale, 41.25 / 40);
    EXPECT_DOUBLE_EQ(WCButtonScaleFor(1, 55).IconScale, 41.25 / 314);
}

TEST(WCButtonPicture, RingIsFilledAndItsInsideShowsTheBackground) {
    const int side = 200;
    const QImage picture = RenderWCButton(0, {side, side}, WCButtonState::Normal, true, Grey(side));
    // inner box 25 .. 175 (150 px): the ring lies between radius 60 and 75 around (100, 100)
    EXPECT_EQ(At(picture, 100, 100 - 67), QColor("#EDEDED"));
    // between the ring's inner edge (radius 60) and the triangle (left edge at x = 82)
    EXPECT_EQ(At(picture, 100 - 50, 100), QColor(40, 40, 40));
    EXPECT_EQ(At(picture, 100, 100), QColor("#EDEDED")); // inside the triangle
    EXPECT_EQ(At(picture, 5, 5), QColor(40, 40, 40));     // outside the button's circle
}

TEST(WCButtonPicture, HoverAndPressGlowMagentaAndPressSpreadsWider) {
    const int side = 200;
    const QImage hovered = RenderWCButton(0, {side, side}, WCButtonState::Hovered, true, Grey(side));
    const QImage pressed = RenderWCButton(0, {side, side}, WCButtonState::Pressed, true, Grey(side));
    EXPECT_EQ(At(hovered, 100, 33), QColor("#FF00FF"));
    EXPECT_EQ(At(pressed, 100, 33), QColor("#FF00FF"));
    // just outside the ring's outer edge (radius 75): glow over the grey
    const QColor nearHover = At(hovered, 100, 100 - 77), nearPress = At(pressed, 100, 100 - 79);
    EXPECT_GT(nearHover.red(), 40);
    EXPECT_GT(nearPress.red(), 40);
    const QColor farHover = At(hovered, 100, 100 - 79);
    EXPECT_GT(nearPress.red(), farHover.red());
}

TEST(WCButtonPicture, DisabledIsDarkGreyWithoutGlow) {
    const int side = 200;
    const QImage picture = RenderWCButton(0, {side, side}, WCButtonState::Pressed, false, Grey(side));
    EXPECT_EQ(At(picture, 100, 33), QColor("#5E5E5E"));
    EXPECT_EQ(At(picture, 100, 100 - 78), QColor(40, 40, 40));
}

TEST(WCButtonPicture, UnknownKindShowsOnlyTheBackgroundAndNoWallMeansWhite) {
    const QImage unknown = RenderWCButton(8, {60, 60}, WCButtonState::Hovered, true, Grey(60));
    EXPECT_EQ(unknown, Grey(60));
    const QImage first = RenderWCButton(0, {60, 60}, WCButtonState::Normal, true, QImage());
    EXPECT_EQ(At(first, 2, 2), QColor(Qt::white));
}

TEST(WCButtonPicture, EveryKindDrawsSomethingInsideItsBox) {
    for (int kind = 0; kind < kWCButtonKinds; ++kind) {
        const QPainterPath path = WCButtonIcon(kind);
        EXPECT_FALSE(path.isEmpty()) << kind;
        const QRectF box = path.boundingRect();
        EXPECT_GE(box.left(), -0.001) << kind;
        EXPECT_LE(box.right(), 1.001) << kind;
        EXPECT_GE(box.top(), -0.001) << kind;
        EXPECT_LE(box.bottom(), 1.001) << kind;
    }
    EXPECT_TRUE(WCButtonIcon(8).isEmpty());
}

} // namespace

} // namespace wcbuttonpicture_test
