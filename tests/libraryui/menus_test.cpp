// The menus, the Playlists tab and the name dialog of the library object, offscreen:
// the dialog's modes and its refusals, the "Add to playlist" submenus kept true through
// new, copy, rename and delete, the append commands, the enable states, the queue's
// right click, drag and album commands, and the song grid's title-click sort.
#include "core/folders.h"
#include "core/settings.h"
#include "core/corestate.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/ui/formnewplaylist.h"
#include "library/ui/queueview.h"
#include "playback/playbackstate.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"
#include "libraryui/libraryfixture.h"

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace menus_test {

namespace {
// Fixture on top of LibraryObject: a made-up library of 11 songs, numbered 0 to 10, listed in the
// song grid, with notices and questions collected in Messages and Asked instead of being shown.
// The tests call the window's handlers directly, then compare the grids, the queue and the
// playlist files under Root.
class Menus : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        // Texts land in Messages, so a refusal can be checked without a message box waiting for a
        // click.
        SetMessageHandler([this](const QString &text) { Messages << text; });
        // Each question is kept as one string, the caption and its lines joined by "|", so an
        // empty line shows up as "||". The answer is yes every time, which lets the delete
        // commands go through.
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            Asked << caption + "|" + lines.join("|");
            return kModalYes;
        });
        // Playlist files are read and written under this temporary folder, which PlaylistPath
        // relies on.
        Home.Core.ConfigDir = Root.path();
        QDir().mkpath(Root.path() + "/playlist");
        Settings->Shuffle = false;
        // One slot more than SongCount: index 11 exists in the vector but lies outside the
        // library's count, which the sorted queue test uses as a number past the end.
        Lib.Songs.assign(12, TSong{});
        for (int i = 0; i < 11; ++i) {
            TSong &s = Lib.Songs[static_cast<size_t>(i)];
            s.Path = QString("/m/%1/").arg(i);
            s.FileName = QString("%1.mp3").arg(i);
            s.Title = QString("T%1").arg(i);
            // Songs 0 to 5 are album L by A, songs 6 to 10 are album M by B. The cover browser
            // test counts on M having five songs.
            s.Artist = i < 6 ? "A" : "B";
            s.Album = i < 6 ? "L" : "M";
        }
        Lib.SongCount = 11;
        FillSongGrid(11);
    }
    // Grid row 0 is the header, so row r shows song r - 1; column 0 carries the song's number.
    // Every row and song number in the tests follows from this offset.
    void FillSongGrid(int rows) {
        TStringGrid *g = Window->SG_All;
        g->SetRowCount(rows + 1);
        for (int row = 1; row <= rows; ++row) {
            const TSong &s = Lib.Songs[static_cast<size_t>(row - 1)];
            g->SetCells(0, row, QString::number(row - 1));
            g->SetCells(5, row, s.Path.Text());
            g->SetCells(6, row, s.FileName.Text());
        }
    }
    // Replaces the selection with the given rows. Each press adds its row to the ones before, and
    // the last row given stays the grid's current row.
    void SelectRows(TStringGrid *grid, TGridSelection *selection, std::initializer_list<int> rows) {
        selection->ClearSelection();
        for (int r : rows) {
            grid->SetRow(r);
            selection->MouseDown(true, {false, true}, {1, r});
            selection->MouseUp();
        }
    }
    QString PlaylistPath(const QString &name) const { return Root.path() + "/playlist/" + name + ".vyk"; }
    static QStringList Captions(QMenu *menu) {
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        return texts;
    }
    // Answers the modal name dialog: each name is typed and confirmed with Enter in turn.
    void AnswerDialog(const QStringList &names) {
        // Call this before the command that opens the dialog: the command blocks in the modal
        // loop, and the steps run from timers inside that loop.
        Proposed.clear();
        // Shared, because the steps take names from the list after this function has returned.
        auto remaining = std::make_shared<QStringList>(names);
        auto step = std::make_shared<std::function<void()>>();
        *step = [this, remaining, step] {
            // The first step may run before the dialog is up, so it tries again every 5 ms.
            if (!Window->FormNewPlaylist->isVisible()) {
                QTimer::singleShot(5, *step);
                return;
            }
            // Read before the first name overwrites it, so this keeps the text the dialog itself
            // proposed.
            if (Proposed.isEmpty())
                Proposed = Window->FormNewPlaylist->Edit1->text();
            // The names are used up and the dialog is still open: press its other button, so that
            // the command does not wait forever.
            if (remaining->isEmpty()) {
                Window->FormNewPlaylist->SpeedButton2->click();
                return;
            }
            Window->FormNewPlaylist->Edit1->setText(remaining->takeFirst());
            // sendEvent delivers the key at once, so the visibility check below already sees the
            // outcome: a dialog still open has refused the name, and the next one is tried.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(Window->FormNewPlaylist->Edit1, &enter);
            if (Window->FormNewPlaylist->isVisible())
                QTimer::singleShot(0, *step);
        };
        QTimer::singleShot(0, *step);
    }
    // Leaves out the header, so index 0 of the result is grid row 1.
    QStringList Column(TStringGrid *grid, int col) const {
        QStringList cells;
        for (int r = 1; r < grid->RowCount(); ++r)
            cells << grid->Cells(col, r);
        return cells;
    }

    QStringList Messages, Asked;
    QString Proposed;
};

