// The library object's "Virtual FS" page, the grids' search bars and the delete commands,
// offscreen with real files in a private folder.
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/ui/formsearch.h"
#include "library/ui/gridsearchpanel.h"
#include "libraryui/libraryfixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

namespace foldersearchdelete_test {

namespace {
// Four real files in three folders make up the library, and the message and question hooks turn
// each dialog into a list entry that a test can read. Song i is the file i.mp3 with the title
// "Title i", so a bare song number in an expectation names one known file.
class FoldersSearchDelete : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        Settings->Shuffle = false;
        Left.addTab(Window->TabSheetVirtualFS, "Virtual FS");
        SetMessageHandler([this](const QString &text) { Messages << text; });
        // Each question is stored as one string, caption first and the lines after it, joined with
        // "|". Answers is used up from the front, and once it is empty every further question gets
        // yes, so a test scripts only the answers that matter to it.
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            Asked << caption + "|" + lines.join("|");
            return Answers.isEmpty() ? kModalYes : Answers.takeFirst();
        });
        const QString music = Root.path() + "/m/";
        // Songs 0 and 3 share a folder, song 1 lies one level below them and song 2 lies apart.
        // Choosing "a" must therefore give {0, 3} on its own and {0, 1, 3} with its sub folders.
        const char *const folders[] = {"a/", "a/x/", "b/", "a/"};
        // Six slots are made but SongCount is set to 4 below, so the last two entries are blank
        // and lie past the count. A fill that went by the size of the array would show extra rows.
        Lib.Songs.assign(6, TSong{});
        for (int i = 0; i < 4; ++i) {
            TSong &s = Lib.Songs[static_cast<std::size_t>(i)];
            s.Path = music + folders[i];
            s.FileName = QString("%1.mp3").arg(i);
            s.Artist = QString("Artist %1").arg(i);
            s.Title = QString("Title %1").arg(i);
            QDir().mkpath(s.Path.Text());
            QFile file(s.FullPath());
            // Opening for writing creates an empty file, which is all the delete tests need: they
            // look only at whether the file exists. The QFile closes itself at the end of each
            // round.
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
        Lib.SongCount = 4;
        // The tree is built from the song paths, so this has to come after the loop and after
        // SongCount is set.
        Window->FillVirtualFSTree();
    }
    void TearDown() override {
        // Both hooks captured this fixture, so they are taken out before it is torn down; a later
        // message would otherwise call into a dead object.
        SetMessageHandler(nullptr);
        TFormShowMyDialog::SetAnswerer(nullptr);
        LibraryObject::TearDown();
    }
    // Gives null when no folder has that name, because value(0) on an empty list is a null
    // pointer. The tests use that to show that a folder is not in the tree yet.
    QTreeWidgetItem *Node(const QString &name) const {
        return Window->TV_VFS->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).value(0);
    }
    // Keys typed into a field as the user types them.
    static void Type(QLineEdit *edit, const QString &text) {
        // The key code is 0 and only the event's text carries the character, so the field has to
        // work from the text. Press and release are both sent straight to the field, which
        // therefore needs no focus.
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    }
    // Reads the song numbers in row order, leaving out the title row 0. A row that stands for no
    // song shows up as -1 instead of being skipped, so it makes the comparison fail.
    std::vector<int> GridSongs(const TStringGrid *grid) const {
        std::vector<int> songs;
        for (int row = 1; row < grid->RowCount(); ++row)
            songs.push_back(grid->RowNumber(row).value_or(-1));
        return songs;
    }
    // Selects the rows one by one so that they add up. The selection object is called directly and
    // no mouse event reaches the grid, so the grid's cursor has to be moved by hand before each
    // press.
    void Select(TStringGrid *grid, TGridSelection *selection, std::initializer_list<int> rows) {
        selection->ClearSelection();
        for (int r : rows) {
            grid->SetRow(r);
            selection->MouseDown(true, {false, true}, {1, r});
            selection->MouseUp();
        }
    }
    // The songs go straight into the queue object, so the queue grid must be redrawn from it
    // before a test can point at one of its rows.
    void Queue(const std::vector<int> &songs) {
        QueueData.PlayQueue.AddAtEnd(songs, Lib.SongCount);
        Window->ShowPlayQueue();
    }
    QStringList Messages, Asked;
    // Must hold the answers in the order in which the questions come.
    QList<int> Answers;
};

