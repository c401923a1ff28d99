// configgeneralpage.h — the options dialog's "General" page: its own playing options
// (crossfade, fade time, no queue advance, the heartbeat's timer response, the portable
// mode) in a form layout the dialog and other subsystems add their rows to.
#pragma once
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSlider>
#include <QWidget>

class TSettings;

class ConfigGeneralPage : public QWidget {
    Q_OBJECT
public:
    explicit ConfigGeneralPage(QWidget *parent = nullptr);
    void Load(const TSettings &settings);
    void Store(TSettings &settings) const;

    void TB_FadeChange();    // the fade time in seconds beside the slider
    void TrackBar1Change();  // the timer response in ms beside the slider

    QFormLayout *Layout;
    QCheckBox *CB_Fade, *CB_FadeManual, *CB_RunFromUSB, *CheckBox1, *CB_NoAdvance;
    QSlider *TB_Fade, *TrackBar1;
    QLabel *Label92, *Label96;
    QLabel *Label_FadeTime, *Label_USBNote; // the fade slider's caption, the portable mode's note
};
