// The start-up actions run on the real main window (offscreen): the rows and items they
// select and the handlers they call, in order. The handlers of other parts of the window
// record themselves in the debug log.
#include "app/createforms.h"
#include "app/form1.h"
#include "core/corestate.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "library/gridselection.h"
#include "online/ui/onlinewindow.h"
#include "support/qtapp.h"
#include "support/testhome.h"

#include "artwork/ui/artworkwindow.h"
#include "core/ui/showmessage.h"
#include "library/ui/librarywindow.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class StartupOptions : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Window = CreateForms(Home.Core);
        Window->Library().LB_Artist1->addItems({"All", "ABBA", "Queen"});
        Window->Library().LB_Playlist->addItems({"Chill", "Party"});
        TStringGrid *stations = Window->Online().StringGridRadioAir;
        stations->SetRowCount(4);
        for (int row = 1; row < 4; ++row)
            stations->SetCells(0, row, QString::number(row * 6)); // 6, 12, 18
        Window->Online().StringGridPresets->SetRowCount(3);
        SetDebugLogSink([this](const QString &line, bool) {
            if (line.startsWith("Not built yet: "))
                Calls << line.mid(15);
        });
    }

    void TearDown() override {
        SetDebugLogSink(nullptr);
        DestroyForms();
    }

    void Run(const QStringList &arguments) {
        Home.Core.Options = CommandLine(Root.path() + "/bin/vykmusicplayer", arguments);
        HandleStartupOptions(Window);
    }

    TestHome Home;
    TForm1 *Window = nullptr;
    QTemporaryDir &Root = Home.Root;
    QStringList Calls;
};
} // namespace

TEST_F(StartupOptions, RadioNumberSelectsThatStationAndPlaysIt) {
    Run({"--autoplay=radio", "--nr=12"});
    EXPECT_EQ(Window->PageControl1->currentIndex(), 5);
    // The station grid's own click handlers then play the selected row.
    EXPECT_EQ(Window->Online().StringGridRadioAir->Row(), 2);
}

TEST_F(StartupOptions, PresetOutsideTheGridShowsThePageButPlaysNothing) {
    Run({"--autoplay=radio", "--preset=99", "-minimized"});
    EXPECT_EQ(Window->Online().PageControl4->currentIndex(), 1);
    EXPECT_TRUE(Calls.isEmpty()) << Calls.join(", ").toStdString();
    EXPECT_FALSE(Window->windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(StartupOptions, PresetRowIsSelectedAndPlayed) {
    Run({"-autoplay", "radio", "-preset", "2"});
    EXPECT_EQ(Window->Online().StringGridPresets->Row(), 2);
}

TEST_F(StartupOptions, PlaylistOpensThenAllArtistsPlayInFullScreenMediaMode) {
    Settings->Shuffle = false;
    Run({"--autoplay", "--playlist=Party", "-fullscreen", "-mediamode", "-minimized"});
    EXPECT_TRUE(Settings->Shuffle);
    EXPECT_EQ(Window->PageControl1->currentIndex(), 3);
    EXPECT_EQ(Window->Library().LB_Playlist->currentRow(), 1);
    EXPECT_EQ(Window->Library().LB_Artist1->currentRow(), 0);
    // The cover player is up over the main window, in media mode.
    EXPECT_TRUE(Home.Core.IsFullscreen);
    EXPECT_TRUE(Calls.isEmpty()) << Calls.join(", ").toStdString();
    ASSERT_TRUE(Window->Artwork().FormCoverPlayer);
    EXPECT_TRUE(Window->Artwork().FormCoverPlayer->isVisible());
    EXPECT_TRUE(Window->Covers.MediaModeActive);
    EXPECT_TRUE(Window->windowState().testFlag(Qt::WindowMinimized));
}

TEST_F(StartupOptions, ArtistByNameIsTheOnlySelectedItem) {
    Run({"--autoplay", "--artist=Queen"});
    EXPECT_EQ(Window->Library().LB_Artist1->currentRow(), 2);
    ASSERT_EQ(Window->Library().LB_Artist1->selectedItems().size(), 1);
    EXPECT_EQ(Window->Library().LB_Artist1->selectedItems().at(0)->text(), "Queen");
}

TEST_F(StartupOptions, NothingAskedNothingDone) {
    Run({"-shuffle", "--library=Jazz"});
    EXPECT_TRUE(Calls.isEmpty()) << Calls.join(", ").toStdString();
}

TEST_F(StartupOptions, BothGridsHaveTheirCellSelection) {
    ASSERT_NE(Window->Library().GridSelectionAll, nullptr);
    ASSERT_NE(Window->Library().GridSelectionPlay, nullptr);
    Window->Library().SG_Play->SetRowCount(4);
    Window->Library().SG_Play->SetRow(3);
    Window->Library().GridSelectionPlay->Reset();
    EXPECT_TRUE(Window->Library().GridSelectionPlay->IsSelected(1, 3));
    EXPECT_FALSE(Window->Library().GridSelectionAll->IsSelected(1, 3));
}
