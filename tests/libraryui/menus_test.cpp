// The menus, the Playlists tab and the name dialog on the real main window, offscreen:
// the dialog's modes and its refusals, the "Add to playlist" submenus kept true through
// new, copy, rename and delete, the append commands, the enable states, the queue's
// right click, drag and album commands, and the song grid's title-click sort.
#include "core/folders.h"
#include "core/settings.h"
#include "core/corestate.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "playback/ui/playbackwindow.h"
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

#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        SetMessageHandler([this](const QString &text) { Messages << text; });
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            Asked << caption + "|" + lines.join("|");
            return kModalYes;
        });
        CreateForms(Home.Core);
        Form1->Core.ConfigDir = Root.path();
        QDir().mkpath(Root.path() + "/playlist");
        Settings->Shuffle = false;
        Form1->Lib.Songs.assign(12, TSong{});
        for (int i = 0; i < 11; ++i) {
            TSong &s = Form1->Lib.Songs[static_cast<size_t>(i)];
            s.Path = QString("/m/%1/").arg(i);
            s.FileName = QString("%1.mp3").arg(i);
            s.Title = QString("T%1").arg(i);
            s.Artist = i < 6 ? "A" : "B";
            s.Album = i < 6 ? "L" : "M";
        }
        Form1->Lib.SongCount = 11;
        Form1->QueueData.PlayQueue.Clear();
        Form1->QueueData.ActivePlaylistName.clear();
        Form1->QueueData.OpenedPlaylistName.clear();
        FillSongGrid(11);
    }
    void TearDown() override { DestroyForms(); }
    void FillSongGrid(int rows) {
        TStringGrid *g = Form1->SG_All;
        g->SetRowCount(rows + 1);
        for (int row = 1; row <= rows; ++row) {
            const TSong &s = Form1->Lib.Songs[static_cast<size_t>(row - 1)];
            g->SetCells(0, row, QString::number(row - 1));
            g->SetCells(5, row, s.Path.Text());
            g->SetCells(6, row, s.FileName.Text());
        }
    }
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
        Proposed.clear();
        auto remaining = std::make_shared<QStringList>(names);
        auto step = std::make_shared<std::function<void()>>();
        *step = [this, remaining, step] {
            if (!FormNewPlaylist->isVisible()) {
                QTimer::singleShot(5, *step);
                return;
            }
            if (Proposed.isEmpty())
                Proposed = FormNewPlaylist->Edit1->text();
            if (remaining->isEmpty()) {
                FormNewPlaylist->SpeedButton2->click();
                return;
            }
            FormNewPlaylist->Edit1->setText(remaining->takeFirst());
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(FormNewPlaylist->Edit1, &enter);
            if (FormNewPlaylist->isVisible())
                QTimer::singleShot(0, *step);
        };
        QTimer::singleShot(0, *step);
    }
    QStringList Column(TStringGrid *grid, int col) const {
        QStringList cells;
        for (int r = 1; r < grid->RowCount(); ++r)
            cells << grid->Cells(col, r);
        return cells;
    }

    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    QStringList Messages, Asked;
    QString Proposed;
};

TEST_F(Menus, EmptyFolderDisablesBothAddToPlaylistMenus) {
    Form1->LaadSpeellijsten();
    EXPECT_EQ(Form1->LB_Playlist->count(), 0);
    EXPECT_FALSE(Form1->MI_AddToPlaylist1->isEnabled());
    EXPECT_FALSE(Form1->MI_AddToPlaylist2->isEnabled());
    EXPECT_FALSE(Form1->SB_Save->isEnabled());
}

TEST_F(Menus, NewCopyRenameAndDeleteKeepEachPlaylistOnceInBothSubmenus) {
    AnswerDialog({"Party"});
    Form1->SB_NewClick();
    EXPECT_TRUE(QFileInfo::exists(PlaylistPath("Party")));
    EXPECT_TRUE(Form1->MI_AddToPlaylist1->isEnabled());

    // Copy proposes "name (copy)"; a taken name is refused and the dialog stays open.
    Form1->LB_Playlist->setCurrentRow(0);
    AnswerDialog({"Party", "Rock & Roll"});
    Form1->SB_CopyClick();
    EXPECT_EQ(Proposed, "Party (copy)");
    EXPECT_TRUE(Messages.contains("\"Party\" does already exists.  Please choose another name."));
    EXPECT_TRUE(QFileInfo::exists(PlaylistPath("Rock & Roll")));

    Form1->LB_Playlist->setCurrentRow(0);
    AnswerDialog({"Dance"});
    Form1->SB_RenameClick();
    EXPECT_FALSE(QFileInfo::exists(PlaylistPath("Party")));
    EXPECT_TRUE(QFileInfo::exists(PlaylistPath("Dance")));
    EXPECT_EQ(Captions(Form1->MI_AddToPlaylist1), (QStringList{"Dance", "Rock && Roll"}));
    EXPECT_EQ(Captions(Form1->MI_AddToPlaylist2), (QStringList{"Dance", "Rock && Roll"}));
    EXPECT_EQ(Form1->MenuItem65->menu(), nullptr);

    Form1->LB_Playlist->setCurrentRow(0);
    Form1->SB_DeleteClick();
    EXPECT_EQ(Captions(Form1->MI_AddToPlaylist1), (QStringList{"Rock && Roll"}));
    Form1->LB_Playlist->setCurrentRow(0);
    Form1->SB_DeleteClick();
    EXPECT_TRUE(Captions(Form1->MI_AddToPlaylist1).isEmpty());
    EXPECT_FALSE(Form1->MI_AddToPlaylist1->isEnabled());
    EXPECT_EQ(Form1->SG_All->RowCount(), 1);
}

