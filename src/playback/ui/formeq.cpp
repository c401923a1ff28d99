#include "playback/ui/formeq.h"

#include "core/settings.h"

#include <QGridLayout>
#include <QLabel>

TFormEQ *FormEQ = nullptr;

namespace {
const char *const kBandNames[10] = {"32", "64", "125", "250", "500", "1K", "2K", "4K", "8K", "16K"};
}

TFormEQ::TFormEQ(QWidget *parent)
    : QDialog(parent), CB_EQ(new QCheckBox("EQ", this)), ComboBox1(new QComboBox(this)),
      TrackBar1(new QSlider(Qt::Vertical, this))
{
    setWindowTitle("Equalizer");
    TrackBar1->setRange(0, 200); // pre-amp in percent; the configuration file keeps it
    TrackBar1->setValue(100);
    for (const char *name : kEQPresetNames)
        ComboBox1->addItem(name);
    auto *layout = new QGridLayout(this);
    layout->addWidget(CB_EQ, 0, 0);
    layout->addWidget(ComboBox1, 0, 1, 1, 4);
    layout->addWidget(TrackBar1, 1, 0);
    layout->addWidget(new QLabel("Pre", this), 2, 0);
    for (int band = 0; band < kEQBands; ++band) {
        TB_EQ[band] = new QSlider(Qt::Vertical, this);
        TB_EQ[band]->setRange(-15, 15);
        TB_EQ[band]->setEnabled(false);
        layout->addWidget(TB_EQ[band], 1, band + 1);
        layout->addWidget(new QLabel(kBandNames[band], this), 2, band + 1);
    }
    connect(ComboBox1, qOverload<int>(&QComboBox::activated), this, [this] { ComboBox1Select(); });
}

void TFormEQ::SetEQPreset()
{
    const auto &gains = EQPresets.at(std::min<int>(EQPresetIndex, kEQPresetCount - 1));
    for (int band = 0; band < kEQBands; ++band)
        TB_EQ[band]->setValue(gains[band]);
}

void TFormEQ::ComboBox1Select()
{
    EQPresetIndex = static_cast<uint8_t>(std::max(ComboBox1->currentIndex(), 0));
    SetEQPreset();
    // Only the three custom presets can be edited.
    for (QSlider *bar : TB_EQ)
        bar->setEnabled(EQPresetIndex >= 7);
}
