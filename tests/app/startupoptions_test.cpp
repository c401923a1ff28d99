// The start-up options that start something, given on the command line of the real program
// (the program body in a private home, its window shown and activated as a user's is): what
// plays afterwards and how the window is shown.
#include "artwork/ui/artworkwindow.h"
#include "core/settings.h"
#include "library/foldersets.h"
#include "library/gridselection.h"
#include "library/ui/librarywindow.h"
#include "online/ui/onlinewindow.h"
#include "playback/playstate.h"
#include "playback/ui/playbackwindow.h"
#include "support/icecastserver.h"
#include "support/tempdir.h"
#include "support/usersession.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace startupoptions_test {

namespace {
// Two artists, so that "which one plays" is a question.
void MakeTwoArtists(UserSession &user) {
    // Fatal checks need a function returning void, and they leave only this helper, not the test
    // that called it. Songs have to be made before the session is started.
    ASSERT_TRUE(user.MakeSong("Alpha/Morning.mp3", "Alpha", "Morning", "One"));
    ASSERT_TRUE(user.MakeSong("Beta/Evening.mp3", "Beta", "Evening", "Two"));
}

// Playing and title must hold at the same moment, so a title shown before playback starts is not
// enough. Gives up after 8 seconds.
bool Plays(const UserSession &user, const QString &title) {
    return UserSession::WaitUntil(
        [&] { return user.Window().PlayState.IsPlaying && user.VisibleText("LB_Titel") == title; }, 8000);
}

// For cases where all artists play and the test does not fix which song comes first.
bool PlaysAnySong(const UserSession &user) {
    return UserSession::WaitUntil([&] { return user.Window().PlayState.IsPlaying; }, 8000);
}

TEST(StartupOptions, AutoplayArtistPlaysThatArtistAfterTheFirstActivation) {
    UserSession user({"-autoplay", "--artist=Beta"});
    MakeTwoArtists(user);
    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(Plays(user, "Evening")) << user.VisibleText("LB_Titel").toStdString();
    // Only the named artist is selected, and the song grid holds that artist's songs.
    const QListWidget *artists = user.Window().Library().LB_Artist1;
    // Exactly one selected row is required before its text is read, as at(0) needs an entry.
    ASSERT_EQ(artists->selectedItems().size(), 1);
    EXPECT_EQ(artists->selectedItems().at(0)->text(), "Beta");
    EXPECT_FALSE(user.Window().isMinimized());
    EXPECT_FALSE(user.Window().isFullScreen());
}

TEST(StartupOptions, AutoplayWithAnUnknownArtistPlaysAllArtists) {
    UserSession user({"--autoplay", "--artist=Nobody"});
    MakeTwoArtists(user);
    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(PlaysAnySong(user));
    // Row 0 is the "All" entry, so an unknown name falls back to the whole library instead of
    // playing nothing.
    EXPECT_EQ(user.Window().Library().LB_Artist1->currentRow(), 0);
}

TEST(StartupOptions, AutoplayPlaylistOpensThePlaylistThenPlaysAllArtists) {
    UserSession user({"--autoplay", "--playlist=Party"});
    MakeTwoArtists(user);
    // A second playlist whose name sorts before Party, so that opening just any playlist, or the
    // first one, would be noticed.
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/playlist/Chill.vyk", ""));
    ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/playlist/Party.vyk",
                           (user.MusicFolder() + "/Beta/Evening.mp3\n").toUtf8()));
    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(PlaysAnySong(user));
    EXPECT_EQ(user.Window().PageControl1->currentIndex(), 3) << "the playlists page";
    const QListWidget *playlists = user.Window().Library().LB_Playlist;
    ASSERT_TRUE(playlists->currentItem());
    EXPECT_EQ(playlists->currentItem()->text(), "Party");
    EXPECT_EQ(user.Window().Library().LB_Artist1->currentRow(), 0) << "then all artists play";
}

// Each library has songs of its own, so the title that plays tells which one was loaded.
TEST(StartupOptions, AutoplayLibraryPlaysFromTheNamedLibrary) {
    UserSession user({"--autoplay", "--library=Jazz"});
    MakeTwoArtists(user);
    // A second library with a folder of its own.
    const QString jazzFolder = user.HomeFolder() + "/jazz";
    ASSERT_TRUE(QDir().mkpath(jazzFolder));
    // Makes a real two-second MP3 with tags, because the library takes artist and title from the
    // file and the song has to play.
    ASSERT_TRUE(fixturecache::Run("ffmpeg",
                                  {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=330:duration=2",
                                   "-metadata", "artist=Gamma", "-metadata", "title=Night",
                                   jazzFolder + "/Night.mp3"},
                                  jazzFolder + "/Night.mp3", 30000));
    FolderSet jazz;
    jazz.IncludeLocal.Add(jazzFolder, true);
    // The file name without its extension is the library's name, which is what --library=Jazz
    // refers to.
    ASSERT_TRUE(WriteFolderSetFile(user.ConfigFolder() + "/Jazz.dir", jazz));
    ASSERT_TRUE(user.Start());
    EXPECT_EQ(user.Window().Library().CB_Library->currentText(), "Jazz");
    EXPECT_TRUE(Plays(user, "Night")) << user.VisibleText("LB_Titel").toStdString();
    // The exact list shows that no artist of the default library was mixed in.
    EXPECT_EQ(user.ListRows("LB_Artist1"), (QStringList{"All", "Gamma"}));
}

