/*
 * Makes the button pictures from outline to pixels. WCButtonIcon gives a path in a unit square,
 * which is scaled inside a margin and filled on a transparent picture; that picture over its own
 * blurred copy makes the glow. RenderWCButton does this over a piece of wall and picks colour and
 * glow by state, while WCButtonHoverGlyph gives the hovered look on a transparent ground. Both
 * treat an empty path as nothing to fill.
 */
#include "artwork/wcbuttonpicture.h"

#include <QPainter>
#include <algorithm>
#include <vector>

// These sides feed IconScale alone. The two drawing functions scale by the margin, because the
// paths already lie in a unit box.
double WCButtonDesignBox(int kind) {
    static const double boxes[kWCButtonKinds] = {40, 314, 314, 314, 124.7, 314, 140, 282.6};
    return kind >= 0 && kind < kWCButtonKinds ? boxes[kind] : 0;
}

namespace {
// The band is a tenth of the box thick. Inside the hole the winding count is 0, so a symbol added
// there is filled whichever way its points run.
void AddRing(QPainterPath &path) {
    path.addEllipse(QPointF(0.5, 0.5), 0.5, 0.5);
    // The inner circle drawn the other way round: with the non-zero rule it cuts the hole.
    QPainterPath inner;
    inner.addEllipse(QPointF(0.5, 0.5), 0.4, 0.4);
    path.addPath(inner.toReversed());
}

void AddPolygon(QPainterPath &path, std::initializer_list<QPointF> points) {
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
}

void AddBar(QPainterPath &path, double left, double top, double width, double bottom) {
    // bottom is an edge, not a height. A corner radius of half the width makes the ends half
    // circles.
    path.addRoundedRect(QRectF(left, top, width, bottom - top), width / 2, width / 2);
}

void AddArrowPath(QPainterPath &path, double y1, double y2, bool upper) {
    // A band from the left edge, bending across to the other height, ending in a head.
    const double t = 0.07;
    QPainterPath band;
    band.moveTo(0, y1 - t);
    // The control points keep the height of their own ends, so the band leaves and arrives level.
    band.cubicTo(0.45, y1 - t, 0.45, y2 - t, 0.80, y2 - t);
    band.lineTo(0.80, y2 + t);
    band.cubicTo(0.45, y2 + t, 0.45, y1 + t, 0, y1 + t);
    band.closeSubpath();
    path.addPath(band);
    const double h = upper ? 0.11 : 0.11;
    // The head starts at 0.78, under the band's end at 0.80, so no seam shows. Both outlines run
    // clockwise on the screen, which adds their winding counts to 2; opposite directions would
    // cancel to 0 and cut a hole in the overlap.
    AddPolygon(path, {QPointF(0.78, y2 - h * 1.6), QPointF(1.0, y2), QPointF(0.78, y2 + h * 1.6)});
}
} // namespace

QPainterPath WCButtonIcon(int kind) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    switch (kind) {
    case 0:
        AddRing(path);
        AddPolygon(path, {QPointF(0.38, 0.31), QPointF(0.70, 0.50), QPointF(0.38, 0.69)});
        break;
    case 1:
        AddRing(path);
        AddBar(path, 0.35, 0.35, 0.10, 0.65);
        AddBar(path, 0.55, 0.35, 0.10, 0.65);
        break;
    case 2:
        AddRing(path);
        AddPolygon(path, {QPointF(0.33, 0.36), QPointF(0.53, 0.50), QPointF(0.33, 0.64)});
        AddPolygon(path, {QPointF(0.53, 0.36), QPointF(0.73, 0.50), QPointF(0.53, 0.64)});
        break;
    case 3:
        AddRing(path);
        AddPolygon(path, {QPointF(0.67, 0.36), QPointF(0.47, 0.50), QPointF(0.67, 0.64)});
        AddPolygon(path, {QPointF(0.47, 0.36), QPointF(0.27, 0.50), QPointF(0.47, 0.64)});
        break;
    case 4:
        AddArrowPath(path, 0.25, 0.75, false);
        AddArrowPath(path, 0.75, 0.25, true);
        break;
    case 5:
        AddRing(path);
        AddPolygon(path, {QPointF(0.29, 0.50), QPointF(0.49, 0.30), QPointF(0.49, 0.43), QPointF(0.72, 0.43),
                          QPointF(0.72, 0.57), QPointF(0.49, 0.57), QPointF(0.49, 0.70)});
        break;
    case 6: {
        // Two arcs of an ellipse with a head at the top pointing right and at the bottom left.
        QPainterPath outer, inner;
        outer.addRoundedRect(QRectF(0, 0.2, 1, 0.6), 0.4, 0.3);
        inner.addRoundedRect(QRectF(0.1, 0.3, 0.8, 0.4), 0.3, 0.2);
        QPainterPath ring = outer.subtracted(inner);
        QPainterPath gaps;
        // The cuts open both long sides between 0.40 and 0.60, leaving two arcs. The heads go into
        // these openings, centred on the sides' middle lines at 0.25 and 0.75.
        gaps.addRect(QRectF(0.40, 0.1, 0.20, 0.3));
        gaps.addRect(QRectF(0.40, 0.6, 0.20, 0.3));
        path.addPath(ring.subtracted(gaps));
        AddPolygon(path, {QPointF(0.40, 0.11), QPointF(0.63, 0.25), QPointF(0.40, 0.39)});
        AddPolygon(path, {QPointF(0.60, 0.61), QPointF(0.37, 0.75), QPointF(0.60, 0.89)});
        break;
    }
    case 7:
        AddBar(path, 0.0, 0.64, 0.17, 0.86);
        AddBar(path, 0.28, 0.47, 0.16, 0.86);
        AddBar(path, 0.56, 0.31, 0.16, 0.86);
        AddBar(path, 0.83, 0.14, 0.17, 0.86);
        break;
    default:
        break;
    }
    return path;
}

