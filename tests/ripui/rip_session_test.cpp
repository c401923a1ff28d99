// Ripping in the whole program, as a user does it: a BIN/CUE image with three audio tracks
// and a data track stands in the drive, "Read CD" and "CDText" fill the CD page, "Rip" opens
// the rip window, FLAC encodes, and the main window's lists are read back afterwards.
#include "audio/engine.h"
#include "core/settings.h"
#include "rip/ripfixture.h"
#include "rip/ui/ripwindow.h"
#include "support/usersession.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace rip_session_test {

namespace {

class RipSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(images.isValid());
        RipFixture::ImageSpec spec = RipFixture::TextDisc();
        spec.DataTrack = true;
        cue = RipFixture::MakeImage(images, "disc", spec);
        ASSERT_FALSE(cue.isEmpty());
        ASSERT_TRUE(Audio::CdSetCddbServer("127.0.0.1:1")); // nothing listens: no entries
        ASSERT_TRUE(Audio::CdSetCddbTimeout(2000));
    }
    // Starts the program on a library of two albums with the image as the optical drive,
    // FLAC as the encoder and a rip folder, and shows both CD pages.
    bool StartWithDisc() {
        if (!user.MakeSong("Abba/Arrival/Dancing.mp3", "Abba", "Dancing", "Arrival") ||
            !user.MakeSong("Muse/Origin/Hysteria.mp3", "Muse", "Hysteria", "Origin") || !user.Start())
            return false;
        Settings->OpticalDevice = cue;
        Settings->RipTarget = user.HomeFolder() + "/ripped";
        Settings->FlacPath = "/usr/bin/flac";
        Settings->Encoder = 1; // FLAC
        RipWindow &rip = user.Window().Rip();
        user.Window().PageControl1->setCurrentWidget(rip.TabSheetCD);
        user.Window().PageControl2->setCurrentWidget(rip.TabSheetCD2);
        return user.WaitUntil([&] { return user.IsVisible("SB_ReadCD") && user.IsVisible("StringGridCD"); });
    }
    bool ReadDisc() {
        return user.Click("SB_ReadCD") && user.GridRows("StringGridCD") == 5 && user.Click("SB_CDText") &&
               user.CellText("StringGridCD", 1, 2) == "First";
    }
    int CheckState(int row) const {
        auto *grid = user.Find<QAbstractItemView>("StringGrid1");
        return grid->model()->index(row - 1, 0).data(Qt::CheckStateRole).toInt();
    }
    QStringList RippedFiles() const {
        QStringList files;
        QDir root(user.HomeFolder() + "/ripped");
        for (const QString &file : root.entryList({"*.flac"}, QDir::Files, QDir::Name))
            files << file;
        for (const QString &sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &deeper :
                 QDir(root.filePath(sub)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                files
                    << QDir(root.filePath(sub + "/" + deeper)).entryList({"*.flac"}, QDir::Files, QDir::Name);
        return files;
    }

    QTemporaryDir images;
    QString cue;
    UserSession user;
};

// The rip window as it opens on the disc: the data track is not ticked, the rip column
// shows check boxes, and the cover box shows the placeholder picture.
struct RipWindowLook {
    bool Shown = false;
    QList<int> States;
    QStringList RipTexts;
    bool PlaceholderShown = false;
};

TEST_F(RipSession, RipAddsTheAlbumAndArtistsWithoutTouchingTheOthersAndSkipsTheDataTrack) {
    ASSERT_TRUE(StartWithDisc());
    ASSERT_EQ(user.ListRows("LB_Albums1"), (QStringList{"Arrival", "Origin"}));
    ASSERT_TRUE(ReadDisc());

    RipWindowLook look;
    QTimer::singleShot(0, [&] {
        user.WaitUntil([&] { return user.IsVisible("SpeedButton2") && user.IsVisible("StringGrid1"); });
        look.Shown = user.IsVisible("StringGrid1");
        for (int row = 1; row < user.GridRows("StringGrid1"); ++row) {
            look.States << CheckState(row);
            look.RipTexts << user.CellText("StringGrid1", row, 0);
        }
        auto *cover = user.Find<QLabel>("Image2");
        look.PlaceholderShown = cover && cover->isVisible() && !cover->pixmap().isNull();
        user.Click("SpeedButton2"); // "Rip"; the window closes when the last track is ripped
    });
    ASSERT_TRUE(user.Click("SB_RipCD"));
    ASSERT_TRUE(look.Shown);
    EXPECT_EQ(look.States, (QList<int>{Qt::Checked, Qt::Checked, Qt::Checked, Qt::Unchecked}))
        << "the fourth track holds data";
    EXPECT_EQ(look.RipTexts, (QStringList{"", "", "", ""})) << "check boxes, not the texts behind them";
    EXPECT_TRUE(look.PlaceholderShown);

    // The encoders run on after the window closed; each finished file joins the library.
    ASSERT_TRUE(user.WaitUntil([&] { return user.ListRows("LB_Albums1").contains("Disc Title"); }, 60000));
    EXPECT_EQ(user.ListRows("LB_Albums1"), (QStringList{"Arrival", "Disc Title", "Origin"}));
    EXPECT_TRUE(user.WaitUntil(
        [&] {
            return user.ListRows("LB_Artist1") ==
                   QStringList{"All", "Abba", "Artist One", "Artist Three", "Muse"};
        },
        30000))
        << user.ListRows("LB_Artist1").join(", ").toStdString();
    UserSession::Settle(500);
    EXPECT_EQ(RippedFiles().size(), 3) << RippedFiles().join(", ").toStdString();
    EXPECT_EQ(user.Window().Lib.SongCount, 5) << "two songs and three ripped tracks";

    // The album the user clicks lists its songs.
    QTabWidget *pages = user.Window().PageControl1;
    for (int page = 0; page < pages->count(); ++page)
        if (pages->widget(page)->isAncestorOf(user.Find("LB_Albums1")))
            pages->setCurrentIndex(page);
    const int album = int(user.ListRows("LB_Albums1").indexOf("Arrival"));
    ASSERT_TRUE(user.ClickCell("LB_Albums1", album));
    EXPECT_TRUE(user.WaitUntil([&] { return user.CellText("SG_All", 1, 3) == "Dancing"; }))
        << user.CellText("SG_All", 1, 3).toStdString();
}

// "Read DVD" without a media player leaves the CD that was read in place: its rows still
// play as CD tracks.
TEST_F(RipSession, FailedDvdReadLeavesTheCDRowsPlaying) {
    ASSERT_TRUE(StartWithDisc());
    ASSERT_TRUE(ReadDisc());
    Settings->MPlayerPath = user.HomeFolder() + "/no/mplayer";
    ASSERT_TRUE(user.Click("SB_ReadDVD"));
    ASSERT_EQ(user.GridRows("StringGridCD"), 5);
    ASSERT_TRUE(user.DoubleClickCell("StringGridCD", 3, 2));
    EXPECT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == "Third"; }))
        << user.VisibleText("LB_Titel").toStdString();
}

} // namespace

} // namespace rip_session_test