TEST_F(Menus, EmptyFolderDisablesBothAddToPlaylistMenus) {
    Window->LaadSpeellijsten();
    EXPECT_EQ(Window->LB_Playlist->count(), 0);
    EXPECT_FALSE(Window->MI_AddToPlaylist1->isEnabled());
    EXPECT_FALSE(Window->MI_AddToPlaylist2->isEnabled());
    EXPECT_FALSE(Window->SB_Save->isEnabled());
}

TEST_F(Menus, NewCopyRenameAndDeleteKeepEachPlaylistOnceInBothSubmenus) {
    AnswerDialog({"Party"});
    Window->SB_NewClick();
    EXPECT_TRUE(QFileInfo::exists(PlaylistPath("Party")));
    EXPECT_TRUE(Window->MI_AddToPlaylist1->isEnabled());

    // Copy proposes "name (copy)"; a taken name is refused and the dialog stays open.
    Window->LB_Playlist->setCurrentRow(0);
    AnswerDialog({"Party", "Rock & Roll"});
    Window->SB_CopyClick();
    EXPECT_EQ(Proposed, "Party (copy)");
    EXPECT_TRUE(Messages.contains("\"Party\" does already exists.  Please choose another name."));
    EXPECT_TRUE(QFileInfo::exists(PlaylistPath("Rock & Roll")));

    Window->LB_Playlist->setCurrentRow(0);
    AnswerDialog({"Dance"});
    Window->SB_RenameClick();
    EXPECT_FALSE(QFileInfo::exists(PlaylistPath("Party")));
    EXPECT_TRUE(QFileInfo::exists(PlaylistPath("Dance")));
    // "&&" is how a Qt menu shows a single "&"; one alone would mark the next letter as a
    // shortcut. The file name keeps its single "&".
    EXPECT_EQ(Captions(Window->MI_AddToPlaylist1), (QStringList{"Dance", "Rock && Roll"}));
    EXPECT_EQ(Captions(Window->MI_AddToPlaylist2), (QStringList{"Dance", "Rock && Roll"}));
    // The queue's "Add selected" item is a plain command and must not have picked up a submenu
    // while the lists were rebuilt.
    EXPECT_EQ(Window->MenuItem65->menu(), nullptr);

    Window->LB_Playlist->setCurrentRow(0);
    Window->SB_DeleteClick();
    EXPECT_EQ(Captions(Window->MI_AddToPlaylist1), (QStringList{"Rock && Roll"}));
    Window->LB_Playlist->setCurrentRow(0);
    Window->SB_DeleteClick();
    EXPECT_TRUE(Captions(Window->MI_AddToPlaylist1).isEmpty());
    EXPECT_FALSE(Window->MI_AddToPlaylist1->isEnabled());
    // SetUp listed 11 songs; after the last delete only the header row is left.
    EXPECT_EQ(Window->SG_All->RowCount(), 1);
}

