// The defaults that callers depend on: a fresh settings object and the built-in option values.
#include "core/corestate.h"
#include "core/settings.h"
#include "support/casename.h"

#include <gtest/gtest.h>

namespace settings_test {

// Pins the values that a new TSettings starts with and those that SetBuiltInOptionValues writes,
// so that a changed default shows up here. The second group lives partly in the CoreState passed
// in and partly in globals such as EQPresets, VuSettings and ScheduleSettings, which outlast a
// single test. The folder list, the equalizer table and the clearing of the password are checked
// beside them.
TEST(SettingsDefaults, FreshObjectHasTheDocumentedDefaults)
{
    TSettings s;
    EXPECT_EQ(s.Language, "EN");
    EXPECT_EQ(s.DeviceBuffer, 500);
    EXPECT_EQ(s.FontSizeGrids, 10);
    EXPECT_EQ(s.FontSizeMemo, 10);
    EXPECT_EQ(s.ArtistTabPosition, 3);
    EXPECT_EQ(s.PlaylistTabPosition, 3);
    EXPECT_TRUE(s.ShowNotification);
    EXPECT_TRUE(s.NotifyOnlyMinimized);
    EXPECT_EQ(s.OpticalDevice, "/dev/sr0");
    EXPECT_FALSE(s.Crossfade);
    EXPECT_EQ(s.FadeTime, 0);
    EXPECT_EQ(s.RipFormatSingle, "%1/%a/%l/%a - (%l) - %n) %t");
    EXPECT_EQ(s.RipFormatCompilation, "Compilations/%l/%n) %a - %t");
    EXPECT_TRUE(s.CacheCovers);
    EXPECT_TRUE(s.CacheSongtext);
    EXPECT_TRUE(s.SaveDbOnExternal);
    EXPECT_TRUE(s.ShowAllColumns);
    EXPECT_TRUE(s.FixCoverHalf);
    EXPECT_FALSE(s.NetworkControl);
    EXPECT_EQ(s.IncludeLocaleDirs.Count(), 0);
}

TEST(SettingsDefaults, FolderListKeepsDirsAndFlagsTogether)
{
    FolderList list;
    list.Add("/music/a", true);
    list.Add("/music/b", false);
    list.Add("/music/c", true);
    // Removing index 1 moves "/music/c" from 2 to 1, and its flag must move along. The removed
    // folder was the disabled one, so flags left unshifted would make entry 1 read as disabled.
    list.Delete(1);
    // Equal lengths are asserted first, because the checks below use one index for both the folder
    // and its flag.
    ASSERT_EQ(list.List().size(), list.Flags().size());
    EXPECT_EQ(list.Dir(1), "/music/c");
    EXPECT_TRUE(list.IsEnabled(1));
    list.Clear();
    EXPECT_EQ(list.Flags().size(), 0);
}

struct PresetCase {
    // Index into the built-in table; at() throws if the table is too short for it.
    int preset;
    std::array<int, kEQBands> gains;
};
class BuiltInPresets : public ::testing::TestWithParam<PresetCase> {};
TEST_P(BuiltInPresets, MatchTheEqualizerTable)
{
    EXPECT_EQ(BuiltInEQPresets().at(GetParam().preset), GetParam().gains);
}
// Presets 0, 7 and 9 are flat, with a gain of 0 in all bands; the others must match band by band,
// signs included.
INSTANTIATE_TEST_SUITE_P(Equalizer, BuiltInPresets,
                         ::testing::Values(PresetCase{0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                           PresetCase{1, {0, 0, 0, 0, 0, 0, -3, -3, -3, -4}},
                                           PresetCase{2, {4, 3, 2, 0, 0, -1, -2, -2, 0, 0}},
                                           PresetCase{5, {3, 2, -2, -3, -1, 1, 3, 4, 4, 4}},
                                           PresetCase{7, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                                           PresetCase{9, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}),
                         CaseNamer([](const auto &c) { return "preset" + CaseText(c.preset); }));

TEST(SettingsDefaults, BuiltInOptionRecords)
{
    CoreState core;
    // Two values are spoiled first, one in the CoreState and one in a global, so the test shows
    // that the call overwrites what is there and does not merely find untouched defaults. Preset 7
    // is flat when built in, so its 9 must return to 0.
    core.LameOpties.Preset = "changed";
    EQPresets[7][0] = 9;
    // The folder given here is expected back as the schedule's CopyFolder.
    SetBuiltInOptionValues("/home/someone", core);
    EXPECT_EQ(EQPresets[7][0], 0);
    EXPECT_EQ(EQPresetIndex, 0);
    EXPECT_EQ(VuSettings.Mode, 1);
    EXPECT_EQ(VuSettings.NeedleImage, 2);
    EXPECT_EQ(VuSettings.SpectrumPosition, 2);
    EXPECT_FALSE(VuSettings.ShowPeaks);
    EXPECT_EQ(EchoLevel, 50);
    EXPECT_EQ(EchoDelay, 6000);
    EXPECT_EQ(FlangerWet, 60);
    EXPECT_EQ(FlangerSpeed, 200);
    EXPECT_EQ(ReverbLevel, 30);
    EXPECT_EQ(ReverbDelay, 3000);
    // Joined with "or", the one check fails as soon as any of the three effects is on.
    EXPECT_FALSE(EchoOn || FlangerOn || ReverbOn);
    EXPECT_EQ(core.LameOpties.Preset, "extreme");
    EXPECT_TRUE(core.LameOpties.PresetMode);
    EXPECT_EQ(core.LameOpties.MinBitrate, "192");
    EXPECT_EQ(core.LameOpties.MaxBitrate, "320");
    EXPECT_EQ(core.OggOpties.Quality, "8");
    EXPECT_TRUE(core.OggOpties.VBR && core.OggOpties.ForceQuality);
    EXPECT_EQ(core.AacOpties.VBRMode, 5);
    EXPECT_TRUE(core.AacOpties.CBR);
    EXPECT_EQ(core.OpusOpties.FrameSizeIndex, 5);
    EXPECT_EQ(core.OpusOpties.FrameSize, 20);
    EXPECT_EQ(core.OpusOpties.Bitrate, "160");
    EXPECT_EQ(ScheduleSettings.CopyFolder, "/home/someone");
    EXPECT_EQ(ScheduleSettings.RenamePattern, "%Y-%M-%D - %R");
    EXPECT_FALSE(ScheduleSettings.CopyToFolder || ScheduleSettings.RenameFile || ScheduleSettings.Overwrite ||
                 ScheduleSettings.DeleteAfterCopy);
}

TEST(SettingsDefaults, PasswordIsForgottenAfterUse)
{
    TSettings s;
    // The field is filled first, since a new object's password could be empty already and the
    // check would then prove nothing.
    s.LastFMPassword = "secret";
    s.ClearLastFMPassword();
    EXPECT_TRUE(s.LastFMPassword.isEmpty());
}

} // namespace settings_test