TEST_F(Menus, CopyAndRenameWithoutSelectionOnlyAsk) {
    Messages.clear();
    Form1->SB_CopyClick();
    Form1->SB_RenameClick();
    EXPECT_EQ(Messages, (QStringList{"Please select the Playlist you want to copy",
                                     "Please select the Playlist you want to rename"}));
}

TEST_F(Menus, AppendCommandsWriteTheSelectedRowsAndTellTheCount) {
    ASSERT_TRUE(WriteBytes(PlaylistPath("P"), "/elsewhere/x.mp3\n"));
    Form1->LaadSpeellijsten();
    Form1->GridSelectionAll->ClearSelection();
    Form1->OnSubItemHasClick("P");
    EXPECT_EQ(ReadBytes(PlaylistPath("P")), "/elsewhere/x.mp3\n");
    ASSERT_FALSE(Asked.isEmpty());
    EXPECT_EQ(Asked.last(), "P|0 Songs added to the playlist:||P");

    SelectRows(Form1->SG_All, Form1->GridSelectionAll, {2, 4});
    Form1->OnSubItemHasClick("P");
    EXPECT_EQ(ReadBytes(PlaylistPath("P")), "/elsewhere/x.mp3\n/m/1/1.mp3\n/m/3/3.mp3\n");

    Form1->OnSubItem2HasClick("Gone");
    EXPECT_EQ(Asked.last(), "Warning|No playlist selected||Please select a playlist and try again");

    // The queue's rows: the selection of the queue grid, and a dragged current row.
    Form1->SG_All->SetRow(1);
    Form1->SG_AllDblClick();
    SelectRows(Form1->SG_Play, Form1->GridSelectionPlay, {6});
    Form1->LB_Playlist->setCurrentRow(0);
    Form1->MenuItem65Click();
    EXPECT_EQ(ReadBytes(PlaylistPath("P")), "/elsewhere/x.mp3\n/m/1/1.mp3\n/m/3/3.mp3\n/m/5/5.mp3\n");
    Form1->LB_PlaylistDragDrop(-1); // below the last item
    Form1->SG_Play->SetRow(3);
    Form1->LB_PlaylistDragDrop(0);
    EXPECT_EQ(ReadBytes(PlaylistPath("P")),
              "/elsewhere/x.mp3\n/m/1/1.mp3\n/m/3/3.mp3\n/m/5/5.mp3\n/m/2/2.mp3\n");
    EXPECT_EQ(Asked.last(), "P|Added the following song to the playlist||2.mp3");
}

TEST_F(Menus, SaveQueueAsPlaylistAddsItToBothSubmenus) {
    Form1->MenuItem64Click(); // an empty queue: no dialog at all
    Form1->SG_All->SetRow(1);
    Form1->SG_AllDblClick();
    AnswerDialog({"../out", "Queue"});
    Form1->MenuItem64Click();
    EXPECT_FALSE(QFileInfo::exists(Root.path() + "/out.vyk"));
    EXPECT_EQ(ReadBytes(PlaylistPath("Queue")).count('\n'), 11);
    EXPECT_EQ(Captions(Form1->MI_AddToPlaylist1), (QStringList{"Queue"}));
    EXPECT_EQ(Captions(Form1->MI_AddToPlaylist2), (QStringList{"Queue"}));
}