TEST_F(Menus, CopyAndRenameWithoutSelectionOnlyAsk) {
    Messages.clear();
    Window->SB_CopyClick();
    Window->SB_RenameClick();
    EXPECT_EQ(Messages, (QStringList{"Please select the Playlist you want to copy",
                                     "Please select the Playlist you want to rename"}));
}

TEST_F(Menus, AppendCommandsWriteTheSelectedRowsAndTellTheCount) {
    // A path the library does not know, to show that appending leaves the existing lines alone.
    ASSERT_TRUE(WriteBytes(PlaylistPath("P"), "/elsewhere/x.mp3\n"));
    Window->LaadSpeellijsten();
    Window->GridSelectionAll->ClearSelection();
    // With nothing selected the command still reports, with a count of 0, and the file stays as it
    // was.
    Window->OnSubItemHasClick("P");
    EXPECT_EQ(ReadBytes(PlaylistPath("P")), "/elsewhere/x.mp3\n");
    ASSERT_FALSE(Asked.isEmpty());
    EXPECT_EQ(Asked.last(), "P|0 Songs added to the playlist:||P");

    // Rows 2 and 4 are songs 1 and 3, hence /m/1/1.mp3 and /m/3/3.mp3.
    SelectRows(Window->SG_All, Window->GridSelectionAll, {2, 4});
    Window->OnSubItemHasClick("P");
    EXPECT_EQ(ReadBytes(PlaylistPath("P")), "/elsewhere/x.mp3\n/m/1/1.mp3\n/m/3/3.mp3\n");

    Window->OnSubItem2HasClick("Gone");
    EXPECT_EQ(Asked.last(), "Warning|No playlist selected||Please select a playlist and try again");

    // The queue's rows: the selection of the queue grid, and a dragged current row.
    Window->SG_All->SetRow(1);
    // The double-click fills the queue with all 11 songs in grid order, so queue row r is song r -
    // 1 as well: row 6 below is song 5.
    Window->SG_AllDblClick();
    SelectRows(Window->SG_Play, Window->GridSelectionPlay, {6});
    Window->LB_Playlist->setCurrentRow(0);
    Window->MenuItem65Click();
    EXPECT_EQ(ReadBytes(PlaylistPath("P")), "/elsewhere/x.mp3\n/m/1/1.mp3\n/m/3/3.mp3\n/m/5/5.mp3\n");
    Window->LB_PlaylistDragDrop(-1); // below the last item
    // A drop takes the current row, here row 3 with song 2. The exact file comparison below also
    // proves that the drop at -1 wrote nothing.
    Window->SG_Play->SetRow(3);
    Window->LB_PlaylistDragDrop(0);
    EXPECT_EQ(ReadBytes(PlaylistPath("P")),
              "/elsewhere/x.mp3\n/m/1/1.mp3\n/m/3/3.mp3\n/m/5/5.mp3\n/m/2/2.mp3\n");
    EXPECT_EQ(Asked.last(), "P|Added the following song to the playlist||2.mp3");
}

TEST_F(Menus, SaveQueueAsPlaylistAddsItToBothSubmenus) {
    // No answers are prepared here, so a dialog opened by mistake would hang the test.
    Window->MenuItem64Click(); // an empty queue: no dialog at all
    Window->SG_All->SetRow(1);
    Window->SG_AllDblClick();
    // "../out" would put the file outside the playlist folder; it has to be refused, and then
    // "Queue" is accepted.
    AnswerDialog({"../out", "Queue"});
    Window->MenuItem64Click();
    EXPECT_FALSE(QFileInfo::exists(Root.path() + "/out.vyk"));
    // One line for each of the 11 queued songs.
    EXPECT_EQ(ReadBytes(PlaylistPath("Queue")).count('\n'), 11);
    EXPECT_EQ(Captions(Window->MI_AddToPlaylist1), (QStringList{"Queue"}));
    EXPECT_EQ(Captions(Window->MI_AddToPlaylist2), (QStringList{"Queue"}));
}

