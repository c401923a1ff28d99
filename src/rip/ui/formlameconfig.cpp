/*
 * Lets the user edit the settings of the encoders, one tab for each, and keeps them in Records.
 * The constructor builds the tabs; ShowOnTab picks one, attaches the window to the window that
 * asks and opens it without blocking. Showing it runs FormShow, which copies Records into the
 * controls, and Button1Click alone copies them back, so closing the window in another way leaves
 * Records as they were. The small Change methods grey out what the chosen mode does not use;
 * signals call them, and so does FormShow.
 */
#include "rip/ui/formlameconfig.h"
#include "core/ui/named.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// A stored text that is not in the list selects the fallback; if that is missing too, the index is
// -1 and the box shows nothing.
void SelectText(QComboBox *box, const QString &text, const QString &fallback) {
    int index = box->findText(text);
    if (index < 0)
        index = box->findText(fallback);
    box->setCurrentIndex(index);
}

// The stretch of 1 gives the bar the spare width. The caption label and the row itself get their
// parent when the row is added to a tab's layout.
QHBoxLayout *Row(QWidget *bar, QLabel *mirror, const QString &caption = {}) {
    auto *row = new QHBoxLayout;
    if (!caption.isEmpty())
        row->addWidget(new QLabel(caption));
    row->addWidget(bar, 1);
    row->addWidget(mirror);
    return row;
}
} // namespace

