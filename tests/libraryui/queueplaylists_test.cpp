// The queue and playlist commands of the library object, offscreen: a double click
// fills and marks the queue, shuffle switches back to the old order, and the playlist
// commands keep other libraries' lines and refuse names that leave the folder.
#include "core/folders.h"
#include "core/settings.h"
#include "core/corestate.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/ui/queueview.h"
#include "library/ui/songgridwrite.h"
#include "playback/playbackstate.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"
#include "libraryui/libraryfixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QSet>
#include <QToolButton>
#include <gtest/gtest.h>

namespace queueplaylists_test {

namespace {
// Drives the queue and playlist handlers directly on a small in-memory library and reads the
// results back from the grids, QueueData and the files under Root. SetUp gives five songs whose
// index is one less than their song grid row. A double-click copies that grid into the queue,
// where column 6 holds the song's index and column 0 the playing mark. The shuffle and playlist
// tests build on such a queue or on a playlist written below Root, so the order of calls inside
// each test matters.
class QueueWindow : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        // Texts for the user land in Messages, so a test can count and compare them.
        SetMessageHandler([this](const QString &text) { Messages << text; });
        Home.Core.ConfigDir = Root.path();
        // Shuffle must start off, because the tests take the first SB_ShuffleClick as switching it
        // on.
        Settings->Shuffle = false;
        // Six slots for five songs: the last stays blank, and SongCount below says how many count.
        Lib.Songs.assign(6, TSong{});
        for (int i = 0; i < 5; ++i) {
            Lib.Songs[static_cast<size_t>(i)].Path = QString("/m/%1/").arg(i);
            Lib.Songs[static_cast<size_t>(i)].FileName = QString("%1.mp3").arg(i);
            Lib.Songs[static_cast<size_t>(i)].Title = QString("T%1").arg(i);
            // Tracks run 0, 3, 6, 9, 12, so song 2 has track 6, which the queue must show padded
            // as "06".
            Lib.Songs[static_cast<size_t>(i)].Track = static_cast<uint8_t>(i * 3);
        }
        Lib.SongCount = 5;
        // Row 0 is the title row, so five songs need six rows. Column 0 carries the song's index,
        // which links a row to its record: row 3 holds "2".
        Window->SG_All->SetRowCount(6);
        for (int row = 1; row <= 5; ++row)
            Window->SG_All->SetCells(0, row, QString::number(row - 1));
    }
    // The playlist folder lies below ConfigDir, which SetUp points at Root, so files written here
    // are the ones the window's commands read and change.
    QString PlaylistPath(const QString &name) const { return Root.path() + "/playlist/" + name + ".vyk"; }

    QStringList Messages;
};

