// Which start-up actions an option line asks for, over the lists the window shows.
#include "core/startupactions.h"

#include <gtest/gtest.h>

namespace startupactions_test {

namespace {
// The lists that the cases index into. Artists and playlists are counted from 0, while station
// rows count from 1: "3" is row 1, the first "12" row 2 and "120" row 3, which leaves row 0 for
// "no station".
StartupLists Lists() {
    StartupLists lists;
    lists.Artists = {"All", "ABBA", "Queen"};
    lists.Playlists = {"Chill", "Party"};
    // "12" stands here twice and is also the start of "120", so a case that asks for 12 and
    // expects row 2 pins both the first match and the exact match.
    lists.StationNumbers = {"3", "12", "120", "12"};
    lists.PresetRowCount = 4; // title row + 3 presets
    return lists;
}

// One option line and the outcome it must give. A `want` of {} means that the options ask for
// nothing beyond the defaults. `name` becomes part of the test's name, so it must be unique and
// hold letters and digits only.
struct ActionCase {
    const char *name;
    QStringList arguments;
    StartupActions want;
};

// Expected outcome for music. Artist 0 is "All", the entry that unknown names fall back to;
// playlist -1 means none was found or asked for.
StartupActions Music(int artist, int playlist = -1) {
    StartupActions actions;
    actions.Autoplay = StartupAutoplay::Music;
    actions.ArtistIndex = artist;
    actions.PlaylistIndex = playlist;
    return actions;
}

// Expected outcome for radio. The page flag is separate from the row because a preset option
// outside the grid still opens the presets page with row 0, while no preset option at all leaves
// the page closed.
StartupActions Radio(int station, int preset = 0, bool presetsPage = false) {
    StartupActions actions;
    actions.Autoplay = StartupAutoplay::Radio;
    actions.StationRow = station;
    actions.PresetRow = preset;
    actions.ShowPresetsPage = presetsPage;
    return actions;
}

// Takes the actions by value and hands back the changed copy, so that a case with an extra field
// set can still be written as one expression inside the table below.
template <typename Change> StartupActions With(StartupActions actions, Change change) {
    change(actions);
    return actions;
}
} // namespace

class StartupActionChoice : public ::testing::TestWithParam<ActionCase> {};
TEST_P(StartupActionChoice, FollowsTheOptions) {
    const StartupActions got =
        DecideStartupActions(CommandLine("/p/vykmusicplayer", GetParam().arguments), Lists());
    const StartupActions &want = GetParam().want;
    // Compared one field at a time and without stopping, so a failing case shows each field that
    // differs. A field added to StartupActions is not checked until it gets a line here.
    EXPECT_EQ(got.ShuffleOn, want.ShuffleOn);
    EXPECT_EQ(got.Fullscreen, want.Fullscreen);
    EXPECT_EQ(got.Autoplay, want.Autoplay);
    EXPECT_EQ(got.StationRow, want.StationRow);
    EXPECT_EQ(got.ShowPresetsPage, want.ShowPresetsPage);
    EXPECT_EQ(got.PresetRow, want.PresetRow);
    EXPECT_EQ(got.PlaylistIndex, want.PlaylistIndex);
    EXPECT_EQ(got.ArtistIndex, want.ArtistIndex);
    EXPECT_EQ(got.MediaModeWindow, want.MediaModeWindow);
    EXPECT_EQ(got.Minimize, want.Minimize);
}
// Near misses stand beside the hits. With 4 preset rows the usable rows are 0 to 3, so 99 and -2
// both end at row 0, whereas "abc" gives row 1. Number 1 equals none of "3", "12" and "120" and
// gives station row 0. An unknown autoplay value such as "Radio" means music, yet
// "-autoplay=radio" is no option at all and starts nothing.
INSTANTIATE_TEST_SUITE_P(
    StartupActions, StartupActionChoice,
    ::testing::Values(
        ActionCase{"NoOptions", {}, {}},
        ActionCase{"RadioByNumberLongForm", {"--autoplay=radio", "--nr=12"}, Radio(2)},
        ActionCase{"RadioByNumberShortForm", {"-autoplay", "radio", "-nr", "12"}, Radio(2)},
        ActionCase{"RadioByLetters", {"-y", "radio", "-n", "120"}, Radio(3)},
        ActionCase{"RadioOneDashEqualsIsNotRecognised", {"-autoplay=radio", "--nr=12"}, {}},
        ActionCase{"RadioUnknownNumber", {"--autoplay=radio", "--nr=7"}, Radio(0)},
        ActionCase{"RadioNumberIsNotAPrefixMatch", {"--autoplay=radio", "--nr=1"}, Radio(0)},
        ActionCase{"RadioValueIsCaseSensitive", {"--autoplay=Radio"}, Music(0)},
        ActionCase{"RadioNotMinimized", {"--autoplay=radio", "-minimized"}, Radio(0)},
        ActionCase{"PresetNotANumberPlaysRow1", {"--autoplay=radio", "--preset=abc"}, Radio(0, 1, true)},
        ActionCase{"PresetRow3", {"--autoplay=radio", "--preset=3"}, Radio(0, 3, true)},
        ActionCase{"PresetRow0IsTheTitleRow", {"--autoplay=radio", "--preset=0"}, Radio(0, 0, true)},
        ActionCase{"PresetPastTheGrid", {"--autoplay=radio", "--preset=99"}, Radio(0, 0, true)},
        ActionCase{"PresetNegative", {"--autoplay=radio", "--preset=-2"}, Radio(0, 0, true)},
        ActionCase{"StationAndPreset", {"--autoplay=radio", "--nr=3", "-r", "2"}, Radio(1, 2, true)},
        ActionCase{"RadioWithMediaMode",
                   {"--autoplay=radio", "-mediamode", "-minimized"},
                   With(Radio(0),
                        [](StartupActions &a) {
                            // Media mode brings shuffle with it. Minimize is left at its default
                            // although -minimized was given, as in the radio case without media
                            // mode.
                            a.ShuffleOn = true;
                            a.MediaModeWindow = true;
                        })},
        ActionCase{"MusicPlaylistThenAllArtists", {"--autoplay", "--playlist=Party"}, Music(0, 1)},
        ActionCase{"MusicPlaylistOneDash", {"-autoplay", "-playlist", "Party"}, Music(0, 1)},
        ActionCase{"MusicUnknownPlaylist", {"--autoplay", "--playlist=Nope"}, Music(0)},
        ActionCase{"MusicPlaylistCaseMatters", {"--autoplay", "--playlist=party"}, Music(0)},
        ActionCase{"MusicArtist", {"--autoplay", "--artist=Queen"}, Music(2)},
        ActionCase{"MusicArtistByLetter", {"--autoplay", "-a", "ABBA"}, Music(1)},
        ActionCase{"MusicUnknownArtistPlaysAll", {"--autoplay", "--artist=Nobody"}, Music(0)},
        ActionCase{"MusicMinimized",
                   {"--autoplay", "-minimized"},
                   With(Music(0), [](StartupActions &a) { a.Minimize = true; })},
        ActionCase{"MediaModeAlone",
                   {"-mediamode"},
                   With(StartupActions{},
                        [](StartupActions &a) {
                            // The same two fields change without autoplay, so the shuffle comes
                            // from media mode itself and not from the radio.
                            a.ShuffleOn = true;
                            a.MediaModeWindow = true;
                        })},
        ActionCase{"FullscreenAndMinimizedWithoutAutoplay",
                   {"--fullscreen", "-minimized"},
                   With(StartupActions{},
                        [](StartupActions &a) {
                            // Without radio the request to minimize is honoured, and fullscreen
                            // does not cancel it.
                            a.Fullscreen = true;
                            a.Minimize = true;
                        })},
        ActionCase{"OptionNamesAreCaseSensitive", {"-Autoplay", "-MediaMode", "-Minimized"}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StartupActions, MusicWithAnEmptyArtistListPlaysNothing) {
    // Lists left as constructed have no "All" entry to fall back to. The unknown artist therefore
    // gives -1 and not 0, which would point past the end of the list, while Autoplay still says
    // Music.
    StartupLists empty;
    const StartupActions actions =
        DecideStartupActions(CommandLine("/p/v", {"--autoplay", "--artist=ABBA"}), empty);
    EXPECT_EQ(actions.Autoplay, StartupAutoplay::Music);
    EXPECT_EQ(actions.ArtistIndex, -1);
}

} // namespace startupactions_test
