// The encoder configuration window offscreen on records of its own: what the defaults
// show, that "Save" keeps what it was shown, how the controls enable each other, and that
// closing without "Save" changes nothing; the saved records survive the configuration file.
#include "core/configfile.h"
#include "rip/ui/formlameconfig.h"
#include "support/qtapp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace formlameconfig_test {

namespace {

// Four records start with their defaults, and the form is built on them. A test sets up records
// first, calls FormShow to load the controls, moves controls, and then sees in the same records
// what Button1Click wrote back.
class LameConfig : public ::testing::Test {
protected:
    TLameOpties lame;
    TOggOpties ogg;
    TAacOpties aac;
    TOpusOpties opus;
    // The records stand above the form because members are built in order of declaration and
    // destroyed in reverse, so the form's records exist for its whole life.
    TFormLameConfig form{{lame, ogg, aac, opus}};
};

TEST_F(LameConfig, DefaultsShowPresetsExtremeOggEightAacCbrAndOpusTwenty) {
    form.FormShow();
    EXPECT_TRUE(form.RB_Presets->isChecked());
    EXPECT_EQ(form.CB_EncQuality->currentText(), "extreme");
    // Only the group of the selected radio button is open; with presets chosen the other two stay
    // grey.
    EXPECT_FALSE(form.GroupBitrate->isEnabled());
    EXPECT_FALSE(form.GroupQuality->isEnabled());
    EXPECT_TRUE(form.GroupPresets->isEnabled());
    EXPECT_EQ(form.TB_OGG_Quality->value(), 8);
    EXPECT_EQ(form.Label25->text(), "8");
    EXPECT_TRUE(form.RB_AAC_CBR->isChecked());
    EXPECT_EQ(form.TB_AAC_Bitrate->value(), 192);
    EXPECT_TRUE(form.TB_AAC_Bitrate->isEnabled());
    EXPECT_FALSE(form.CB_AAC_VBR->isEnabled());
    // The VBR list has its entry chosen although CBR keeps it disabled, so switching to VBR starts
    // from a sensible value.
    EXPECT_EQ(form.CB_AAC_VBR->currentText(), "5 - 192 kbps");
    EXPECT_EQ(form.CB_Opus_Framesize->currentText(), "20");
    EXPECT_FALSE(form.CB_Opus_Mono->isEnabled());
    // Tab positions matter: the rip window opens this form on the page whose index equals the
    // encoder number.
    EXPECT_EQ(form.PageControl1->tabText(1), "Flac");
    EXPECT_EQ(form.PageControl1->count(), 5);
}

TEST_F(LameConfig, SaveWithoutChangesKeepsEveryDefault) {
    form.FormShow();
    form.Button1Click();
    // Fresh records supply the expected values, so this test needs no change when a default does.
    const TLameOpties l;
    const TOggOpties o;
    const TAacOpties a;
    const TOpusOpties p;
    // std::tie compares field by field in the listed order. A field missing from the lists is not
    // checked, so a new one has to be added on both sides.
    EXPECT_EQ(std::tie(lame.Mono, lame.Preset, lame.Quality, lame.MinBitrate, lame.MaxBitrate,
                       lame.QualityBitrate, lame.BitrateMode, lame.CBR, lame.QualityMode, lame.PresetMode),
              std::tie(l.Mono, l.Preset, l.Quality, l.MinBitrate, l.MaxBitrate, l.QualityBitrate,
                       l.BitrateMode, l.CBR, l.QualityMode, l.PresetMode));
    EXPECT_EQ(std::tie(ogg.Quality, ogg.MinBitrate, ogg.MaxBitrate, ogg.VBR, ogg.CVBR, ogg.Managed,
                       ogg.ForceQuality),
              std::tie(o.Quality, o.MinBitrate, o.MaxBitrate, o.VBR, o.CVBR, o.Managed, o.ForceQuality));
    EXPECT_EQ(std::tie(aac.Bitrate, aac.VBR, aac.CBR, aac.VBRMode),
              std::tie(a.Bitrate, a.VBR, a.CBR, a.VBRMode));
    EXPECT_EQ(std::tie(opus.Quality, opus.Bitrate, opus.VBR, opus.CVBR, opus.HardCBR, opus.FrameSizeIndex,
                       opus.FrameSize),
              std::tie(p.Quality, p.Bitrate, p.VBR, p.CVBR, p.HardCBR, p.FrameSizeIndex, p.FrameSize));
}

TEST_F(LameConfig, MinimumBarRaisesTheLowerEndOfTheMaximumBar) {
    // A maximum below the 256 used further down; it must be set before FormShow, which reads the
    // records.
    lame.MaxBitrate = "224";
    form.FormShow();
    // Without this start value the bar might already stand at 256 and the push would prove
    // nothing.
    ASSERT_EQ(form.TB_BitRate_max->value(), 224);
    // 256 lies above the maximum of 224. The lower end of the other bar moves to 256, and a
    // QSlider keeps its value inside its range, so 224 becomes 256.
    form.TB_Bitrate_min->setValue(256);
    EXPECT_EQ(form.TB_BitRate_max->minimum(), 256);
    EXPECT_EQ(form.TB_BitRate_max->value(), 256);
    EXPECT_EQ(form.Label5->text(), "256");
    EXPECT_EQ(form.Label7->text(), "256");
    // The Ogg pair follows the same rule. Only the lower end is checked, since the default maximum
    // of 192 is above 150 and need not move.
    form.TB_OGG_Min->setValue(150);
    EXPECT_EQ(form.TB_OGG_Max->minimum(), 150);
    form.Button1Click();
    // Save stores the pushed value too, and as text.
    EXPECT_EQ(lame.MinBitrate, "256");
    EXPECT_EQ(lame.MaxBitrate, "256");
}

TEST_F(LameConfig, StoredMonoIsShownAndKept) {
    lame.Mono = true;
    form.FormShow();
    EXPECT_TRUE(form.CB_Mono->isChecked());
    form.Button1Click();
    EXPECT_TRUE(lame.Mono);
}

TEST_F(LameConfig, ControlsEnableTheirGroups) {
    form.FormShow();
    // setChecked emits toggled but not clicked, so the groups have to follow the state of the
    // button and not the mouse.
    form.RB_Bitrate->setChecked(true);
    EXPECT_TRUE(form.GroupBitrate->isEnabled());
    EXPECT_FALSE(form.GroupQuality->isEnabled());
    form.RB_Quality->setChecked(true);
    EXPECT_FALSE(form.GroupBitrate->isEnabled());
    EXPECT_TRUE(form.GroupQuality->isEnabled());
    form.CB_CBR->setChecked(true);
    EXPECT_FALSE(form.TB_BitRate_max->isEnabled());
    form.RB_OGG_CVBR->setChecked(true);
    EXPECT_FALSE(form.TB_OGG_Max->isEnabled());
    form.RB_AAC_VBR->setChecked(true);
    EXPECT_FALSE(form.TB_AAC_Bitrate->isEnabled());
    EXPECT_TRUE(form.CB_AAC_VBR->isEnabled());
}

TEST_F(LameConfig, ForceQualityGreysTheOggBitratesAndKeepsThem) {
    // Starting unticked makes the later tick a real change; setting a box to the state it already
    // has emits nothing.
    ogg.ForceQuality = false;
    form.FormShow();
    EXPECT_TRUE(form.GroupBox4->isEnabled());
    form.CB_OGG_ForceQuality->setChecked(true);
    EXPECT_FALSE(form.GroupBox4->isEnabled());
    form.Button1Click();
    EXPECT_TRUE(ogg.ForceQuality);
    // Greyed bars are still saved with the values they show, so 96 and 192 are there when the box
    // is unticked again.
    EXPECT_EQ(ogg.MinBitrate, "96");
    EXPECT_EQ(ogg.MaxBitrate, "192");
}

TEST_F(LameConfig, ClosingWithoutSaveChangesNothing) {
    form.FormShow();
    form.RB_Bitrate->setChecked(true);
    form.TB_OGG_Quality->setValue(2);
    form.CB_Opus_Framesize->setCurrentIndex(0);
    // Leaves the dialog without Button1Click, so the three moved controls must not have written to
    // the records on their own.
    form.reject();
    EXPECT_TRUE(lame.PresetMode);
    EXPECT_EQ(ogg.Quality, "8");
    EXPECT_EQ(opus.FrameSize, 20);
}

TEST_F(LameConfig, NoNumberInTheRecordsShowsTheDefault) {
    lame.MinBitrate = "fast";
    // Neither "fast" nor an empty text is a number; the bars fall back to 192 and 160 instead of
    // dropping to their lower end.
    opus.Bitrate = "";
    form.FormShow();
    EXPECT_EQ(form.TB_Bitrate_min->value(), 192);
    EXPECT_EQ(form.TB_Opus_Bitrate->value(), 160);
}

TEST_F(LameConfig, ChosenFrameSizesSurviveTheConfigurationFile) {
    form.FormShow();
    form.CB_Opus_Framesize->setCurrentIndex(0); // 2.5 ms
    form.CB_AAC_VBR->setCurrentIndex(1);
    form.Button1Click();
    // The whole-number field holds 2 for 2.5 ms. The index 0 beside it tells which entry was
    // chosen, and the encoder argument must still come out as "2.5".
    EXPECT_EQ(opus.FrameSize, 2);
    EXPECT_EQ(opus.FrameSizeIndex, 0);
    EXPECT_EQ(OpusFrameSizeArgument(opus), "2.5");
    EXPECT_EQ(aac.VBRMode, 1);

    ConfigData data;
    data.Lame = lame;
    data.Ogg = ogg;
    data.Aac = aac;
    data.Opus = opus;
    // Begins with defaults, so the choices shown by the second form can only have come through the
    // written text.
    ConfigData read;
    ASSERT_EQ(ParseConfig(FormatConfig(data), read), ConfigReadResult::Read);
    TFormLameConfig again({read.Lame, read.Ogg, read.Aac, read.Opus});
    again.FormShow();
    // The list shows a decimal comma, whereas the encoder argument uses a point.
    EXPECT_EQ(again.CB_Opus_Framesize->currentText(), "2,5");
    EXPECT_EQ(again.CB_AAC_VBR->currentText(), "2 - 64 kbps");
}

} // namespace

} // namespace formlameconfig_test