TFormLameConfig::TFormLameConfig(EncoderOptionRecords records, QWidget *parent)
    : QDialog(parent), Records(records) {
    setWindowTitle("Encoder configuration");
    auto *layout = new QVBoxLayout(this);
    PageControl1 = Named("PageControl1", new QTabWidget(this));
    layout->addWidget(PageControl1);
    // The order of the tabs is the encoder number that ShowOnTab takes: 0 Lame, 1 Flac, 2 OGG
    // Vorbis, 3 AAC, 4 Opus. Moving a tab would make that number open another page.
    PageControl1->addTab(BuildLameTab(), "Lame");
    auto *flac = new QLabel("NO SETTINGS NEEDED");
    flac->setAlignment(Qt::AlignCenter);
    PageControl1->addTab(flac, "Flac");
    PageControl1->addTab(BuildOggTab(), "OGG Vorbis");
    PageControl1->addTab(BuildAacTab(), "AAC");
    PageControl1->addTab(BuildOpusTab(), "Opus");
    Button1 = Named("Button1", new QPushButton("Save", this));
    layout->addWidget(Button1, 0, Qt::AlignRight);
    connect(Button1, &QPushButton::clicked, this, &TFormLameConfig::Button1Click);
    // Back to the window it was made for once it closes, whoever it was opened from.
    connect(this, &QDialog::finished, this, [this] {
        // ShowOnTab sets Home only when it moves the window, so one that was never moved stays
        // where it is. Passing the flags keeps the dialog a window of its own.
        if (Home && parentWidget() != Home)
            setParent(Home, windowFlags());
    });
    for (QLabel *label : findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

QSlider *TFormLameConfig::Bar(int low, int high, QLabel *&mirror, QWidget *parent) {
    auto *bar = new QSlider(Qt::Horizontal, parent);
    bar->setRange(low, high);
    // setRange has already lifted the slider from 0 to its lower bound, before the label is
    // connected, so the label has to start with that number.
    mirror = new QLabel(QString::number(low), parent);
    mirror->setMinimumWidth(mirror->fontMetrics().horizontalAdvance("0000"));
    // The lambda keeps this pointer and does not depend on the member behind the reference. The
    // label is also the context of the connection, which therefore ends with it.
    QLabel *label = mirror;
    connect(bar, &QSlider::valueChanged, label,
            [label](int value) { label->setText(QString::number(value)); });
    return bar;
}

QWidget *TFormLameConfig::BuildLameTab() {
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    auto *modes = new QHBoxLayout;
    // Radio buttons with the same parent exclude each other, so the three modes need no button
    // group.
    RB_Bitrate = Named("RB_Bitrate", new QRadioButton("Bitrate", tab));
    RB_Quality = Named("RB_Quality", new QRadioButton("Quality", tab));
    RB_Presets = Named("RB_Presets", new QRadioButton("Presets", tab));
    CB_Mono = Named("CB_Mono", new QCheckBox("Mono", tab));
    for (QWidget *w : {static_cast<QWidget *>(RB_Bitrate), static_cast<QWidget *>(RB_Quality),
                       static_cast<QWidget *>(RB_Presets), static_cast<QWidget *>(CB_Mono)})
        modes->addWidget(w);
    layout->addLayout(modes);

    GroupPresets = Named("GroupPresets", new QGroupBox("Presets:", tab));
    auto *presets = new QFormLayout(GroupPresets);
    CB_EncQuality = Named("CB_EncQuality", new QComboBox(GroupPresets));
    CB_EncQuality->addItems(LamePresets());
    presets->addRow("Encoding Quality:", CB_EncQuality);
    layout->addWidget(GroupPresets);

    GroupQuality = Named("GroupQuality", new QGroupBox("Quality Setting", tab));
    auto *quality = new QVBoxLayout(GroupQuality);
    TB_Quality = Named("TB_Quality", Bar(0, 9, Label9, GroupQuality));
    TB_Quality->setInvertedAppearance(true); // 0 is the best quality, at the right end
    quality->addLayout(Row(TB_Quality, Label9, "Quality:"));
    ComboBox1 = Named("ComboBox1", new QComboBox(GroupQuality));
    ComboBox1->addItems(LameQualityBitrates());
    quality->addWidget(ComboBox1);
    layout->addWidget(GroupQuality);

    GroupBitrate = Named("GroupBitrate", new QGroupBox("Bitrate Setting", tab));
    auto *bitrate = new QVBoxLayout(GroupBitrate);
    TB_Bitrate_min = Named("TB_Bitrate_min", Bar(8, 320, Label5, GroupBitrate));
    // From 8 the keys step through 16, 24 and on to 320; a drag with the mouse can still stop
    // between two such values.
    TB_Bitrate_min->setSingleStep(8);
    TB_Bitrate_min->setPageStep(8);
    TB_BitRate_max = Named("TB_BitRate_max", Bar(192, 320, Label7, GroupBitrate));
    bitrate->addLayout(Row(TB_Bitrate_min, Label5, "Minimum:"));
    bitrate->addLayout(Row(TB_BitRate_max, Label7, "Maximum:"));
    CB_CBR = Named("CB_CBR", new QCheckBox("Restrict encoder to constant bitrate", GroupBitrate));
    bitrate->addWidget(CB_CBR);
    layout->addWidget(GroupBitrate);

    // A change of mode sends toggled twice, from the button that goes off and the one that goes
    // on. The handler reads the buttons themselves, so the second call only repeats the result.
    for (QRadioButton *mode : {RB_Bitrate, RB_Quality, RB_Presets})
        connect(mode, &QRadioButton::toggled, this, &TFormLameConfig::RB_BitrateChange);
    connect(CB_CBR, &QCheckBox::toggled, this, &TFormLameConfig::CB_CBRChange);
    // The maximum can never lie below the minimum.
    connect(TB_Bitrate_min, &QSlider::valueChanged, TB_BitRate_max, &QSlider::setMinimum);
    return tab;
}

QWidget *TFormLameConfig::BuildOggTab() {
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    GroupBox4 = Named("GroupBox4", new QGroupBox("Bitrate Settings:", tab));
    auto *bitrate = new QVBoxLayout(GroupBox4);
    TB_OGG_Min = Named("TB_OGG_Min", Bar(10, 320, Label20, GroupBox4));
    TB_OGG_Max = Named("TB_OGG_Max", Bar(128, 320, Label23, GroupBox4));
    bitrate->addLayout(Row(TB_OGG_Min, Label20, "Minimum:"));
    bitrate->addLayout(Row(TB_OGG_Max, Label23, "Maximum:"));
    RB_OGG_VBR = Named("RB_OGG_VBR", new QRadioButton("VBR (default)", GroupBox4));
    RB_OGG_CVBR = Named("RB_OGG_CVBR", new QRadioButton("CVBR", GroupBox4));
    CB_OGG_Managed = Named("CB_OGG_Managed", new QCheckBox("Managed Mode", GroupBox4));
    for (QWidget *w : {static_cast<QWidget *>(RB_OGG_VBR), static_cast<QWidget *>(RB_OGG_CVBR),
                       static_cast<QWidget *>(CB_OGG_Managed)})
        bitrate->addWidget(w);
    layout->addWidget(GroupBox4);
    // The quality bar and the check box below it lie outside GroupBox4, since that group is
    // disabled as a whole when the quality replaces the bitrates.
    TB_OGG_Quality = Named("TB_OGG_Quality", Bar(0, 10, Label25, tab));
    layout->addLayout(Row(TB_OGG_Quality, Label25, "Quality:"));
    CB_OGG_ForceQuality = Named("CB_OGG_ForceQuality",
                                new QCheckBox("Use Quality Settings rather than specifying bitrates", tab));
    layout->addWidget(CB_OGG_ForceQuality);
    layout->addStretch();

    connect(RB_OGG_VBR, &QRadioButton::toggled, this, &TFormLameConfig::RB_OGG_VBRChange);
    connect(CB_OGG_ForceQuality, &QCheckBox::toggled, this, &TFormLameConfig::CB_OGG_ForceQualityChange);
    // The lower end of the maximum follows the minimum here too: with the minimum moved to 160, a
    // maximum of 128 is pushed up to 160.
    connect(TB_OGG_Min, &QSlider::valueChanged, TB_OGG_Max, &QSlider::setMinimum);
    return tab;
}

QWidget *TFormLameConfig::BuildAacTab() {
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    RB_AAC_CBR = Named("RB_AAC_CBR", new QRadioButton("CBR", tab));
    TB_AAC_Bitrate = Named("TB_AAC_Bitrate", Bar(10, 320, Label27, tab));
    RB_AAC_VBR = Named("RB_AAC_VBR", new QRadioButton("VBR", tab));
    CB_AAC_VBR = Named("CB_AAC_VBR", new QComboBox(tab));
    CB_AAC_VBR->addItems(AacVbrModes());
    layout->addWidget(RB_AAC_CBR);
    layout->addLayout(Row(TB_AAC_Bitrate, Label27, "Bitrate:"));
    layout->addWidget(RB_AAC_VBR);
    layout->addWidget(CB_AAC_VBR);
    layout->addStretch();
    // One button is enough to watch: the two exclude each other, so a switch to VBR turns CBR off
    // and sends its signal.
    connect(RB_AAC_CBR, &QRadioButton::toggled, this, &TFormLameConfig::RB_AAC_CBRChange);
    return tab;
}

QWidget *TFormLameConfig::BuildOpusTab() {
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    TB_Opus_Bitrate = Named("TB_Opus_Bitrate", Bar(6, 256, Label12, tab));
    auto *bitrate = Row(TB_Opus_Bitrate, Label12, "Bitrate:");
    bitrate->addWidget(new QLabel("Kbps / channel", tab));
    layout->addLayout(bitrate);
    TB_Opus_Quality = Named("TB_Opus_Quality", Bar(0, 10, Label14, tab));
    layout->addLayout(Row(TB_Opus_Quality, Label14, "Quality:"));
    RB_Opus_VBR = Named("RB_Opus_VBR", new QRadioButton("VBR (default)", tab));
    RB_Opus_CVBR = Named("RB_Opus_CVBR", new QRadioButton("CVBR", tab));
    RB_Opus_CBR = Named("RB_Opus_CBR", new QRadioButton("Hard CBR", tab));
    for (QRadioButton *mode : {RB_Opus_VBR, RB_Opus_CVBR, RB_Opus_CBR})
        layout->addWidget(mode);
    CB_Opus_Framesize = Named("CB_Opus_Framesize", new QComboBox(tab));
    CB_Opus_Framesize->addItems(OpusFrameSizes());
    auto *frame = new QFormLayout;
    frame->addRow("Frame size (ms):", CB_Opus_Framesize);
    layout->addLayout(frame);
    CB_Opus_Mono = Named("CB_Opus_Mono", new QCheckBox("Encode as mono", tab));
    CB_Opus_Mono->setEnabled(false);
    layout->addWidget(CB_Opus_Mono);
    layout->addStretch();
    return tab;
}

void TFormLameConfig::ShowOnTab(int encoder) {
    // A number outside the tabs opens the nearest one: -1 gives Lame, 7 gives Opus.
    PageControl1->setCurrentIndex(std::clamp(encoder, 0, PageControl1->count() - 1));
    // The window belongs to the one it is opened from (the options dialog, itself modal):
    // as a window of the main window the window manager may stack it below that dialog,
    // where it blocks the dialog from behind.
    QWidget *asker = QApplication::activeModalWidget();
    if (!asker)
        asker = QApplication::activeWindow();
    if (asker && asker != this && asker != parentWidget()) {
        // Home keeps the first parent: were it overwritten while the window still belongs to an
        // asker, closing would return it to that asker.
        if (!Home)
            Home = parentWidget();
        setParent(asker, windowFlags());
    }
    // One modal level at a time: modal to that window only, and without an event loop of
    // its own inside the dialog's. Two nested modal loops relay the focus between the two
    // windows for ever under some window managers (matchbox), and nothing is painted.
    setWindowModality(asker && asker != this ? Qt::WindowModal : Qt::ApplicationModal);
    open();
}

void TFormLameConfig::showEvent(QShowEvent *event) {
    // The controls are loaded before the base class handles the event, so changes left in them by
    // a window closed without Save are gone when it appears again.
    FormShow();
    QDialog::showEvent(event);
}

void TFormLameConfig::FormShow() {
    const TLameOpties &lame = Records.Lame;
    RB_Bitrate->setChecked(lame.BitrateMode);
    RB_Quality->setChecked(lame.QualityMode);
    // Records with no mode set show Presets. The checked button of an exclusive group ignores
    // setChecked(false), so without this fallback the previous choice would stay visible.
    RB_Presets->setChecked(lame.PresetMode || (!lame.BitrateMode && !lame.QualityMode));
    CB_CBR->setChecked(lame.CBR);
    CB_Mono->setChecked(lame.Mono);
    // setChecked sends toggled only on a change, so the greying is brought in line by a direct
    // call; the other tabs do the same.
    RB_BitrateChange();
    CB_CBRChange();
    // The minimum goes first, as its signal moves the lower end of the maximum's bar. With a
    // minimum of 256 left from an abandoned edit and 128 to 192 stored, the other order would hold
    // the maximum at 256. The OGG bars below are coupled in the same way.
    TB_Bitrate_min->setValue(OptionNumber(lame.MinBitrate, 192, 8, 320, "LameOpties.MinBitrate"));
    TB_BitRate_max->setValue(OptionNumber(lame.MaxBitrate, 320, 8, 320, "LameOpties.MaxBitrate"));
    TB_Quality->setValue(OptionNumber(lame.Quality, 0, 0, 9, "LameOpties.Quality"));
    SelectText(ComboBox1, lame.QualityBitrate, "192");
    SelectText(CB_EncQuality, lame.Preset, "extreme");

    const TOggOpties &ogg = Records.Ogg;
    TB_OGG_Min->setValue(OptionNumber(ogg.MinBitrate, 96, 10, 320, "OggOpties.MinBitrate"));
    TB_OGG_Max->setValue(OptionNumber(ogg.MaxBitrate, 192, 10, 320, "OggOpties.MaxBitrate"));
    TB_OGG_Quality->setValue(OptionNumber(ogg.Quality, 8, 0, 10, "OggOpties.Quality"));
    RB_OGG_VBR->setChecked(ogg.VBR);
    RB_OGG_CVBR->setChecked(ogg.CVBR);
    CB_OGG_Managed->setChecked(ogg.Managed);
    CB_OGG_ForceQuality->setChecked(ogg.ForceQuality);
    RB_OGG_VBRChange();
    CB_OGG_ForceQualityChange();

    const TAacOpties &aac = Records.Aac;
    TB_AAC_Bitrate->setValue(OptionNumber(aac.Bitrate, 192, 10, 320, "AacOpties.Bitrate"));
    RB_AAC_CBR->setChecked(aac.CBR);
    RB_AAC_VBR->setChecked(aac.VBR);
    CB_AAC_VBR->setCurrentIndex(AacVbrModeIndex(aac));
    RB_AAC_CBRChange();

    const TOpusOpties &opus = Records.Opus;
    RB_Opus_VBR->setChecked(opus.VBR);
    RB_Opus_CVBR->setChecked(opus.CVBR);
    RB_Opus_CBR->setChecked(opus.HardCBR);
    TB_Opus_Bitrate->setValue(OptionNumber(opus.Bitrate, 160, 6, 256, "OpusOpties.Bitrate"));
    TB_Opus_Quality->setValue(OptionNumber(opus.Quality, 10, 0, 10, "OpusOpties.Quality"));
    CB_Opus_Framesize->setCurrentIndex(OpusFrameSizeIndex(opus));
}

// Stores the values of all encoders, not just of the tab in front, and reads greyed-out bars too,
// so the settings of an unused mode are kept.
void TFormLameConfig::Button1Click() {
    TLameOpties &lame = Records.Lame;
    lame.BitrateMode = RB_Bitrate->isChecked();
    lame.QualityMode = RB_Quality->isChecked();
    lame.PresetMode = RB_Presets->isChecked();
    lame.Mono = CB_Mono->isChecked();
    lame.MinBitrate = QString::number(TB_Bitrate_min->value());
    lame.MaxBitrate = QString::number(TB_BitRate_max->value());
    lame.QualityBitrate = ComboBox1->currentText();
    lame.CBR = CB_CBR->isChecked();
    lame.Quality = QString::number(TB_Quality->value());
    lame.Preset = CB_EncQuality->currentText();

    TOggOpties &ogg = Records.Ogg;
    ogg.MaxBitrate = QString::number(TB_OGG_Max->value());
    ogg.MinBitrate = QString::number(TB_OGG_Min->value());
    ogg.VBR = RB_OGG_VBR->isChecked();
    ogg.CVBR = RB_OGG_CVBR->isChecked();
    ogg.Managed = CB_OGG_Managed->isChecked();
    ogg.Quality = QString::number(TB_OGG_Quality->value());
    ogg.ForceQuality = CB_OGG_ForceQuality->isChecked();

    TAacOpties &aac = Records.Aac;
    aac.Bitrate = QString::number(TB_AAC_Bitrate->value());
    aac.CBR = RB_AAC_CBR->isChecked();
    aac.VBR = RB_AAC_VBR->isChecked();
    // The built-in 5 that shows as the last item stays 5 while nobody picks another.
    if (CB_AAC_VBR->currentIndex() != AacVbrModeIndex(aac))
        aac.VBRMode = static_cast<uint8_t>(CB_AAC_VBR->currentIndex());

    TOpusOpties &opus = Records.Opus;
    opus.VBR = RB_Opus_VBR->isChecked();
    opus.CVBR = RB_Opus_CVBR->isChecked();
    opus.HardCBR = RB_Opus_CBR->isChecked();
    opus.Bitrate = QString::number(TB_Opus_Bitrate->value());
    opus.Quality = QString::number(TB_Opus_Quality->value());
    // The stored pair stays as it was while the item it shows is kept, so the built-in
    // index that disagrees with its frame size survives a save without changes.
    const int frame = CB_Opus_Framesize->currentIndex();
    // The comparison needs the pair as it was loaded, so it comes before either half is written.
    // Both halves then change together, so that the size and its index name the same item.
    if (frame != OpusFrameSizeIndex(opus)) {
        opus.FrameSize = OpusFrameSizeOfItem(frame);
        opus.FrameSizeIndex = static_cast<uint8_t>(frame);
    }
    accept();
}

// With Presets chosen, both groups are greyed.
void TFormLameConfig::RB_BitrateChange() {
    GroupBitrate->setEnabled(RB_Bitrate->isChecked());
    GroupQuality->setEnabled(RB_Quality->isChecked());
}

// The maximum is greyed while the rate is constant but keeps its value, which Save still stores.
void TFormLameConfig::CB_CBRChange() {
    TB_BitRate_max->setEnabled(!CB_CBR->isChecked());
}

// The maximum can be set with VBR only; the minimum is not touched here.
void TFormLameConfig::RB_OGG_VBRChange() {
    TB_OGG_Max->setEnabled(RB_OGG_VBR->isChecked());
}

// Disabling the group also disables the controls in it but leaves their own setting alone, so once
// it is enabled again the maximum is as RB_OGG_VBRChange left it.
void TFormLameConfig::CB_OGG_ForceQualityChange() {
    GroupBox4->setEnabled(!CB_OGG_ForceQuality->isChecked());
}

// One of the two inputs is enabled at a time; with neither button checked, it is the list of VBR
// modes.
void TFormLameConfig::RB_AAC_CBRChange() {
    TB_AAC_Bitrate->setEnabled(RB_AAC_CBR->isChecked());
    CB_AAC_VBR->setEnabled(!RB_AAC_CBR->isChecked());
}

#include "moc_formlameconfig.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
