/*
 * Draws the meter pictures into QImages and shows them in a fixed-size widget. The drawing
 * functions take levels, lines and bars from the Vu formulas and turn them into pixels; the needle
 * goes over a cached skin face. VuPanel is handed a finished picture through ShowPicture, which
 * compares it with the one it holds and asks Qt to repaint only the rectangle that differs;
 * paintEvent then copies the held picture out. The pictures come in two sizes, so LayOut has to
 * set the panel to the one its mode uses.
 */
#include "playback/ui/vupanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
QColor ColourOf(const Vu::Rgb &rgb) {
    return QColor(rgb.R, rgb.G, rgb.B);
}

// A two-pixel-wide upright stroke over the rows y1..y2 (either order), as the pen of
// width 2 draws it.
void Stroke(QPainter &painter, int x, int y1, int y2, const QColor &colour) {
    // A QRect made from two points includes both corners, so x to x + 1 is two columns, and equal
    // rows still give a stroke one row high.
    painter.fillRect(QRect(QPoint(x, std::min(y1, y2)), QPoint(x + 1, std::max(y1, y2))), colour);
}

void Line(QImage &picture, const Vu::NeedleLine &line, const Vu::Rgb &pen) {
    QPainter painter(&picture);
    painter.setPen(QPen(ColourOf(pen), 2));
    painter.drawLine(line.X1, line.Y1, line.X2, line.Y2);
}
} // namespace

QRect LedRect(int channel, int led) {
    // LEDs are 11 pixels wide with a gap of 2, hence the step of 13: LED 12 starts at 3 + 11 * 13
    // = 146 and ends at 156, inside the panel's 162.
    return QRect(3 + (led - 1) * 13, channel == 0 ? 3 : 23, 11, 16);
}

void DrawLedBars(QImage &picture, uint32_t left, uint32_t right) {
    if (picture.size() != QSize(Vu::kLedPanelWidth, Vu::kLedPanelHeight))
        picture = QImage(Vu::kLedPanelWidth, Vu::kLedPanelHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // One mask serves both channels; the bit tested below must match LitLeds, so the right
    // channel's LED 1 is bit 1 * 12 + 1 - 1 = 12.
    const uint32_t lit = Vu::LitLeds(left, right);
    for (int channel = 0; channel < 2; ++channel)
        for (int led = 1; led <= Vu::kLeds; ++led)
            painter.fillRect(LedRect(channel, led),
                             ColourOf(Vu::LedColour(led, lit & (1u << (channel * Vu::kLeds + led - 1)))));
}

namespace {
// The skins: a dial face with its scale, dark blue, light or olive.
QImage DrawSkinFace(int skin) {
    QImage picture(Vu::kPicturePanelWidth, Vu::kPicturePanelHeight, QImage::Format_RGB32);
    static const QColor faces[3] = {QColor(24, 32, 48), QColor(236, 232, 214), QColor(40, 40, 24)};
    static const QColor scales[3] = {QColor(166, 202, 240), QColor(60, 60, 60), QColor(200, 200, 120)};
    const int index = std::clamp(skin, 1, 3) - 1;
    picture.fill(faces[index]);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(scales[index], 2));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: the
    // scale runs from 40 to 140 degrees, and the red arc covers its right end, 40 to 65.
    painter.drawArc(QRect(14, 12, 160, 150), 40 * 16, 100 * 16);
    painter.setPen(QPen(QColor(200, 40, 40), 3));
    painter.drawArc(QRect(14, 12, 160, 150), 40 * 16, 25 * 16);
    return picture;
}

// Each face is drawn once: the needle is redrawn over a copy of it every meter tick.
QImage SkinFace(int skin) {
    static std::array<QImage, 3> faces;
    QImage &face = faces[size_t(std::clamp(skin, 1, 3) - 1)];
    if (face.isNull())
        face = DrawSkinFace(skin);
    return face;
}
} // namespace

