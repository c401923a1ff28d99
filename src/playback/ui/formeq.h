// formeq.h — the equalizer window "EQ": the switch, the preset chooser, the pre-amp, ten
// bands and the balance. The controls forward to EqChain, which does the sound work.
#pragma once
#include "audio/engine.h"
#include "playback/eqchain.h"
#include "playback/playbackstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <array>
#include <functional>

class TFormEQ : public QDialog {
    Q_OBJECT
public:
    explicit TFormEQ(PlaybackState &state, QWidget *parent = nullptr);

    // Every effect that is switched on, for a channel just created and not yet started.
    void CheckAllFX(Audio::Handle channel);
    void SetEQ() { Chain.SetEQ(State.PlayingChannel()); }
    void SetCustomEQ(int song) { Chain.SetCustomEQ(song, State.PlayingChannel()); }
    void UpdateEQ() { Chain.UpdateEQ(); }
    // Moves the ten band bars to the gains of the chosen preset.
    void SetEQPreset();

    void ComboBox1Select();
    void CB_EQChange();
    void TrackBar1Change();
    void TB_BalanceChange();
    void TB_EQChange(int band); // band 1..10
    void TB_EQ1Change() { TB_EQChange(1); }
    void TB_EQ2Change() { TB_EQChange(2); }
    void TB_EQ3Change() { TB_EQChange(3); }
    void TB_EQ4Change() { TB_EQChange(4); }
    void TB_EQ5Change() { TB_EQChange(5); }
    void TB_EQ6Change() { TB_EQChange(6); }
    void TB_EQ7Change() { TB_EQChange(7); }
    void TB_EQ8Change() { TB_EQChange(8); }
    void TB_EQ9Change() { TB_EQChange(9); }
    void TB_EQ10Change() { TB_EQChange(10); }
    void FormShow();
    void MenuItem1Click() { TB_Balance->setValue(-kBalanceSteps); } // balance "Left"
    void MenuItem2Click() { TB_Balance->setValue(0); }              // balance "Center"
    void MenuItem3Click() { TB_Balance->setValue(kBalanceSteps); }  // balance "Right"
    void MenuItem4Click() { TrackBar1->setValue(100); }             // pre-amp "Center"

    QCheckBox *CB_EQ;
    QComboBox *ComboBox1;
    QSlider *TrackBar1; // pre-amp in percent; the configuration file keeps it
    std::array<QSlider *, kEQBands> TB_EQ{};
    QSlider *TB_Balance;
    QMenu *PopupMenu1; // on the balance
    QMenu *PopupMenu2; // on the pre-amp
    std::array<QAction *, 4> MenuItems{};
    QLabel *LabelLeft, *LabelRight, *LabelSilent, *LabelDouble, *LabelPresets;

    PlaybackState &State;
    EqChain Chain;
    // The main window's equalizer button follows the switch; the window's texts are
    // translated (both empty until the main window ties the window in).
    std::function<void(bool on)> SwitchShown;
    std::function<QString(const QString &)> Translate;

protected:
    void showEvent(QShowEvent *event) override;
};
