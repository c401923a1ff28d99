/*
 * Builds the equalizer window and turns its controls into calls on Chain, which shares the
 * window's PlaybackState. Moving a slider or the switch emits a signal, and its handler passes the
 * new value to Chain. A preset takes the same path: choosing one moves the band bars, and their
 * signals carry the gains on. CheckAllFX goes the other way in, handing a channel to Chain, whose
 * Echo, Reverb and Flanger callbacks are filled in by the constructor.
 */
#include "playback/ui/formeq.h"
#include "core/ui/named.h"

#include "core/settings.h"
#include "playback/soundeffects.h"

#include <QGridLayout>
#include <QShowEvent>

namespace {
const char *const kBandNames[kEQBands] = {"32", "64", "125", "250", "500", "1K", "2K", "4K", "8K", "16K"};
}

TFormEQ::TFormEQ(PlaybackState &state, QWidget *parent)
    : QDialog(parent), CB_EQ(Named("CB_EQ", new QCheckBox("On", this))),
      ComboBox1(Named("ComboBox1", new QComboBox(this))),
      TrackBar1(Named("TrackBar1", new QSlider(Qt::Vertical, this))),
      TB_Balance(Named("TB_Balance", new QSlider(Qt::Horizontal, this))),
      PopupMenu1(Named("PopupMenu1", new QMenu(this))), PopupMenu2(Named("PopupMenu2", new QMenu(this))),
      LabelLeft(Named("LabelLeft", new QLabel("Left", this))),
      LabelRight(Named("LabelRight", new QLabel("Right", this))),
      LabelSilent(Named("LabelSilent", new QLabel("silent", this))),
      LabelDouble(Named("LabelDouble", new QLabel("double", this))),
      LabelPresets(Named("LabelPresets", new QLabel("Presets:", this))), State(state), Chain(state) {
    setWindowTitle("EQ");
    // The range and start value are set before the handlers are connected below, so building the
    // window sends nothing to Chain. 100 is the middle, between "silent" at the bottom and
    // "double" at the top.
    TrackBar1->setRange(0, 200);
    TrackBar1->setValue(100);
    TB_Balance->setRange(-kBalanceSteps, kBalanceSteps);
    TB_Balance->setValue(0);
    for (const char *name : kEQPresetNames)
        ComboBox1->addItem(name);

    auto *layout = new QGridLayout(this);
    layout->addWidget(CB_EQ, 0, 0);
    layout->addWidget(LabelPresets, 0, 1, 1, 2);
    layout->addWidget(ComboBox1, 0, 3, 1, 4);
    layout->addWidget(LabelDouble, 1, 0);
    layout->addWidget(TrackBar1, 2, 0);
    layout->addWidget(LabelSilent, 3, 0);
    layout->addWidget(new QLabel("Preamp", this), 4, 0);
    layout->addWidget(new QLabel("0 dB", this), 1, 1);
    for (int band = 0; band < kEQBands; ++band) {
        QSlider *bar = new QSlider(Qt::Vertical, this); // up is a positive gain
        TB_EQ[static_cast<size_t>(band)] = bar;
        bar->setRange(-15, 15);
        bar->setEnabled(false); // "Flat" is chosen at first, and fixed presets are not edited
        layout->addWidget(bar, 2, band + 1);
        layout->addWidget(new QLabel(kBandNames[band], this), 4, band + 1);
        // Handlers count bands from 1, as the grid columns do, since column 0 holds the preamp.
        // The "1K" bar has index 5, stands in column 6 and calls TB_EQChange(6).
        connect(bar, &QSlider::valueChanged, this, [this, band] { TB_EQChange(band + 1); });
    }
    layout->addWidget(LabelLeft, 5, 1);
    layout->addWidget(TB_Balance, 5, 2, 1, 8);
    layout->addWidget(LabelRight, 5, 10);

    const char *const items[4] = {"Left", "Center", "Right", "Center"};
    // The first three entries go to the balance menu, the fourth, a second "Center", to the preamp
    // menu. FormShow relies on this order when it sets the texts again.
    for (int i = 0; i < 4; ++i)
        MenuItems[static_cast<size_t>(i)] = (i < 3 ? PopupMenu1 : PopupMenu2)->addAction(items[i]);
    connect(MenuItems[0], &QAction::triggered, this, [this] { MenuItem1Click(); });
    connect(MenuItems[1], &QAction::triggered, this, [this] { MenuItem2Click(); });
    connect(MenuItems[2], &QAction::triggered, this, [this] { MenuItem3Click(); });
    connect(MenuItems[3], &QAction::triggered, this, [this] { MenuItem4Click(); });
    TB_Balance->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal gives the point in the slider's own coordinates, while popup() wants a screen
    // position, hence mapToGlobal.
    connect(TB_Balance, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(TB_Balance->mapToGlobal(at)); });
    TrackBar1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TrackBar1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu2->popup(TrackBar1->mapToGlobal(at)); });

    // The change handlers run also when the program sets a control, as the start-up and
    // the preset chooser rely on: a preset carries into the sound through the bars.
    connect(CB_EQ, &QCheckBox::toggled, this, [this] { CB_EQChange(); });
    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(TB_Balance, &QSlider::valueChanged, this, [this] { TB_BalanceChange(); });
    // Unlike the handlers above, activated fires only on a user's choice. Code that sets the combo
    // box's index has to call ComboBox1Select itself for the preset to take effect.
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { ComboBox1Select(); });

    // Until the main window ties the effect windows in, the effects come straight from
    // their settings.
    Chain.Echo = [this](Audio::Handle channel) { AddEchoFX(TheFxEngine(), State, channel); };
    Chain.Reverb = [this](Audio::Handle channel) { AddReverbFX(TheFxEngine(), State, channel); };
    Chain.Flanger = [this](Audio::Handle channel) { AddFlangerFX(TheFxEngine(), State, channel); };
}