QImage NeedleSkin(int skin) {
    // The copy shares its pixels with the cached face until Line paints on it; only then does
    // QImage give it pixels of its own, so the needle never marks the cache.
    QImage picture = SkinFace(skin);
    Line(picture, Vu::kRestingNeedle, Vu::kRestingNeedlePen);
    return picture;
}

void DrawNeedle(QImage &picture, int skin, int n) {
    picture = SkinFace(skin);
    Line(picture, Vu::NeedleAt(n), Vu::NeedlePen(skin));
}

void DrawSpectrum(QImage &picture, const std::array<float, 128> &fft, uint8_t position, bool showPeaks) {
    if (picture.size() != QSize(Vu::kPicturePanelWidth, Vu::kPicturePanelHeight))
        picture = QImage(Vu::kPicturePanelWidth, Vu::kPicturePanelHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
    const int height = picture.height();
    QPainter painter(&picture); // one painter for all bars: the picture is drawn 25 times a second
    for (int i = 0; i < Vu::kSpectrumBars; ++i) {
        const Vu::SpectrumBar bar = Vu::SpectrumBarAt(i, fft[size_t(i)], position, height);
        // Bar 90 takes columns 182 and 183, the last two of the 184; bar 91 would start at 184.
        if (bar.X >= picture.width())
            break; // the bars right of the picture are not seen
        Stroke(painter, bar.X, bar.BrightY1, bar.BrightY2, QColor(0, 255, 0));
        Stroke(painter, bar.X, bar.DarkY1, bar.DarkY2, QColor(0, 128, 0));
        if (showPeaks)
            painter.fillRect(QRect(bar.X, bar.Peak, 2, 1), QColor(255, 0, 0)); // clipped to the picture
    }
}

QRect ChangedRect(const QImage &shown, const QImage &next) {
    if (shown.size() != next.size() || shown.format() != next.format() || next.depth() != 32)
        return next.rect();
    // The bounds start inside out, so the first differing row sets all four. Later rows are
    // searched only outside the columns already found: after a row differing in 5..9, one
    // differing in 7..12 leaves left at 5 and moves right to 12.
    int top = -1, bottom = -1, left = next.width(), right = -1;
    const size_t rowBytes = size_t(next.width()) * 4;
    for (int y = 0; y < next.height(); ++y) {
        const auto *a = reinterpret_cast<const uint32_t *>(shown.constScanLine(y));
        const auto *b = reinterpret_cast<const uint32_t *>(next.constScanLine(y));
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        for (int x = 0; x < left; ++x)
            if (a[x] != b[x]) {
                left = x;
                break;
            }
        for (int x = next.width() - 1; x > right; --x)
            if (a[x] != b[x]) {
                right = x;
                break;
            }
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

VuPanel::VuPanel(QWidget *parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    // The panel covers all of itself: what lies under it need not be painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    LayOut(Vu::kLedBars);
}

void VuPanel::LayOut(uint8_t mode) {
    if (mode == Vu::kNeedle || mode == Vu::kSpectrum)
        setFixedSize(Vu::kPicturePanelWidth, Vu::kPicturePanelHeight);
    else
        setFixedSize(Vu::kLedPanelWidth, Vu::kLedPanelHeight);
    update();
}

void VuPanel::ShowPicture(QImage next) {
    // The comparison must come before the move, which empties next. Its rectangle serves as widget
    // coordinates because paintEvent draws the picture at 0, 0.
    const QRect changed = ChangedRect(Picture, next);
    Picture = std::move(next);
    if (!changed.isEmpty())
        update(changed);
}

void VuPanel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // WA_OpaquePaintEvent promises Qt that every pixel gets painted, so the black fill must stay
    // for when there is no picture or it is smaller than the panel.
    painter.fillRect(rect(), Qt::black);
    if (!Picture.isNull())
        painter.drawImage(0, 0, Picture);
}

void VuPanel::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton)
        emit Clicked();
    QFrame::mouseReleaseEvent(event);
}

#include "moc_vupanel.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