// A double-click on a grid of 30,000 songs fills the queue a part per turn of the loop: once
// the turns are done the queue holds every song in the grid's order, the clicked song has
// played once and is marked, and the "Playing Queue" page is in front.
TEST_F(QueueWindow, DoubleClickOnALargeGridShowsTheWholeQueueWithTheClickedSongPlaying) {
    constexpr int kSongs = 30000;
    Lib.Songs.assign(kSongs + 1, TSong{});
    for (int i = 0; i < kSongs; ++i) {
        TSong &song = Lib.Songs[static_cast<size_t>(i)];
        song.Path = QString("/m/%1/").arg(i);
        song.FileName = QString("%1.mp3").arg(i);
        song.Title = QString("T%1").arg(i);
    }
    Lib.SongCount = kSongs;
    // Reversed on purpose: row r shows song 30000 - r, so a queue filled in library order instead
    // of grid order would fail the checks below.
    std::vector<int> rows(kSongs); // the grid lists the songs last first
    for (int i = 0; i < kSongs; ++i)
        rows[static_cast<size_t>(i)] = kSongs - 1 - i;
    WriteSongRows(Lib, Window->SG_All, rows, false);
    Window->SG_All->SetRow(20000);

    Window->SG_AllDblClick();
    // The queue fills while events are processed, so the loop turns until a row has been played or
    // 30 seconds are over. A timeout leaves PlayedRows empty and fails the next check instead of
    // hanging.
    const QDeadlineTimer deadline(30000);
    while (PlayedRows.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents();

    // One entry only: the clicked row is played once, not again for each part that is added.
    EXPECT_EQ(PlayedRows, QList<int>{20000});
    TStringGrid *q = Window->SG_Play;
    // The title row adds one. The test stops here on a wrong count, since the cells read below
    // need those rows.
    ASSERT_EQ(q->RowCount(), kSongs + 1);
    EXPECT_EQ(QueueData.PlayQueue.Count(), kSongs);
    EXPECT_EQ(q->Cells(6, 1), QString::number(kSongs - 1));
    // Row 20000 was filled with song 29999 - 19999 = 10000.
    EXPECT_EQ(q->Cells(6, 20000), "10000");
    EXPECT_EQ(q->Cells(3, 20000), "T10000");
    EXPECT_EQ(q->Cells(0, 20000), "»");
    EXPECT_EQ(q->Row(), 20000);
    EXPECT_EQ(QueueData.songrowplaying, 20000);
    EXPECT_EQ(Right.currentWidget(), Window->SG_Play);
}

// Follows song 2 through the queue: clicked in row 3, moved to row 1 by shuffle, and back in row 3
// once shuffle is off.
TEST_F(QueueWindow, DoubleClickFillsTheQueueAndShuffleOffRestoresIt) {
    Window->SG_All->SetRow(3);
    Window->SG_AllDblClick();
    TStringGrid *q = Window->SG_Play;
    ASSERT_EQ(q->RowCount(), 6);
    EXPECT_EQ(q->Cells(0, 3), "»");
    EXPECT_EQ(q->Cells(6, 3), "2");
    // Song 2 has track 2 * 3 = 6, written with two digits.
    EXPECT_EQ(q->Cells(2, 3), "06");
    EXPECT_EQ(q->Cells(2, 1), "");
    EXPECT_EQ(QueueData.songrowplaying, 3);

    // Set before the shuffle so that song 2 counts as playing; it then takes the first row and
    // songrowplaying moves from 3 to 1 with it.
    Playback.IsPlaying = true;
    Window->SB_ShuffleClick();
    EXPECT_TRUE(Settings->Shuffle);
    EXPECT_EQ(q->Cells(6, 1), "2");
    EXPECT_EQ(QueueData.songrowplaying, 1);
    // Sorting by the title column is refused while shuffled, and the refusal gives exactly one
    // message.
    Window->SG_PlayHeaderClick(3);
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "SORT is not allowed when SHUFFLE is active.\rFirst deactivate SHUFFLE.");
    // The second click must bring back the order from before the shuffle: songs 0 to 4 in rows 1
    // to 5.
    Window->SB_ShuffleClick();
    Playback.IsPlaying = false;
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(q->Cells(6, row), QString::number(row - 1));
    // The playing row is found again in the restored order, and the mark moves along with it.
    EXPECT_EQ(QueueData.songrowplaying, 3);
    EXPECT_EQ(q->Cells(0, 3), "»");

    // Empties the queue; the title row is what remains.
    Window->MenuItem62Click();
    EXPECT_EQ(q->RowCount(), 1);
}

// The buttons show their mode: the user must see whether the queue is shuffled and what
// repeats without pressing them to find out.
TEST_F(QueueWindow, ShuffleAndRepeatButtonsShowTheirMode) {
    QToolButton *shuffle = Window->SB_Shuffle, *repeat = Window->SB_Repeat;
    // Starting from 0 makes the three presses below one full round that ends at 0 again.
    Settings->RepeatMode = 0;
    const QString shuffleOff = shuffle->text(), repeatStart = repeat->text();
    Window->SB_ShuffleClick();
    const QString shuffleOn = shuffle->text();
    EXPECT_NE(shuffleOn, shuffleOff);
    EXPECT_TRUE(shuffle->isChecked());
    EXPECT_TRUE(shuffleOn.contains("On", Qt::CaseInsensitive)) << shuffleOn.toStdString();
    Window->SB_ShuffleClick();
    EXPECT_EQ(shuffle->text(), shuffleOff);
    EXPECT_FALSE(shuffle->isChecked());
    EXPECT_TRUE(shuffleOff.contains("Off", Qt::CaseInsensitive)) << shuffleOff.toStdString();

    QStringList shown;
    // Each press moves to the next mode. The button is checked in every mode but 0, so the last
    // press must leave it unchecked.
    for (int press = 0; press < 3; ++press) {
        Window->SB_RepeatClick();
        shown << repeat->text();
        EXPECT_EQ(repeat->isChecked(), Settings->RepeatMode != 0);
    }
    EXPECT_EQ(Settings->RepeatMode, 0);
    EXPECT_EQ(shown.size(), 3);
    // A set drops duplicates, so a size of 3 proves that the three modes have different texts.
    EXPECT_EQ(QSet<QString>(shown.begin(), shown.end()).size(), 3) << shown.join(", ").toStdString();
    EXPECT_TRUE(shown.at(0).contains("Song", Qt::CaseInsensitive)) << shown.at(0).toStdString();
    EXPECT_TRUE(shown.at(1).contains("Queue", Qt::CaseInsensitive)) << shown.at(1).toStdString();
    EXPECT_TRUE(shown.at(2).contains("Off", Qt::CaseInsensitive)) << shown.at(2).toStdString();
}