TEST(StartupOptions, AutoplayMediaModeTurnsShuffleOnAndShowsTheCoverPlayer) {
    // The -noshuffle is there on purpose: media mode must win over it.
    UserSession user({"-autoplay", "--mediamode", "-noshuffle"});
    MakeTwoArtists(user);
    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(PlaysAnySong(user));
    ASSERT_TRUE(user.WaitUntil([&] {
        return user.Window().Artwork().FormCoverPlayer && user.Window().Artwork().FormCoverPlayer->isVisible();
    }));
    EXPECT_TRUE(user.Window().Covers.MediaModeActive);
    EXPECT_TRUE(Settings->Shuffle);
    // The shuffle button says so: its picture, its hint and the reshuffle item.
    const LibraryWindow &library = user.Window().Library();
    EXPECT_TRUE(library.SB_Shuffle->isChecked());
    EXPECT_EQ(library.SB_Shuffle->toolTip(), "SHUFFLE: On");
    EXPECT_EQ(library.ShuffleImageIndex, 3);
    EXPECT_TRUE(library.Mi_ReShuffle->isEnabled());
}

// The options given and the two window states expected from them.
struct WindowCase {
    const char *name;
    QStringList arguments;
    bool fullScreen, minimized;
};
class StartupWindowOption : public ::testing::TestWithParam<WindowCase> {};
TEST_P(StartupWindowOption, ShowsTheWindowAsAsked) {
    const WindowCase &c = GetParam();
    UserSession user(c.arguments);
    MakeTwoArtists(user);
    ASSERT_TRUE(user.Start());
    // Compares both flags in one go, so a window that is full screen and minimized at once fits
    // none of the cases.
    const auto shown = [&] {
        return user.Window().windowState().testFlag(Qt::WindowFullScreen) == c.fullScreen &&
               user.Window().windowState().testFlag(Qt::WindowMinimized) == c.minimized;
    };
    EXPECT_TRUE(user.WaitUntil(shown, 3000)) << "state " << int(user.Window().windowState());
    // Looks again after a pause, so that a state reached only in passing does not count as a
    // success.
    user.Settle(300);
    EXPECT_TRUE(shown()) << "state " << int(user.Window().windowState());
    EXPECT_EQ(user.Window().IsFullscreen(), c.fullScreen);
    EXPECT_FALSE(user.Window().PlayState.IsPlaying) << "nothing plays without autoplay";
}
// NoOption passes options that say nothing about the window, one of them naming a library that was
// not made, and expects an ordinary window.
INSTANTIATE_TEST_SUITE_P(
    StartupOptions, StartupWindowOption,
    ::testing::Values(WindowCase{"Fullscreen", {"-fullscreen"}, true, false},
                      WindowCase{"Minimized", {"-minimized"}, false, true},
                      WindowCase{"NoOption", {"-shuffle", "--library=Nothing"}, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The radio page's station list and presets, played from a real icecast on 127.0.0.1.
class StartupRadio : public ::testing::Test {
protected:
    void SetUp() override {
        // Without the server these tests are skipped, not failed. Start and Feed return an error
        // text, and an empty one means success.
        if (!IcecastFixture::IcecastServer::Installed())
            GTEST_SKIP() << "icecast2 is not installed";
        ASSERT_EQ(Server.Start(IcecastDir.path()), "");
        ASSERT_EQ(Server.Feed("/tone.mp3", "Tone FM", 128), "");
    }
    // Stations 6, 12 and 18, only 12 with the live stream; the presets list 18 and 12.
    void WriteStations(UserSession &user) {
        QByteArray list;
        for (int number : {6, 12, 18}) {
            // The other stations point to a closed port, so picking the wrong one cannot end in a
            // playing stream.
            const QString url = number == 12 ? Server.Url("/tone.mp3")
                                             : QString("http://127.0.0.1:%1/none.mp3").arg(RawHttp::ClosedPort());
            // The first arg fills both places marked %1 with the number, and the second puts the
            // address at %2.
            list += QString("%1\nStation %1\nNL\nTones\nsite.example\n\n\n%2\n0\n\n").arg(number).arg(url).toUtf8();
        }
        ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/radio/radio.lst", list));
        // The order differs from the station list on purpose: preset row 1 is station 18 and row 2
        // is station 12, so a mix-up of row and station number shows.
        ASSERT_TRUE(WriteBytes(user.ConfigFolder() + "/radio/presets", "18\n12\n"));
    }
    bool PlaysStation(const UserSession &user, int station) {
        return UserSession::WaitUntil(
            [&] {
                // The station number alone could be set before anything is heard, so an open radio
                // channel is required as well.
                const TForm1 &window = user.Window();
                return window.Radio.CurrentStation == station && window.PlayState.Stream == kStreamRadio &&
                       window.PlayState.ChannelURL != 0;
            },
            10000);
    }
    QTemporaryDir IcecastDir;
    IcecastFixture::IcecastServer Server;
};

TEST_F(StartupRadio, StationNumberPlaysThatStationAndIgnoresMinimized) {
    UserSession user({"--autoplay=radio", "--nr=12", "-minimized"});
    WriteStations(user);
    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(PlaysStation(user, 12));
    EXPECT_EQ(user.Window().PageControl1->currentIndex(), 5) << "the radio page";
    // Station 12 is the second in the list, below the title row, so its row is 2 and not 12.
    EXPECT_EQ(user.Window().Online().StringGridRadioAir->Row(), 2);
    user.Settle(300);
    EXPECT_FALSE(user.Window().isMinimized()) << "radio autoplay does not look at -minimized";
}

TEST_F(StartupRadio, PresetRowPlaysItsStation) {
    // Gives the values as separate words, where the other radio tests use the form with an equals
    // sign.
    UserSession user({"-autoplay", "radio", "-preset", "2"});
    WriteStations(user);
    ASSERT_TRUE(user.Start());
    EXPECT_TRUE(PlaysStation(user, 12));
    EXPECT_EQ(user.Window().Online().PageControl4->currentIndex(), 1) << "the presets page";
    EXPECT_EQ(user.Window().Online().StringGridPresets->Row(), 2);
}

TEST_F(StartupRadio, PresetOutsideTheListShowsThePageButPlaysNothing) {
    UserSession user({"--autoplay=radio", "--preset=99"});
    WriteStations(user);
    ASSERT_TRUE(user.Start());
    // Waits until the presets page is up, then allows another half second, so that a station
    // started late by mistake would still be caught.
    ASSERT_TRUE(user.WaitUntil([&] { return user.Window().Online().PageControl4->currentIndex() == 1; }));
    user.Settle(500);
    EXPECT_NE(user.Window().PlayState.Stream, kStreamRadio);
    EXPECT_FALSE(user.Window().PlayState.IsPlaying);
}

TEST(StartupOptionsOrder, LaterActivationsStartNothingAgain) {
    UserSession user({"-autoplay", "--artist=Alpha"});
    MakeTwoArtists(user);
    int activations = 0;
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(Plays(user, "Morning"));
    // Remembers what one cell of the song grid shows, to prove later that the grid was not filled
    // anew with something else.
    const QString firstGrid = user.CellText("SG_All", 1, 3);
    // Later activations (the user comes back to the window) start nothing again.
    user.Window().Playback().SB_StopClick();
    for (; activations < 3; ++activations) {
        user.Window().showMinimized();
        user.Settle(50);
        user.Window().showNormal();
        user.Window().activateWindow();
        // Each round must really end in an active window, or the loop would not have tested an
        // activation.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&user.Window(), 2000));
    }
    user.Settle(300);
    EXPECT_FALSE(user.Window().PlayState.IsPlaying) << "the start-up actions ran a second time";
    EXPECT_EQ(user.CellText("SG_All", 1, 3), firstGrid);
}

TEST(StartupOptionsGrids, BothGridsHaveTheirCellSelection) {
    UserSession user;
    MakeTwoArtists(user);
    ASSERT_TRUE(user.Start());
    LibraryWindow &library = user.Window().Library();
    ASSERT_NE(library.GridSelectionAll, nullptr);
    ASSERT_NE(library.GridSelectionPlay, nullptr);
    // Four rows make row 3 a valid one. Reset then takes the grid's current row as the selection,
    // so cell (1, 3) is selected.
    library.SG_Play->SetRowCount(4);
    library.SG_Play->SetRow(3);
    library.GridSelectionPlay->Reset();
    EXPECT_TRUE(library.GridSelectionPlay->IsSelected(1, 3));
    // The song grid must not follow, which shows that the two grids do not share one selection.
    EXPECT_FALSE(library.GridSelectionAll->IsSelected(1, 3));
}
} // namespace

} // namespace startupoptions_test
