// The main window's background picture: behind the frame's controls, drawn from the top
// left at its own size; FormResize stretches it over a window wider than the picture.
#include "app/form1.h"
#include "core/framelayout.h"
#include "core/ui/named.h"

#include <QLinearGradient>
#include <QPainter>

namespace {
// A soft light gradient: light enough for the dark captions drawn over it.
QPixmap BackgroundPicture() {
    QPixmap picture(kBackgroundPictureWidth, kBackgroundPictureHeight);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, kBackgroundPictureWidth, kBackgroundPictureHeight);
    gradient.setColorAt(0.0, QColor(0xDD, 0xE4, 0xEE));
    gradient.setColorAt(0.55, QColor(0xF3, 0xF5, 0xF8));
    gradient.setColorAt(1.0, QColor(0xCF, 0xD8, 0xE5));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}
} // namespace

void TForm1::BuildBackground(QWidget *central) {
    Image9 = Named("Image9", new QLabel(central));
    Image9->setObjectName("Image9");
    Image9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image9->setPixmap(BackgroundPicture());
    Image9->setAttribute(Qt::WA_TransparentForMouseEvents);
    Image9->lower(); // under every control the layout places later
}