TEST_F(QueueWindow, PlaylistOpenRemoveAndDeleteKeepTheFileTrue) {
    // The second line names a file that is not in the library. It must survive editing although
    // the grid cannot show it.
    ASSERT_TRUE(WriteBytes(PlaylistPath("Party"), "/m/1/1.mp3\n/elsewhere/x.mp3\n/m/3/3.mp3\n/m/4/4.mp3\n"));
    Window->LaadSpeellijsten();
    ASSERT_EQ(Window->LB_Playlist->count(), 1);
    Window->LB_Playlist->setCurrentRow(0);
    Window->LB_PlaylistClick();
    // Title row plus songs 1, 3 and 4. With the unknown line skipped, grid row 2 is the third line
    // of the file, so a row number cannot serve as a line number.
    ASSERT_EQ(Window->SG_All->RowCount(), 4);
    EXPECT_EQ(Window->SG_All->Cells(0, 2), "3");

    // Clearing, moving to row 2 and then resetting leaves row 2 selected, which the remove command
    // acts on.
    Window->GridSelectionAll->ClearSelection();
    Window->SG_All->SetRow(2);
    Window->GridSelectionAll->Reset();
    ASSERT_TRUE(Window->GridSelectionAll->IsSelected(1, 2));
    Window->MI_RemoveFromPlaylistClick();
    // Song 3's line alone is gone; the line from elsewhere keeps its place between the others.
    EXPECT_EQ(ReadBytes(PlaylistPath("Party")), "/m/1/1.mp3\n/elsewhere/x.mp3\n/m/4/4.mp3\n");
    EXPECT_EQ(Window->SG_All->RowCount(), 3);

    // Deleting takes away the file, its entry in the list and the rows shown from it.
    Window->SB_DeleteClick();
    EXPECT_FALSE(QFileInfo::exists(PlaylistPath("Party")));
    EXPECT_EQ(Window->LB_Playlist->count(), 0);
    EXPECT_EQ(Window->SG_All->RowCount(), 1);
}

TEST_F(QueueWindow, NameDialogRefusesOutsideNamesAndTakenOnes) {
    for (const char *bad : {"../x", "a/b", "", "."})
        EXPECT_FALSE(Window->PlaylistDialogOk(bad, 1)) << bad;
    // "../x" would resolve from the playlist folder to x.vyk directly in Root, so its absence
    // shows that nothing was written outside.
    EXPECT_FALSE(QFileInfo::exists(Root.path() + "/x.vyk"));
    EXPECT_TRUE(Window->PlaylistDialogOk("New", 1));
    // Drops what the calls above may have reported, so that the count below covers just the
    // refused duplicate.
    Messages.clear();
    EXPECT_FALSE(Window->PlaylistDialogOk("New", 1));
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "\"New\" does already exists.  Please choose another name.");

    // Fills the queue from the song grid, so the next call has five songs to save.
    Window->SG_All->SetRow(1);
    Window->SG_AllDblClick();
    EXPECT_TRUE(Window->PlaylistDialogOk("Queue", 4));
    // The queue is saved as one full path per line, in queue order.
    EXPECT_EQ(ReadBytes(PlaylistPath("Queue")),
              "/m/0/0.mp3\n/m/1/1.mp3\n/m/2/2.mp3\n/m/3/3.mp3\n/m/4/4.mp3\n");
    // An existing playlist is made current before the call with 2. Its new name, with a blank and
    // brackets, is accepted and becomes the third entry.
    Window->LB_Playlist->setCurrentRow(0);
    EXPECT_TRUE(Window->PlaylistDialogOk("New (copy)", 2));
    EXPECT_EQ(Window->LB_Playlist->count(), 3);
}
} // namespace

} // namespace queueplaylists_test