TEST_F(Menus, OpeningAPlaylistEnablesItsItemsAndAnyOtherFillDisablesThem) {
    ASSERT_TRUE(WriteBytes(PlaylistPath("P"), "/m/1/1.mp3\n/m/2/2.mp3\n"));
    Window->LaadSpeellijsten();
    // Reports a moved row, which makes a shown playlist worth saving; here the grid shows the
    // library, so "Save" stays off.
    Window->SG_AllColRowMoved(1, 2);
    EXPECT_FALSE(Window->SB_Save->isEnabled()); // no playlist shown
    Window->LB_Playlist->setCurrentRow(0);
    Window->LB_PlaylistClick();
    EXPECT_TRUE(Window->MI_RemoveFromPlaylist->isEnabled());
    EXPECT_TRUE(Window->MenuItem65->isEnabled());
    EXPECT_EQ(Window->MenuItem65->text(), "Add selected to P");
    Window->SG_AllColRowMoved(1, 2);
    EXPECT_TRUE(Window->SB_Save->isEnabled());
    Window->SB_SaveClick();
    EXPECT_FALSE(Window->SB_Save->isEnabled());
    // Turns "Save" on again, so that the check after the artist click shows the new fill switching
    // it off and not the save before it.
    Window->SG_AllColRowMoved(1, 2);
    // The artist list is filled by hand; row 1 is "A".
    Window->LB_Artist1->clear();
    Window->LB_Artist1->addItems({"All", "A", "B"});
    Window->LB_Artist1->setCurrentRow(1);
    Window->LB_Artist1Clicked();
    EXPECT_FALSE(Window->SB_Save->isEnabled());
    EXPECT_FALSE(Window->MI_RemoveFromPlaylist->isEnabled());
    EXPECT_TRUE(QueueData.ActivePlaylistName.isEmpty());
}

TEST_F(Menus, PlayWithoutAddingLeavesTheQueueAndPlayWithAddingAppends) {
    Window->SG_All->SetRow(1);
    Window->SG_AllDblClick();
    // Row 4 is song 3, titled "T3".
    Window->SG_All->SetRow(4);
    Window->MI_SGAll_Play2Click();
    EXPECT_EQ(QueueData.PlayQueue.Count(), 11);
    EXPECT_EQ(Playback.Stream, kStreamDeckA);
    EXPECT_EQ(Lib.FileSong.Title.Text(), "T3");
    Window->MI_SGAll_Play1Click();
    ASSERT_EQ(QueueData.PlayQueue.Count(), 12);
    // SongAt counts from 1 like the grid rows, so 12 is the row just appended, and the value is
    // the song's number.
    EXPECT_EQ(QueueData.PlayQueue.SongAt(12), 3);
    EXPECT_EQ(Window->SG_Play->Row(), 12);
}

// Whoever shows the queue elsewhere hears of every edit, and only of edits: playing a
// library song on its own leaves the queue and says nothing.
TEST_F(Menus, EveryQueueEditTellsTheQueueChangedAndPlayingAloneDoesNot) {
    int told = 0;
    QObject::connect(&QueueData, &QueueState::QueueChanged, [&] { ++told; });
    Window->SG_All->SetRow(1);
    Window->SG_AllDblClick();
    // Filling the queue with 11 songs counts as one edit, not eleven.
    EXPECT_EQ(told, 1);
    Window->SG_All->SetRow(4);
    Window->MI_SGAll_Play2Click();
    EXPECT_EQ(told, 1);
    Window->MI_SGAll_Play1Click();
    EXPECT_EQ(told, 2);
    Window->SG_PlayColRowMoved(1, 2);
    EXPECT_EQ(told, 3);
    Window->MenuItem62Click(); // empties the queue
    EXPECT_EQ(told, 4);
    EXPECT_EQ(QueueData.PlayQueue.Count(), 0);
}