using Songs = std::vector<int>;

TEST_F(FoldersSearchDelete, ChosenFolderFillsTheSongGridWithOrWithoutItsSubFolders) {
    QTreeWidgetItem *a = Node("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(Window->TV_VFS->topLevelItem(0)->text(0), "/");
    EXPECT_TRUE(a->isExpanded()); // the first root is expanded all the way down
    // The parent is the music folder "m"; "x" is not counted here because it sits below "a".
    ASSERT_EQ(a->parent()->childCount(), 2);
    EXPECT_EQ(a->parent()->child(1)->text(0), "b");
    // Another page is put in front first, so the check below proves that choosing a folder brings
    // the song grid's page forward.
    Right.setCurrentIndex(1);
    Window->TV_VFS->setCurrentItem(a, 0, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(GridSongs(Window->SG_All), Songs({0, 3}));
    EXPECT_EQ(Right.currentWidget(), Window->TabSheetBrowser);
    Window->CB_SubDirs->setChecked(true); // refills at once
    EXPECT_EQ(GridSongs(Window->SG_All), Songs({0, 1, 3}));
    Window->FillVirtualFSTree(); // a rebuild leaves the grid alone and nothing chosen
    EXPECT_EQ(GridSongs(Window->SG_All), Songs({0, 1, 3}));
    EXPECT_TRUE(Window->TV_VFS->selectedItems().isEmpty());
}

TEST_F(FoldersSearchDelete, InVirtualFSSelectsTheQueuedSongsFolderNode) {
    Window->MI_Play_ShowInVFSClick(); // an empty queue: nothing happens
    EXPECT_TRUE(Window->TV_VFS->selectedItems().isEmpty());
    // Song 1 is the only one in "a/x", so both the node and the grid have just one right answer.
    Queue({1});
    Window->SG_Play->SetRow(1);
    Window->MI_Play_ShowInVFSClick();
    ASSERT_EQ(Window->TV_VFS->selectedItems().size(), 1);
    EXPECT_EQ(Window->TV_VFS->selectedItems()[0]->text(0), "x");
    EXPECT_EQ(Left.currentWidget(), Window->TabSheetVirtualFS);
    EXPECT_EQ(GridSongs(Window->SG_All), Songs({1}));
}

TEST_F(FoldersSearchDelete, ATreeOutOfViewIsFilledWhenItsPageIsShownOrASongIsLookedUpInIt) {
    const QString music = Root.path() + "/m/";
    Lib.Songs[2].Path = music + "c/";
    Window->RefreshVirtualFSTree(); // the page is not in view: the tree waits
    // The flag records that a refresh was put off. Showing the page does the waiting fill and
    // clears it.
    EXPECT_TRUE(Window->VirtualFSStale);
    EXPECT_FALSE(Node("c"));
    Left.show();
    Left.setCurrentWidget(Window->TabSheetVirtualFS);
    EXPECT_TRUE(Node("c"));
    EXPECT_FALSE(Window->VirtualFSStale);
    Lib.Songs[2].Path = music + "d/";
    Window->RefreshVirtualFSTree(); // in view: at once
    EXPECT_TRUE(Node("d"));

    Left.hide();
    // The same delay is now caused by hiding the whole window, where no page change will come to
    // trigger the fill. The lookup itself has to bring the tree up to date before it searches for
    // the node.
    Lib.Songs[1].Path = music + "e/";
    Window->RefreshVirtualFSTree();
    EXPECT_FALSE(Node("e"));
    Queue({1});
    Window->SG_Play->SetRow(1);
    Window->MI_Play_ShowInVFSClick(); // the window out of view shows no page, yet the song is found
    ASSERT_EQ(Window->TV_VFS->selectedItems().size(), 1);
    EXPECT_EQ(Window->TV_VFS->selectedItems()[0]->text(0), "e");
}

TEST_F(FoldersSearchDelete, SearchBarTypesCapitalsFindsRowsAndAsksAtTheEnd) {
    Window->TV_VFS->setCurrentItem(Window->TV_VFS->topLevelItem(0), 0, QItemSelectionModel::ClearAndSelect);
    Window->CB_SubDirs->setChecked(true);
    // Four songs and the title row.
    ASSERT_EQ(Window->SG_All->RowCount(), 5);
    EXPECT_TRUE(Window->SearchPanelBrowser->isHidden());
    Window->SG_AllKeyPress('/');
    EXPECT_FALSE(Window->SearchPanelBrowser->isHidden());
    Window->SG_All->SetRow(1);
    Window->Edit5->setText("");
    // The field turns the letters into capitals, yet the folder on disk is "b", so the match must
    // ignore case. Typing alone moves the cursor, from row 1 to row 3, which holds song 2.
    Type(Window->Edit5, "/b/");
    EXPECT_EQ(Window->Edit5->text(), "/B/");
    EXPECT_EQ(Window->SG_All->RowNumber(Window->SG_All->Row()), 2);
    Window->SpeedButton29->click(); // no later row: asks, and YES finds the current row again
    EXPECT_EQ(Window->SG_All->RowNumber(Window->SG_All->Row()), 2);
    // The click above has already recorded a question, so the list is emptied to leave only the
    // one that is answered no.
    Answers = {kModalNo};
    Asked.clear();
    Window->SpeedButton29->click();
    EXPECT_EQ(Asked, QStringList({"Info Message|End of Playlist reached.|Do you want to search from beginning?| "}));
    Window->SpeedButton28->click();
    EXPECT_TRUE(Window->SearchPanelBrowser->isHidden());
    Window->SG_AllKeyPress('/');
    EXPECT_EQ(Window->Edit5->text(), "/B/"); // kept while hidden
    Window->SG_PlayKeyPress('/');
    EXPECT_FALSE(Window->SearchPanelQueue->isHidden());
}

TEST_F(FoldersSearchDelete, DeleteAsksForQueuedSongsAndKeepsTheOnesAnsweredNo) {
    Window->TV_VFS->setCurrentItem(Window->TV_VFS->topLevelItem(0), 0, QItemSelectionModel::ClearAndSelect);
    Window->CB_SubDirs->setChecked(true);
    ASSERT_EQ(GridSongs(Window->SG_All), Songs({0, 1, 2, 3}));
    Queue({1});
    // Rows 1 to 3 hold songs 0, 1 and 2, and only song 1 is queued. That makes two questions in
    // all: the general one and one for song 1.
    Select(Window->SG_All, Window->GridSelectionAll, {1, 2, 3});
    Answers = {kModalYes, kModalNo}; // the first question, then song 1's queue question
    Window->MI_SGALL_DeleteClick();
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_TRUE(Asked[1].startsWith("Delete Songs|1.mp3, is in the current Playing Queue."));
    EXPECT_EQ(Messages, QStringList({"Deleting: 0.mp3", "Deleting: 2.mp3"}));
    EXPECT_FALSE(QFile::exists(Lib.Songs[0].FullPath()));
    EXPECT_TRUE(QFile::exists(Lib.Songs[1].FullPath()));
    // A deleted song keeps its slot in the array and is only marked, so the numbers of the other
    // songs stay valid and song 3 is still 3 in the grid.
    EXPECT_TRUE(Lib.Songs[0].Deleted && Lib.Songs[2].Deleted && !Lib.Songs[1].Deleted);
    EXPECT_EQ(GridSongs(Window->SG_All), Songs({1, 3}));
    EXPECT_EQ(QueueData.PlayQueue.Songs(), Songs({1}));
}

TEST_F(FoldersSearchDelete, CancelAtAQueueQuestionDeletesNothing) {
    Window->TV_VFS->setCurrentItem(Window->TV_VFS->topLevelItem(0), 0, QItemSelectionModel::ClearAndSelect);
    Window->CB_SubDirs->setChecked(true);
    Queue({1, 2});
    Select(Window->SG_All, Window->GridSelectionAll, {1, 2, 3});
    // Yes to the first question, yes for song 1, cancel for song 2. Song 0 needs no question and
    // song 1 was already agreed to, yet both survive, so all questions must be settled before the
    // first file is removed.
    Answers = {kModalYes, kModalYes, kModalCancel};
    Window->MI_SGALL_DeleteClick();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(GridSongs(Window->SG_All), Songs({0, 1, 2, 3}));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(QFile::exists(Lib.Songs[static_cast<std::size_t>(i)].FullPath()));
}

TEST_F(FoldersSearchDelete, AFailedDeleteIsReportedAndTheSongStays) {
    Queue({0, 2, 0});
    // The file operation is replaced with one that always fails, so the failure path runs without
    // depending on file permissions.
    Window->SongFiles.Remove = [](const QString &) { return false; };
    Select(Window->SG_Play, Window->GridSelectionPlay, {1});
    Window->MenuItem70Click();
    ASSERT_EQ(Asked.size(), 1); // no queue question from the queue itself
    EXPECT_EQ(Messages.size(), 2);
    EXPECT_TRUE(Messages.value(1).contains("0.mp3"));
    EXPECT_FALSE(Lib.Songs[0].Deleted);
    EXPECT_EQ(QueueData.PlayQueue.Songs(), Songs({0, 2, 0}));
    // With the real operations back, the same command is repeated without a new selection: row 1
    // is still selected because the failed attempt left the queue as it was.
    Window->SongFiles = FileOps::Real();
    Window->MenuItem70Click(); // the song's first queue row goes, the second stays
    EXPECT_TRUE(Lib.Songs[0].Deleted);
    EXPECT_EQ(QueueData.PlayQueue.Songs(), Songs({2, 0}));
}

TEST_F(FoldersSearchDelete, AStaleRowNeverDeletesTheSongItsNumberNowNames) {
    Window->TV_VFS->setCurrentItem(Window->TV_VFS->topLevelItem(0), 0, QItemSelectionModel::ClearAndSelect);
    Window->CB_SubDirs->setChecked(true);
    // Grid row 1 was made for 0.mp3 and still carries number 0, but that number now names 2.mp3.
    // Deleting by number alone would remove a file the user never pointed at, so the row has to be
    // dropped from the list.
    std::swap(Lib.Songs[0], Lib.Songs[2]); // the library rebuilt under the grid
    Select(Window->SG_All, Window->GridSelectionAll, {1});
    Window->MI_SGALL_DeleteClick();
    EXPECT_EQ(Asked.size(), 1); // the first question, with nothing in its list
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_TRUE(QFile::exists(Lib.Songs[0].FullPath()) && QFile::exists(Lib.Songs[2].FullPath()));
}
} // namespace

namespace {
TEST_F(FoldersSearchDelete, SearchDialogListsWhatItFindsAndKeepsTheGridWhenNothing) {
    TFormSearch search;
    // The dialog knows nothing of the window; this function is its only way to the library, and
    // the window fills its own grid from the result.
    search.Search = [this](const SongQuery &query) { return Window->SearchLibrary(query); };
    // A playlist name and an enabled save button are the state at stake: a search without a result
    // must leave both alone, while one that refills the grid clears the name and disables the
    // button.
    QueueData.ActivePlaylistName = "mine";
    Window->SB_Save->setEnabled(true);
    search.Edit1->setText("nothing like it");
    search.SpeedButton1Click();
    EXPECT_EQ(Messages, QStringList({"No songs found"}));
    EXPECT_EQ(QueueData.ActivePlaylistName, "mine");
    EXPECT_TRUE(Window->SB_Save->isEnabled());
    // Lower case on purpose: it has to find "Title 2".
    search.Edit1->setText("title 2");
    search.SpeedButton1Click();
    EXPECT_EQ(GridSongs(Window->SG_All), Songs({2}));
    EXPECT_TRUE(QueueData.ActivePlaylistName.isEmpty());
    EXPECT_FALSE(Window->SB_Save->isEnabled());
    // The test never touches these two, so this checks how the dialog starts out.
    EXPECT_FALSE(search.FieldBoxes[kSearchComment]->isChecked());
    EXPECT_FALSE(search.CB_Lyrics->isEnabled());
}
} // namespace

} // namespace foldersearchdelete_test