WCButtonScale WCButtonScaleFor(int kind, int width) {
    WCButtonScale scale;
    // An eighth of the width on each side: a width of 64 gives a margin of 8 and an icon of 48, so
    // kind 0 with its box of 40 gets an IconScale of 1.2.
    scale.Margin = width * 0.125;
    const double box = WCButtonDesignBox(kind);
    scale.IconScale = box > 0 ? (width - 2 * scale.Margin) / box : 0;
    return scale;
}

QImage BlurImage(const QImage &image, int radius) {
    // Premultiplied values are averaged, so a transparent pixel lowers alpha and colour together
    // and does not darken the glow's edge.
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (radius <= 0)
        return source;
    const int w = source.width(), h = source.height();
    QImage pass = source;
    // Two passes of a running box: across, then down.
    for (int direction = 0; direction < 2; ++direction) {
        QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
        const int lines = direction == 0 ? h : w, length = direction == 0 ? w : h;
        for (int line = 0; line < lines; ++line)
            for (int i = 0; i < length; ++i) {
                int sum[4] = {0, 0, 0, 0}, count = 0;
                // At the edges the box shrinks and count with it: for length 10 and radius 3, i =
                // 0 averages 4 pixels and i = 5 averages 7. The sum is built anew for each pixel,
                // so the cost grows with the radius.
                for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k) {
                    const QRgb p = direction == 0 ? pass.pixel(k, line) : pass.pixel(line, k);
                    sum[0] += qAlpha(p), sum[1] += qRed(p), sum[2] += qGreen(p), sum[3] += qBlue(p);
                    ++count;
                }
                const QRgb value = qRgba(sum[1] / count, sum[2] / count, sum[3] / count, sum[0] / count);
                if (direction == 0)
                    out.setPixel(i, line, value);
                else
                    out.setPixel(line, i, value);
            }
        // The pass down must read the result of the pass across; together they give the mean over
        // a square.
        pass = out;
    }
    return pass;
}

QImage RenderWCButton(int kind, QSize size, WCButtonState state, bool enabled, const QImage &background) {
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    if (background.isNull()) {
        frame.fill(Qt::white);
    } else {
        // The background is drawn unscaled from the top left corner; white remains where it is too
        // small or translucent.
        frame.fill(Qt::white);
        QPainter copy(&frame);
        copy.drawImage(0, 0, background);
    }
    QImage icon(size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    const QPainterPath path = WCButtonIcon(kind);
    if (!path.isEmpty()) {
        const WCButtonScale scale = WCButtonScaleFor(kind, size.width());
        const double inner = size.width() - 2 * scale.Margin;
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(scale.Margin, scale.Margin);
        // Both directions use the width, so the icon keeps its shape and the height plays no part.
        painter.scale(inner, inner);
        painter.setClipRect(QRectF(0, 0, 1, 1));
        // Disabled wins over the pointer state. Hovered and Pressed share a colour and differ in
        // the glow's radius below.
        const QColor fill = !enabled                              ? QColor("#5E5E5E")
                            : state == WCButtonState::Normal ? QColor("#EDEDED")
                                                                  : QColor("#FF00FF");
        painter.fillPath(path, fill);
    }
    QPainter onto(&frame);
    // The glow goes under the sharp icon. It reaches 3 or 5 pixels beyond it; a width of 40 has a
    // margin of 5, which just holds the pressed glow.
    if (enabled && state != WCButtonState::Normal && !path.isEmpty())
        onto.drawImage(0, 0, BlurImage(icon, state == WCButtonState::Pressed ? 5 : 3));
    onto.drawImage(0, 0, icon);
    onto.end();
    return frame;
}

QImage WCButtonHoverGlyph(int kind, int side, bool mirrored) {
    // At least one pixel, since a picture of size zero is null and cannot be painted on.
    const QSize size(std::max(1, side), std::max(1, side));
    QImage icon(size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    const QPainterPath path = WCButtonIcon(kind);
    if (!path.isEmpty()) {
        const WCButtonScale scale = WCButtonScaleFor(kind, size.width());
        const double inner = size.width() - 2 * scale.Margin;
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(scale.Margin, scale.Margin);
        painter.scale(inner, inner);
        painter.setClipRect(QRectF(0, 0, 1, 1));
        painter.fillPath(path, QColor("#FF00FF"));
    }
    QImage glyph(size, QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter onto(&glyph);
    onto.drawImage(0, 0, BlurImage(icon, 3));
    onto.drawImage(0, 0, icon);
    onto.end();
    // Mirrored left to right as the last step, so the glow turns with the icon.
    return mirrored ? glyph.mirrored(true, false) : glyph;
}