TEST_F(Menus, OpeningAPlaylistEnablesItsItemsAndAnyOtherFillDisablesThem) {
    ASSERT_TRUE(WriteBytes(PlaylistPath("P"), "/m/1/1.mp3\n/m/2/2.mp3\n"));
    Form1->LaadSpeellijsten();
    Form1->SG_AllColRowMoved(1, 2);
    EXPECT_FALSE(Form1->SB_Save->isEnabled()); // no playlist shown
    Form1->LB_Playlist->setCurrentRow(0);
    Form1->LB_PlaylistClick();
    EXPECT_TRUE(Form1->MI_RemoveFromPlaylist->isEnabled());
    EXPECT_TRUE(Form1->MenuItem65->isEnabled());
    EXPECT_EQ(Form1->MenuItem65->text(), "Add selected to P");
    Form1->SG_AllColRowMoved(1, 2);
    EXPECT_TRUE(Form1->SB_Save->isEnabled());
    Form1->SB_SaveClick();
    EXPECT_FALSE(Form1->SB_Save->isEnabled());
    Form1->SG_AllColRowMoved(1, 2);
    Form1->LB_Artist1->clear();
    Form1->LB_Artist1->addItems({"All", "A", "B"});
    Form1->LB_Artist1->setCurrentRow(1);
    Form1->LB_Artist1Clicked();
    EXPECT_FALSE(Form1->SB_Save->isEnabled());
    EXPECT_FALSE(Form1->MI_RemoveFromPlaylist->isEnabled());
    EXPECT_TRUE(Form1->QueueData.ActivePlaylistName.isEmpty());
}

TEST_F(Menus, PlayWithoutAddingLeavesTheQueueAndPlayWithAddingAppends) {
    Form1->SG_All->SetRow(1);
    Form1->SG_AllDblClick();
    Form1->SG_All->SetRow(4);
    Form1->MI_SGAll_Play2Click();
    EXPECT_EQ(Form1->QueueData.PlayQueue.Count(), 11);
    EXPECT_EQ(Form1->PlayState.Stream, kStreamDeckA);
    EXPECT_EQ(Form1->Lib.FileSong.Title.Text(), "T3");
    Form1->MI_SGAll_Play1Click();
    ASSERT_EQ(Form1->QueueData.PlayQueue.Count(), 12);
    EXPECT_EQ(Form1->QueueData.PlayQueue.SongAt(12), 3);
    EXPECT_EQ(Form1->SG_Play->Row(), 12);
    Form1->Playback().SB_StopClick();
}

// Whoever shows the queue elsewhere hears of every edit, and only of edits: playing a
// library song on its own leaves the queue and says nothing.
TEST_F(Menus, EveryQueueEditTellsTheQueueChangedAndPlayingAloneDoesNot) {
    int told = 0;
    QObject::connect(&Form1->QueueData, &QueueState::QueueChanged, [&] { ++told; });
    Form1->SG_All->SetRow(1);
    Form1->SG_AllDblClick();
    EXPECT_EQ(told, 1);
    Form1->SG_All->SetRow(4);
    Form1->MI_SGAll_Play2Click();
    EXPECT_EQ(told, 1);
    Form1->MI_SGAll_Play1Click();
    EXPECT_EQ(told, 2);
    Form1->SG_PlayColRowMoved(1, 2);
    EXPECT_EQ(told, 3);
    Form1->MenuItem62Click(); // empties the queue
    EXPECT_EQ(told, 4);
    EXPECT_EQ(Form1->QueueData.PlayQueue.Count(), 0);
}

TEST_F(Menus, RightClickOnAnUnselectedQueueRowSelectsItAlone) {
    Form1->SG_All->SetRow(1);
    Form1->SG_AllDblClick();
    Form1->SG_Play->resize(600, 400);
    SelectRows(Form1->SG_Play, Form1->GridSelectionPlay, {1, 2});
    const QPoint onRow3(40, Form1->SG_Play->rowViewportPosition(2) + 5);
    Form1->SG_PlayMouseUp(Qt::RightButton, onRow3);
    Form1->PM_Play->hide();
    EXPECT_EQ(Form1->SG_Play->Row(), 3);
    EXPECT_TRUE(Form1->GridSelectionPlay->IsSelected(1, 3));
    EXPECT_FALSE(Form1->GridSelectionPlay->IsSelected(1, 1));
    // On a selected row the selection stays.
    SelectRows(Form1->SG_Play, Form1->GridSelectionPlay, {2, 3});
    Form1->SG_PlayMouseUp(Qt::RightButton, onRow3);
    Form1->PM_Play->hide();
    EXPECT_TRUE(Form1->GridSelectionPlay->IsSelected(1, 2));
    Form1->Playback().SB_StopClick();
}

TEST_F(Menus, DraggingAQueueRowKeepsThePlayingRow) {
    Form1->SG_All->SetRow(4);
    Form1->SG_AllDblClick();
    ASSERT_EQ(Form1->QueueData.songrowplaying, 4);
    EXPECT_EQ(Form1->PageControl2->currentWidget(), Form1->SG_Play);
    Form1->QueueDragRow = 7;
    Form1->SG_PlayDragDrop(2);
    EXPECT_EQ(Form1->QueueData.songrowplaying, 5);
    EXPECT_EQ(Form1->SG_Play->Cells(0, 5), "»");
    EXPECT_EQ(Form1->SG_Play->Cells(6, 2), "6");
    Form1->QueueDragRow = 0; // no source row: nothing
    Form1->SG_PlayDragDrop(3);
    EXPECT_EQ(Form1->SG_Play->Cells(6, 2), "6");
    Form1->Playback().SB_StopClick();
}

