// The equalizer window's controls carry into the sound of the playing channel, and the
// main window gives every song it starts the window's effect chain.
#include "app/form1.h"
#include "audio/fixtures.h"
#include "core/corestate.h"
#include "core/settings.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/ui/librarywindow.h"
#include "library/ui/queueview.h"
#include "playback/fxrecorder.h"
#include "playback/playbackstate.h"
#include "playback/ui/formeq.h"
#include "playback/ui/playbackwindow.h"
#include "support/casename.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

namespace formeq_test {

namespace {

using Audio::FxType;
constexpr Audio::Handle kDeck = 5;

// The form is declared last, so it is destroyed first, while the library, queue and state it
// points to still exist.
class EQWindow : public ::testing::Test {
protected:
    void SetUp() override {
        SetBuiltInOptionValues(QString());
        SetFxEngine(&rec);
        form.Chain.Library = &Library;
        form.Chain.QueueData = &QueueData;
        Library.Songs.assign(2, TSong{});
        Library.SongCount = 1;
        // The playing song is index 0, which must be a real entry of Songs because the chain is
        // given both the library and the queue.
        QueueData.songplaying = 0;
        State.Stream = kStreamDeckA;
        State.ChannelA = kDeck;
    }
    // The form outlives TearDown, so it is left with no engine, no playing channel and an empty
    // library before it is destroyed.
    void TearDown() override {
        SetFxEngine(nullptr);
        SetBuiltInOptionValues(QString());
        State.Stream = 0;
        State.ChannelA = 0;
        Library.Songs.clear();
        Library.SongCount = 0;
    }
    void Choose(int preset) {
        form.ComboBox1->setCurrentIndex(preset);
        // Setting the index from code does not emit the combo box's activated signal, so the
        // handler for a user's pick is called directly.
        form.ComboBox1Select();
    }
    // Bands that were never written, or a channel with no equalizer, read as 0. Gains are cut to
    // whole numbers so they compare directly with a preset's row.
    std::array<int, kEQBands> HeardGains() const {
        std::array<int, kEQBands> gains{};
        const FxRecorder::Fx *eq = rec.Find(kDeck, FxType::PeakEq);
        if (eq)
            for (const auto &[band, p] : eq->bands)
                gains[size_t(band)] = int(p.Gain);
        return gains;
    }
    PlaybackState State;
    FxRecorder rec;
    LibraryState Library;
    QueueState QueueData;
    TFormEQ form{State};
};

// EQWindow already derives from the gtest Test class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class PresetChoice : public EQWindow, public ::testing::WithParamInterface<int> {};

TEST_P(PresetChoice, BarsShowThePresetAndOnlyCustomOnesCanBeEdited) {
    const int preset = GetParam();
    Choose(preset);
    EXPECT_EQ(EQPresetIndex, preset);
    for (int band = 0; band < kEQBands; ++band) {
        EXPECT_EQ(form.TB_EQ[size_t(band)]->value(), BuiltInEQPresets()[size_t(preset)][size_t(band)]);
        // Presets 0 to 6 are fixed and their bars are disabled; from 7 on the bars can be moved.
        EXPECT_EQ(form.TB_EQ[size_t(band)]->isEnabled(), preset >= 7);
    }
}
INSTANTIATE_TEST_SUITE_P(AllPresets, PresetChoice, ::testing::Range(0, kEQPresetCount),
                         CaseNamer([](const auto &c) { return "preset" + CaseText(c); }));

// The switch adds a volume and a peak equalizer effect together and must remove both. Switching on
// again has to leave one equalizer, not two.
TEST_F(EQWindow, ChosenPresetReachesThePlayingChannelThroughTheBars) {
    form.CB_EQ->setChecked(true); // adds the pair to the playing channel
    ASSERT_EQ(rec.Count(kDeck, FxType::PeakEq), 1);
    Choose(5);
    EXPECT_EQ(HeardGains(), BuiltInEQPresets()[5]);
    form.CB_EQ->setChecked(false);
    EXPECT_EQ(rec.Count(kDeck, FxType::PeakEq), 0);
    EXPECT_EQ(rec.Count(kDeck, FxType::Volume), 0);
    form.CB_EQ->setChecked(true);
    EXPECT_EQ(rec.Count(kDeck, FxType::PeakEq), 1);
}

TEST_F(EQWindow, CustomBarIsStoredAndHeardOnlyWhileSwitchedOn) {
    Choose(8);
    // While the equalizer is off, moving the bar leaves the stored preset at 0.
    form.TB_EQ[2]->setValue(4); // switched off
    EXPECT_EQ(EQPresets[8][2], 0);
    form.CB_EQ->setChecked(true);
    // The bar already stands at 4, so a new value is used: a Qt slider emits valueChanged only
    // when its value changes.
    form.TB_EQ[2]->setValue(5);
    EXPECT_EQ(EQPresets[8][2], 5);
    EXPECT_EQ(HeardGains()[2], 5);
    // The preamp bar counts in hundredths, so 150 is heard as a volume of 1.5.
    form.TrackBar1->setValue(150);
    EXPECT_FLOAT_EQ(rec.Find(kDeck, FxType::Volume)->volume.Volume, 1.5f);
}

// Item 1, the centre, is triggered last, so the balance has to come back from 10 to 0. The bar's
// -10 to 10 maps to a pan of -1 to 1.
TEST_F(EQWindow, PopupItemsSetBalanceAndPreamp) {
    const struct {
        int item;
        int balance;
        float pan;
    } cases[] = {{0, -10, -1.0f}, {2, 10, 1.0f}, {1, 0, 0.0f}};
    for (const auto &c : cases) {
        form.MenuItems[size_t(c.item)]->trigger();
        EXPECT_EQ(form.TB_Balance->value(), c.balance);
        EXPECT_EQ(rec.Pan.at(kDeck), c.pan);
    }
    // The preamp is moved away from 100 first, so that the reset by item 3 can be seen.
    form.TrackBar1->setValue(30);
    form.MenuItems[3]->trigger();
    EXPECT_EQ(form.TrackBar1->value(), 100);
}

// The main window, on the null output: a started song gets the window's chain.
class EQInMainWindow : public Fixture::NullDeviceTest {
protected:
    // The home and config paths point into a temporary folder before any main window is built,
    // which keeps the user's own settings out of the test. The empty message handler stops a
    // message box from halting the run.
    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        qputenv("HOME", Home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (Home.path() + "/config").toUtf8());
        SetMessageHandler([](const QString &) {});
        Fixture::NullDeviceTest::SetUp();
    }
    void TearDown() override {
        SetFxEngine(nullptr);
        Fixture::NullDeviceTest::TearDown();
        SetMessageHandler(nullptr);
    }
    QTemporaryDir Home;
    CoreState Core;
};

TEST_F(EQInMainWindow, StartedSongGetsEqualizerAndBalance) {
    TForm1 form(Core);
    TFormEQ eq(form.PlayState);
    form.Playback().FormEQ = &eq;
    form.Playback().ConnectForms(form.Lib, form.QueueData);
    TFormEQ *FormEQ = &eq;
    // Building the main window may have opened the configured device, so that is freed and the
    // null output opened with a clock the test moves by hand.
    Audio::Free();
    Audio::SetNullClockManual(true);
    ASSERT_TRUE(Audio::Init(0, 44100, 0));
    FxRecorder rec;
    SetFxEngine(&rec);
    // The switch and the balance are set while nothing plays, so the effects found later must come
    // from starting the song.
    form.PlayState.Stream = 0;
    FormEQ->CB_EQ->setChecked(true);
    FormEQ->TB_Balance->setValue(-3);
    // 88200 samples in two channels at 44100 Hz make one second of sound.
    ASSERT_TRUE(Fixture::WriteWav(Path("a.wav"), 44100, 2, Fixture::Pcm(size_t(44100 * 2), 1000)));
    form.Lib.Songs.assign(3, TSong{});
    form.Lib.SongCount = 1;
    form.Lib.Songs[0].Path.Set((dir.path() + "/").toStdString());
    form.Lib.Songs[0].FileName.Set(std::string_view("a.wav"));
    form.QueueData.PlayQueue.Clear();
    form.QueueData.PlayQueue.AddAtEnd({0}, form.Lib.SongCount);
    form.Library().ShowPlayQueue();
    // Row 1 holds the first queued song, which is library index 0.
    form.Library().SG_Play->SetRow(1);
    form.Playback().SG_PlayDblClick();
    // A started song may be on either deck, so the handle is chosen by the stream that is now
    // playing.
    const Audio::Handle channel = form.PlayState.Stream == kStreamDeckB ? form.PlayState.ChannelB : form.PlayState.ChannelA;
    ASSERT_NE(channel, 0u);
    EXPECT_EQ(rec.Count(channel, FxType::Volume), 1);
    EXPECT_EQ(rec.Count(channel, FxType::PeakEq), 1);
    // The balance of -3 becomes -0.3, which a float cannot hold exactly, hence the tolerant
    // comparison.
    EXPECT_FLOAT_EQ(rec.Pan.at(channel), -0.3f);
    form.Playback().SB_StopClick();
    form.QueueData.PlayQueue.Clear();

    // The main window's button shows the switch and shows or hides the window.
    EXPECT_EQ(form.Playback().SpeedButton8ImageIndex, 0);
    // The button's picture follows the switch, 0 for on and 1 for off, without a click on the
    // button itself.
    FormEQ->CB_EQ->setChecked(false);
    EXPECT_EQ(form.Playback().SpeedButton8ImageIndex, 1);
    form.Playback().SpeedButton8Click();
    EXPECT_TRUE(FormEQ->isVisible());
    form.Playback().SpeedButton8Click();
    EXPECT_FALSE(FormEQ->isVisible());
    // The equalizer is declared after the main window and so is destroyed first; clearing the
    // pointer keeps the main window from holding a dead one.
    form.Playback().FormEQ = nullptr;
}

} // namespace

} // namespace formeq_test
