// formeq.h — the equalizer window: the switch, the preset chooser, pre-amp and ten bands.
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSlider>
#include <array>

class TFormEQ : public QDialog {
    Q_OBJECT
public:
    explicit TFormEQ(QWidget *parent = nullptr);
    // Moves the ten band bars to the gains of the chosen preset.
    void SetEQPreset();
    void ComboBox1Select();

    QCheckBox *CB_EQ;
    QComboBox *ComboBox1;
    QSlider *TrackBar1; // pre-amplification
    std::array<QSlider *, 10> TB_EQ{};
};

extern TFormEQ *FormEQ;