void TFormEQ::CheckAllFX(Audio::Handle channel) {
    Chain.CheckAllFX(channel);
}

void TFormEQ::SetEQPreset() {
    // An index past the end falls back to the last preset instead of reading outside the table.
    const auto &gains = EQPresets[std::min<int>(EQPresetIndex, kEQPresetCount - 1)];
    for (int band = 0; band < kEQBands; ++band)
        TB_EQ[static_cast<size_t>(band)]->setValue(gains[static_cast<size_t>(band)]);
}

void TFormEQ::ComboBox1Select() {
    // Comes before SetEQPreset, which reads EQPresetIndex rather than the combo box. With nothing
    // selected currentIndex() is -1, which becomes preset 0.
    Chain.SelectPreset(std::max(ComboBox1->currentIndex(), 0));
    SetEQPreset();
    if (EQPresetIndex == 0)
        for (QSlider *bar : TB_EQ)
            bar->setValue(0);
    // Only the three custom presets can be edited.
    for (QSlider *bar : TB_EQ)
        bar->setEnabled(EqChain::PresetEditable(EQPresetIndex));
}

void TFormEQ::CB_EQChange() {
    const bool on = CB_EQ->isChecked();
    Chain.SwitchChanged(on);
    // SwitchShown is optional and is called after Chain has the new state.
    if (SwitchShown)
        SwitchShown(on);
}

void TFormEQ::TrackBar1Change() {
    Chain.PreampChanged(TrackBar1->value());
}

void TFormEQ::TB_BalanceChange() {
    Chain.BalanceChanged(TB_Balance->value());
}

void TFormEQ::TB_EQChange(int band) {
    if (band >= 1 && band <= kEQBands)
        Chain.BandChanged(band - 1, TB_EQ[static_cast<size_t>(band - 1)]->value());
}

void TFormEQ::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The texts are set at every show, so a Translate assigned or changed after construction is
    // picked up the next time the window opens.
    FormShow();
}

void TFormEQ::FormShow() {
    // Without a Translate function the English text is used as it stands.
    const auto T = [this](const char *text) { return Translate ? Translate(text) : QString(text); };
    CB_EQ->setText(T("On"));
    LabelLeft->setText(T("Left"));
    LabelRight->setText(T("Right"));
    LabelSilent->setText(T("silent"));
    LabelDouble->setText(T("double"));
    const char *const items[4] = {"Left", "Center", "Right", "Center"};
    for (size_t i = 0; i < MenuItems.size(); ++i)
        MenuItems[i]->setText(T(items[i]));
}

#include "moc_formeq.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