TEST_F(Menus, RightClickOnAnUnselectedQueueRowSelectsItAlone) {
    Window->SG_All->SetRow(1);
    Window->SG_AllDblClick();
    Window->SG_Play->resize(600, 400);
    SelectRows(Window->SG_Play, Window->GridSelectionPlay, {1, 2});
    // The view's rows do not count the header, so view row 2 is grid row 3; 5 pixels further down
    // is inside the row.
    const QPoint onRow3(40, Window->SG_Play->rowViewportPosition(2) + 5);
    Window->SG_PlayMouseUp(Qt::RightButton, onRow3);
    // The right click opens the queue's menu, which is closed before going on.
    Window->PM_Play->hide();
    EXPECT_EQ(Window->SG_Play->Row(), 3);
    EXPECT_TRUE(Window->GridSelectionPlay->IsSelected(1, 3));
    EXPECT_FALSE(Window->GridSelectionPlay->IsSelected(1, 1));
    // On a selected row the selection stays.
    SelectRows(Window->SG_Play, Window->GridSelectionPlay, {2, 3});
    // Row 3 is already selected this time, so row 2 must stay selected with it.
    Window->SG_PlayMouseUp(Qt::RightButton, onRow3);
    Window->PM_Play->hide();
    EXPECT_TRUE(Window->GridSelectionPlay->IsSelected(1, 2));
}

TEST_F(Menus, DraggingAQueueRowKeepsThePlayingRow) {
    Window->SG_All->SetRow(4);
    Window->SG_AllDblClick();
    ASSERT_EQ(QueueData.songrowplaying, 4);
    EXPECT_EQ(Right.currentWidget(), Window->SG_Play);
    // Moving row 7 to row 2 pushes rows 2 to 6 down by one, so the playing row goes from 4 to 5
    // and its "»" mark with it. Column 6 of the queue holds the song number: the moved row was
    // song 6.
    Window->QueueDragRow = 7;
    Window->SG_PlayDragDrop(2);
    EXPECT_EQ(QueueData.songrowplaying, 5);
    EXPECT_EQ(Window->SG_Play->Cells(0, 5), "»");
    EXPECT_EQ(Window->SG_Play->Cells(6, 2), "6");
    Window->QueueDragRow = 0; // no source row: nothing
    Window->SG_PlayDragDrop(3);
    EXPECT_EQ(Window->SG_Play->Cells(6, 2), "6");
}

TEST_F(Menus, CoverBrowserAddsTheAlbumAtTheBeginning) {
    Window->SG_All->SetRow(2);
    Window->SG_AllDblClick();
    ASSERT_EQ(QueueData.songrowplaying, 2);
    auto *thumb = new QListWidgetItem("M", Window->ThumbControl1);
    // Song 7 is one of album M's songs 6 to 10.
    thumb->setData(Qt::UserRole, "7");
    Window->ThumbControl1->setCurrentItem(thumb);
    Window->Mi_AddBeginQueueClick();
    // 11 queued songs and the 5 of the album. They go in front, so the playing row moves from 2 to
    // 7.
    EXPECT_EQ(QueueData.PlayQueue.Count(), 16);
    EXPECT_EQ(Column(Window->SG_Play, 6).mid(0, 5), (QStringList{"6", "7", "8", "9", "10"}));
    EXPECT_EQ(QueueData.songrowplaying, 7);
    // This one adds the album at the end instead: 16 + 5 = 21 rows, the last being song 10.
    Window->MenuItem135Click();
    EXPECT_EQ(QueueData.PlayQueue.Count(), 21);
    EXPECT_EQ(QueueData.PlayQueue.SongAt(21), 10);
}