TEST_F(Menus, CoverBrowserAddsTheAlbumAtTheBeginning) {
    Form1->SG_All->SetRow(2);
    Form1->SG_AllDblClick();
    ASSERT_EQ(Form1->QueueData.songrowplaying, 2);
    auto *thumb = new QListWidgetItem("M", Form1->ThumbControl1);
    thumb->setData(Qt::UserRole, "7");
    Form1->ThumbControl1->setCurrentItem(thumb);
    Form1->Mi_AddBeginQueueClick();
    EXPECT_EQ(Form1->QueueData.PlayQueue.Count(), 16);
    EXPECT_EQ(Column(Form1->SG_Play, 6).mid(0, 5), (QStringList{"6", "7", "8", "9", "10"}));
    EXPECT_EQ(Form1->QueueData.songrowplaying, 7);
    Form1->MenuItem135Click();
    EXPECT_EQ(Form1->QueueData.PlayQueue.Count(), 21);
    EXPECT_EQ(Form1->QueueData.PlayQueue.SongAt(21), 10);
    Form1->Playback().SB_StopClick();
}

TEST_F(Menus, SongGridTitleClickSortsAsTextAndCarriesTheSelection) {
    FillSongGrid(11);
    SelectRows(Form1->SG_All, Form1->GridSelectionAll, {10}); // song 9
    Form1->SG_AllHeaderClick(0);
    EXPECT_EQ(Column(Form1->SG_All, 0),
              (QStringList{"0", "1", "10", "2", "3", "4", "5", "6", "7", "8", "9"}));
    EXPECT_TRUE(Form1->GridSelectionAll->IsSelected(1, 11));
    EXPECT_FALSE(Form1->GridSelectionAll->IsSelected(1, 10));
    Form1->SG_AllHeaderClick(0);
    EXPECT_EQ(Column(Form1->SG_All, 0).first(), "9");
    EXPECT_TRUE(Form1->GridSelectionAll->IsSelected(1, 1));
}

// The queue takes each row's song from the number the row carries, after a sort too;
// rows that name no song of the library give no queue row.
TEST_F(Menus, SortedSongGridQueuesTheSongOfEachRow) {
    FillSongGrid(11);
    Form1->SG_All->SetCells(0, 4, "x"); // song 3's row names no song
    Form1->SG_All->SetCells(0, 6, "11"); // past the library
    Form1->SG_AllHeaderClick(6); // file names as text: 0, 1, 10, 2, ...
    ASSERT_EQ(Column(Form1->SG_All, 6).mid(0, 4), (QStringList{"0.mp3", "1.mp3", "10.mp3", "2.mp3"}));
    StringGridModel *model = Form1->SG_All->Grid();
    EXPECT_EQ(model->data(model->index(2, 0), Qt::UserRole), QVariant(10));
    EXPECT_FALSE(model->data(model->index(4, 0), Qt::UserRole).isValid()); // the "x" row
    Form1->SG_All->SetRow(3);
    Form1->SG_AllDblClick();
    const int started = Form1->QueueData.songplaying;
    Form1->Playback().SB_StopClick();
    EXPECT_EQ(Form1->QueueData.PlayQueue.Songs(), (std::vector<int>{0, 1, 10, 2, 4, 6, 7, 8, 9}));
    EXPECT_EQ(started, 10);
}
} // namespace

namespace {
TEST_F(Menus, QueuePaintsOnlyItsCurrentRowHighlightedWhateverTheSelection) {
    FillSongGrid(3);
    Form1->SG_All->SetRow(1);
    Form1->SG_AllDblClick();
    Form1->Playback().SB_StopClick();
    TStringGrid *q = Form1->SG_Play;
    q->resize(500, 300);
    SelectRows(q, Form1->GridSelectionPlay, {1, 3});
    q->SetRow(2);
    const QImage image = q->viewport()->grab().toImage();
    auto colourAt = [&](int row) {
        const int x = q->columnViewportPosition(5) + q->columnWidth(5) - 2;
        const int y = q->rowViewportPosition(row - 1) + q->rowHeight(row - 1) - 2;
        return image.pixelColor(x * image.width() / q->viewport()->width(),
                                y * image.height() / q->viewport()->height());
    };
    EXPECT_EQ(colourAt(1), QColor(0xDE, 0xDE, 0xDE));
    EXPECT_EQ(colourAt(2), q->palette().color(QPalette::Highlight));
    EXPECT_EQ(colourAt(3), QColor(0xDE, 0xDE, 0xDE));
}
} // namespace
