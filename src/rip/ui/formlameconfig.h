// formlameconfig.h — the window "Encoder configuration": one tab per encoder (the tab
// index is the encoder number), loaded from the option records when shown and written
// back only by "Save".
#pragma once
#include "rip/encoderoptionsmodel.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;

class TFormLameConfig : public QDialog {
    Q_OBJECT
public:
    explicit TFormLameConfig(EncoderOptionRecords records, QWidget *parent = nullptr);

    // Opens the window on the tab of encoder `encoder` (0 Lame .. 4 Opus), modal to the
    // window it is opened from, and returns at once: "Save" or a close ends it.
    void ShowOnTab(int encoder);

    void FormShow();     // every control from its field
    void Button1Click(); // every control into its field, then the window closes
    void RB_BitrateChange();
    void CB_CBRChange();
    void RB_OGG_VBRChange();
    void CB_OGG_ForceQualityChange();
    void RB_AAC_CBRChange();

    QPushButton *Button1;
    QTabWidget *PageControl1;
    // Lame
    QRadioButton *RB_Bitrate, *RB_Quality, *RB_Presets;
    QCheckBox *CB_Mono, *CB_CBR;
    QGroupBox *GroupBitrate, *GroupQuality, *GroupPresets;
    QComboBox *CB_EncQuality, *ComboBox1;
    QSlider *TB_Quality, *TB_Bitrate_min, *TB_BitRate_max;
    QLabel *Label9, *Label5, *Label7;
    // Ogg Vorbis
    QGroupBox *GroupBox4;
    QSlider *TB_OGG_Min, *TB_OGG_Max, *TB_OGG_Quality;
    QLabel *Label20, *Label23, *Label25;
    QRadioButton *RB_OGG_VBR, *RB_OGG_CVBR;
    QCheckBox *CB_OGG_Managed, *CB_OGG_ForceQuality;
    // AAC
    QSlider *TB_AAC_Bitrate;
    QLabel *Label27;
    QRadioButton *RB_AAC_CBR, *RB_AAC_VBR;
    QComboBox *CB_AAC_VBR;
    // Opus
    QSlider *TB_Opus_Bitrate, *TB_Opus_Quality;
    QLabel *Label12, *Label14;
    QRadioButton *RB_Opus_VBR, *RB_Opus_CVBR, *RB_Opus_CBR;
    QComboBox *CB_Opus_Framesize;
    QCheckBox *CB_Opus_Mono;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *BuildLameTab();
    QWidget *BuildOggTab();
    QWidget *BuildAacTab();
    QWidget *BuildOpusTab();
    // A track bar with the label that mirrors its position.
    QSlider *Bar(int low, int high, QLabel *&mirror, QWidget *parent);

    EncoderOptionRecords Records;
    QPointer<QWidget> Home; // the parent it was made with, while another window holds it
};
