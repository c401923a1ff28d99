// The equalizer button, the "FX" button with its menu of the three effect windows, and the
// ties between the equalizer and effect windows and the main window.
#include "core/ui/named.h"
#include "playback/ui/playbackwindow.h"

#include "playback/soundeffects.h"
#include "playback/ui/formecho.h"
#include "playback/ui/formeq.h"
#include "playback/ui/formflanger.h"
#include "playback/ui/formreverb.h"

void PlaybackWindow::BuildEqualizerButton() {
    SpeedButton8 = Named("SpeedButton8", new QToolButton(Frame)); // the frame places it in its status bar
    connect(SpeedButton8, &QToolButton::clicked, this, &PlaybackWindow::SpeedButton8Click);
    ShowEqualizerSwitch(false);

    SpeedButton6 =
        Named("SpeedButton6", new QToolButton(Frame)); // the frame places it beside the equalizer button
    SpeedButton6->setText("FX");
    PM_FX = Named("PM_FX", new QMenu(Frame));
    MenuItem95 = PM_FX->addAction("FX Echo");
    MenuItem107 = PM_FX->addAction("FX Reverb");
    MenuItem99 = PM_FX->addAction("FX Flanger");
    connect(SpeedButton6, &QToolButton::clicked, this, &PlaybackWindow::SpeedButton6Click);
    connect(MenuItem95, &QAction::triggered, this, &PlaybackWindow::MenuItem95Click);
    connect(MenuItem107, &QAction::triggered, this, &PlaybackWindow::MenuItem107Click);
    connect(MenuItem99, &QAction::triggered, this, &PlaybackWindow::MenuItem99Click);
}

void PlaybackWindow::SpeedButton6Click() {
    PM_FX->popup(SpeedButton6->mapToGlobal(QPoint(0, SpeedButton6->height())));
}

namespace {
void ToggleShown(QWidget *window) {
    if (window)
        window->setVisible(!window->isVisible());
}
} // namespace

void PlaybackWindow::MenuItem95Click() {
    ToggleShown(FormEcho);
}
void PlaybackWindow::MenuItem107Click() {
    ToggleShown(FormReverb);
}
// The flanger's item only shows its window: a visible one stays.
void PlaybackWindow::MenuItem99Click() {
    if (FormFlanger)
        FormFlanger->show();
}

void PlaybackWindow::ConnectForms(LibraryState &library, QueueState &queueData) {
    if (!FormEQ)
        return;
    FormEQ->Chain.Library = &library; // a song's own equalizer comes from the library
    FormEQ->Chain.QueueData = &queueData;
    FormEQ->Translate = Ports.Translate;
    FormEQ->SwitchShown = [this](bool on) { ShowEqualizerSwitch(on); };
    // The effects after the equalizer come from their windows, in the chain's order.
    FormEQ->Chain.Echo = [this](Audio::Handle channel) {
        if (FormEcho)
            FormEcho->SetEcho(channel);
        else
            AddEchoFX(TheFxEngine(), PlayState, channel);
    };
    FormEQ->Chain.Reverb = [this](Audio::Handle channel) {
        if (FormReverb)
            FormReverb->SetReverb(channel);
        else
            AddReverbFX(TheFxEngine(), PlayState, channel);
    };
    FormEQ->Chain.Flanger = [this](Audio::Handle channel) {
        if (FormFlanger)
            FormFlanger->SetFlanger(channel);
        else
            AddFlangerFX(TheFxEngine(), PlayState, channel);
    };
}

void PlaybackWindow::SpeedButton8Click() {
    if (!FormEQ)
        return;
    FormEQ->setVisible(!FormEQ->isVisible());
}

void PlaybackWindow::ShowEqualizerSwitch(bool on) {
    SpeedButton8ImageIndex = on ? 0 : 1;
    if (!SpeedButton8)
        return;
    SpeedButton8->setText(on ? "EQ" : "eq");
    SpeedButton8->setToolTip(Vertaal(on ? "Equalizer: On" : "Equalizer: Off"));
}
