#include "core/ui/formsplash.h"

#include <QVBoxLayout>

TFormSplash *FormSplash = nullptr;

TFormSplash::TFormSplash(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen), Label1(new QLabel(this)), Label2(new QLabel(this)),
      LabelVersie(new QLabel(this)), ProgressBar1(new QProgressBar(this))
{
    setWindowTitle("Vyk Music Player");
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel("Vyk Music Player", this);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(LabelVersie, 0, Qt::AlignHCenter);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ProgressBar1);
    ProgressBar1->setVisible(false);
    resize(420, 180);
}