TEST_F(Menus, SongGridTitleClickSortsAsTextAndCarriesTheSelection) {
    FillSongGrid(11);
    SelectRows(Window->SG_All, Window->GridSelectionAll, {10}); // song 9
    Window->SG_AllHeaderClick(0);
    // Compared as text, "10" comes before "2", so song 9 moves from row 10 to the last row, 11,
    // and its selection must go with it.
    EXPECT_EQ(Column(Window->SG_All, 0),
              (QStringList{"0", "1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_TRUE(Window->GridSelectionAll->IsSelected(1, 11));
    EXPECT_FALSE(Window->GridSelectionAll->IsSelected(1, 10));
    // A second click on the same title reverses the order, which brings song 9 to row 1.
    Window->SG_AllHeaderClick(0);
    EXPECT_EQ(Column(Window->SG_All, 0).first(), "9");
    EXPECT_TRUE(Window->GridSelectionAll->IsSelected(1, 1));
}

// The queue takes each row's song from the number the row carries, after a sort too;
// rows that name no song of the library give no queue row.
TEST_F(Menus, SortedSongGridQueuesTheSongOfEachRow) {
    FillSongGrid(11);
    // Row 4 is song 3 and row 6 is song 5. Only the number in column 0 is changed; the file names
    // keep their place in the sort.
    Window->SG_All->SetCells(0, 4, "x"); // song 3's row names no song
    Window->SG_All->SetCells(0, 6, "11"); // past the library
    Window->SG_AllHeaderClick(6); // file names as text: 0, 1, 10, 2, ...
    ASSERT_EQ(Column(Window->SG_All, 6).mid(0, 4), (QStringList{"0.mp3", "1.mp3", "10.mp3", "2.mp3"}));
    StringGridModel *model = Window->SG_All->Grid();
    // View row 2 is grid row 3, "10.mp3". The number comes back as an integer, or as no value at
    // all where the cell names no song.
    EXPECT_EQ(model->data(model->index(2, 0), Qt::UserRole), QVariant(10));
    EXPECT_FALSE(model->data(model->index(4, 0), Qt::UserRole).isValid()); // the "x" row
    Window->SG_All->SetRow(3);
    Window->SG_AllDblClick();
    const int started = QueueData.songplaying;
    // Songs 3 and 5 are missing, as their rows carried no usable number; the others keep the
    // sorted order. Playing starts at song 10, the song of the clicked row, although the rows no
    // longer match the song numbers.
    EXPECT_EQ(QueueData.PlayQueue.Songs(), (std::vector<int>{0, 1, 10, 2, 4, 6, 7, 8, 9}));
    EXPECT_EQ(started, 10);
}
} // namespace

namespace {
TEST_F(Menus, QueuePaintsItsSelectedRowsAndItsCurrentRowHighlighted) {
    FillSongGrid(3);
    Window->SG_All->SetRow(1);
    Window->SG_AllDblClick();
    TStringGrid *q = Window->SG_Play;
    Right.show(); // a hidden grid lays out no viewport to paint
    q->resize(500, 300);
    // Rows 1 and 3 are selected and row 2 is then made current, so the three rows cover both
    // reasons for a highlight.
    SelectRows(q, Window->GridSelectionPlay, {1, 3});
    q->SetRow(2);
    const QImage image = q->viewport()->grab().toImage();
    // Samples a point 2 pixels in from the bottom right corner of the row's cell in column 5, near
    // the edge, to catch the background colour.
    auto colourAt = [&](int row) {
        const int x = q->columnViewportPosition(5) + q->columnWidth(5) - 2;
        const int y = q->rowViewportPosition(row - 1) + q->rowHeight(row - 1) - 2;
        // The grabbed image can have more pixels than the widget on a scaled screen; at a ratio of
        // 2, x = 100 is read at 200.
        return image.pixelColor(x * image.width() / q->viewport()->width(),
                                y * image.height() / q->viewport()->height());
    };
    // Selected rows show across the row, so the user sees what "Remove Selected" takes.
    EXPECT_EQ(colourAt(1), q->palette().color(QPalette::Highlight));
    EXPECT_EQ(colourAt(2), q->palette().color(QPalette::Highlight));
    EXPECT_EQ(colourAt(3), q->palette().color(QPalette::Highlight));
}
} // namespace

} // namespace menus_test
