/*
 * Shows the playing options and copies them to and from the settings. Each of the two sliders has
 * a label beside it that its change handler rewrites, both when the slider moves and when the
 * constructor or Load calls the handler directly. The slider ranges set in the constructor also
 * limit what Load accepts and what Store can write.
 */
#include "core/ui/configgeneralpage.h"
#include "core/ui/named.h"

#include "core/settings.h"

#include <QHBoxLayout>

#include <algorithm>

namespace {
QWidget *SliderRow(QWidget *parent, QSlider *slider, QLabel *value)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider, 1);
    // "160 msec." is the text at the top of TrackBar1's range. Reserving its width keeps the
    // slider from changing length when the label goes from "99 msec." to "100 msec."; a wider
    // range needs a longer sample here.
    value->setMinimumWidth(value->fontMetrics().horizontalAdvance("160 msec."));
    layout->addWidget(value);
    return row;
}
} // namespace

ConfigGeneralPage::ConfigGeneralPage(QWidget *parent)
    : QWidget(parent), Layout(Named("Layout", new QFormLayout(this))),
      CB_Fade(Named("CB_Fade", new QCheckBox("Use crossfading between 2 songs", this))),
      CB_FadeManual(Named("CB_FadeManual", new QCheckBox("Fade on manual selection", this))),
      CB_RunFromUSB(
          Named("CB_RunFromUSB", new QCheckBox("Run from portable USB stick  (needs a restart)", this))),
      CheckBox1(Named("CheckBox1", new QCheckBox("Use REPLAY GAIN-metadata when available", this))),
      CB_NoAdvance(Named("CB_NoAdvance", new QCheckBox("No Playing Queue advance", this))),
      TB_Fade(Named("TB_Fade", new QSlider(Qt::Horizontal, this))),
      TrackBar1(Named("TrackBar1", new QSlider(Qt::Horizontal, this))),
      Label92(Named("Label92", new QLabel(this))), Label96(Named("Label96", new QLabel(this))),
      Label_FadeTime(Named("Label_FadeTime", new QLabel("Fading Time:", this))),
      Label_USBNote(
          Named("Label_USBNote",
                new QLabel(
                    "When selecting \"Run from portable USB stick\" the config, cache & radiopresets will be "
                    "saved on the USB stick.",
                    this))) {
    // Store narrows these values to 8 bits: 10 fits int8_t and 160 fits uint8_t, whose limit is
    // 255. Check those casts before raising a maximum.
    TB_Fade->setRange(1, 10);
    TrackBar1->setRange(30, 160);
    Layout->addRow(CB_Fade);
    Layout->addRow(Label_FadeTime, SliderRow(this, TB_Fade, Label92));
    Layout->addRow(CB_FadeManual);
    Layout->addRow(CB_RunFromUSB);
    Label_USBNote->setWordWrap(true);
    Layout->addRow(Label_USBNote);
    Layout->addRow("Timer response:", SliderRow(this, TrackBar1, Label96));
    // Neither Load nor Store touches this box.
    CheckBox1->setEnabled(false);
    Layout->addRow(CheckBox1);
    CB_NoAdvance->setToolTip("Stop after playing each song.  Do not play the next song from the Playing Queue.");
    Layout->addRow(CB_NoAdvance);
    connect(TB_Fade, &QSlider::valueChanged, this, &ConfigGeneralPage::TB_FadeChange);
    connect(TrackBar1, &QSlider::valueChanged, this, &ConfigGeneralPage::TrackBar1Change);
    // setRange already moved the sliders from 0 to 1 and 30, before the signals were connected, so
    // the labels are still empty. These calls fill in "1 sec." and "30 msec.".
    TB_FadeChange();
    TrackBar1Change();
}

void ConfigGeneralPage::Load(const TSettings &settings)
{
    CB_Fade->setChecked(settings.Crossfade);
    // A stored 0 becomes 1 and a stored 25 becomes 10. The int conversion is needed because
    // std::clamp wants all three arguments of one type.
    TB_Fade->setValue(std::clamp(int(settings.FadeTime), TB_Fade->minimum(), TB_Fade->maximum()));
    CB_FadeManual->setChecked(settings.FadeOnManual);
    CB_RunFromUSB->setChecked(settings.RunFromUSB);
    TrackBar1->setValue(std::clamp(int(settings.TimerResponse), TrackBar1->minimum(), TrackBar1->maximum()));
    CB_NoAdvance->setChecked(settings.NoQueueAdvance);
    // setValue sends no signal when the value stays the same, so the labels are refreshed here in
    // either case.
    TB_FadeChange();
    TrackBar1Change();
}

void ConfigGeneralPage::Store(TSettings &settings) const
{
    settings.Crossfade = CB_Fade->isChecked();
    settings.FadeTime = static_cast<int8_t>(TB_Fade->value());
    settings.FadeOnManual = CB_FadeManual->isChecked();
    settings.RunFromUSB = CB_RunFromUSB->isChecked();
    settings.TimerResponse = static_cast<uint8_t>(TrackBar1->value());
    settings.NoQueueAdvance = CB_NoAdvance->isChecked();
}

void ConfigGeneralPage::TB_FadeChange()
{
    // Reads the slider instead of taking the signal's argument, which lets the constructor and
    // Load call it too.
    Label92->setText(QString::number(TB_Fade->value()) + " sec.");
}

void ConfigGeneralPage::TrackBar1Change()
{
    Label96->setText(QString::number(TrackBar1->value()) + " msec.");
}

#include "moc_configgeneralpage.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
