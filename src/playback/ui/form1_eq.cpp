// The main window's equalizer button.
#include "core/ui/form1.h"
#include "playback/ui/formeq.h"

#include <QStatusBar>

void TForm1::BuildEqualizerButton() {
    SpeedButton8 = new QToolButton(this);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm1::SpeedButton8Click);
    statusBar()->addPermanentWidget(SpeedButton8);
    // Has to follow the assignment of SpeedButton8: without a button the call stores the image
    // index and returns before setting text and tooltip.
    ShowEqualizerSwitch(false);
}

void TForm1::SpeedButton8Click() {
    if (!FormEQ)
        return;
    FormEQ->setVisible(!FormEQ->isVisible());
}

void TForm1::ShowEqualizerSwitch(bool on) {
    // Stored ahead of the button check, so the index is right even without a button.
    SpeedButton8ImageIndex = on ? 0 : 1;
    if (!SpeedButton8)
        return;
    SpeedButton8->setText(on ? "EQ" : "eq");
    SpeedButton8->setToolTip(Vertaal(on ? "Equalizer: On" : "Equalizer: Off"));
}
