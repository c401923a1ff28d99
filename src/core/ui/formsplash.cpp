/*
 * Builds the splash window and lets it make way for a dialog. TFormSplash lays out its labels and
 * bar once, and each show runs FormShow, which empties the bar. SplashAside works by scope: its
 * constructor hides the visible splashes and notes their progress, and its destructor shows them
 * again and puts the progress back.
 */
#include "core/ui/formsplash.h"
#include "core/ui/elidedlabel.h"
#include "core/ui/named.h"

#include <QApplication>
#include <QVBoxLayout>

TFormSplash::TFormSplash(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint),
      // The status lines show folders, files and artists of any length: cut, they leave
      // the splash its size, on the screen.
      Label1(Named("Label1", new ElidedLabel(this))), Label2(Named("Label2", new ElidedLabel(this))),
      Label3(Named("Label3", new QLabel("VYK Music Player", this))),
      LabelVersie(Named("LabelVersie", new QLabel("Alpha v0.01a", this))),
      ProgressBar1(Named("ProgressBar1", new QProgressBar(this))) {
    setWindowTitle("Vyk Music Player");
    auto *layout = new QVBoxLayout(this);
    QFont big = Label3->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    Label3->setFont(big);
    Label1->setStyleSheet("color: #87ceeb;");
    Label2->setStyleSheet("color: silver;");
    layout->addWidget(Label3, 0, Qt::AlignHCenter);
    layout->addWidget(LabelVersie, 0, Qt::AlignHCenter);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ProgressBar1);
    layout->addWidget(new QLabel("A free multi-platform music player.", this), 0, Qt::AlignHCenter);
    setStyleSheet("TFormSplash { background: #505050; }");
    resize(753, 351);
}

void TFormSplash::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFormSplash::FormShow() {
    ProgressBar1->setValue(0);
    // Repaints without running other events: the start-up's own event processing follows.
    repaint();
}

SplashAside::SplashAside() {
    // Only a splash visible now is noted, so one that was already hidden is not brought up by the
    // destructor.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *splash = qobject_cast<TFormSplash *>(top); splash && splash->isVisible()) {
            Hidden.append({splash, splash->ProgressBar1->value()});
            splash->hide();
        }
}

SplashAside::~SplashAside() {
    // A splash deleted in the meantime has left its QPointer null and is passed over.
    for (const Stepped &stepped : Hidden)
        if (stepped.Splash) {
            stepped.Splash->show(); // starts the bar at 0
            // Must follow show(), which empties the bar: one hidden at 40 drops to 0 and then
            // returns to 40.
            stepped.Splash->ProgressBar1->setValue(stepped.Progress);
        }
}
