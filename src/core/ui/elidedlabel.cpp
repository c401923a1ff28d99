#include "core/ui/elidedlabel.h"

#include <QPainter>
#include <QStyle>

QSize ElidedLabel::minimumSizeHint() const {
    // The height of one line, as the label asks for it; a few pixels of width, so "…" fits.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 2 * margin(), QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width() - 2 * margin(),
                                    Qt::TextSingleLine);
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    const QString shown = ShownText();
    // The whole text where the label cuts it; a tooltip set by others stays.
    if (shown != text()) {
        if (OwnToolTip || toolTip().isEmpty()) {
            OwnToolTip = true;
            setToolTip(text());
        }
    } else if (OwnToolTip) {
        OwnToolTip = false;
        setToolTip(QString());
    }
    QPainter painter(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shown, foregroundRole());
}
