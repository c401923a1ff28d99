// Editing the library in the real main window: a folder added from the file browser, the
// options dialog's folders page and its Save, and the tags of every song read again. A
// rebuild of the song array leaves every held song number naming the same file.
#include "app/form1.h"
#include "core/settings.h"
#include "core/ui/formconfig.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/stringgrid.h"
#include "library/foldersets.h"
#include "library/librarystate.h"
#include "library/ui/folderspageview.h"
#include "library/ui/librarywindow.h"
#include "libraryui/libraryfixture.h"
#include "support/tempdir.h"

#include <QComboBox>
#include <QFileSystemModel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeView>
#include <gtest/gtest.h>

namespace libraryedit_test {

namespace {

// "Check out" (work.dir) holds five songs in Root/work; Root/other holds two more, in no
// library; the user library "Extra" has its folder set and its database.
class LibraryEdit : public MainWindowLibrary {
protected:
    // Only writes files and hooks the questions. Each test calls Start() itself, so the folders
    // and library files are in place before the window loads them.
    void SetUp() override {
        MainWindowLibrary::SetUp();
        Work = Root.path() + "/work";
        Other = Root.path() + "/other";
        ASSERT_TRUE(QDir().mkpath(Config));
        for (int i = 1; i <= 5; ++i)
            ASSERT_TRUE(WriteBytes(Work + QString("/Artist/Album/0%1 - Work %1.mp3").arg(i), "not really sound"));
        for (int i = 1; i <= 2; ++i)
            ASSERT_TRUE(WriteBytes(Other + QString("/Band/Record/0%1 - Other %1.mp3").arg(i), "not really sound"));
        ASSERT_TRUE(WriteBytes(Config + "/work.dir", ("[Local]\n-1;" + Work + "\n").toUtf8()));
        ASSERT_TRUE(WriteBytes(Config + "/Extra.dir", ("[Local]\n-1;" + Other + "\n").toUtf8()));
        // The content does not matter: the tests only check that this file outlives its folder
        // set.
        ASSERT_TRUE(WriteBytes(Config + "/Extra.db", "kept"));
        // Answer is read when a question comes, so a test can change it between two steps. It then
        // holds for every question until it is changed again.
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            Asked << caption + ": " + lines.join(" | ");
            return Answer;
        });
    }
    void TearDown() override {
        // The hook from SetUp uses this fixture's members. It is replaced, not just removed,
        // before the base class tears down, so a question asked on the way out still gets yes.
        TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &) { return kModalYes; });
        MainWindowLibrary::TearDown();
    }
    LibraryWindow &Library() { return Form1->Library(); }
    QString SongFile(int song) const { return Form1->Lib.Songs[static_cast<std::size_t>(song)].FullPath(); }
    // The whole library in the queue, the third row playing (marked as the play routine does).
    void QueueAllPlayingThird() {
        // Row 0 is the "All" entry, which puts every song in the grid. Setting the row from code
        // is no click, so the click handler is called by hand.
        Library().LB_Artist1->setCurrentRow(0);
        Library().LB_Artist1Clicked();
        Library().MI_SGALL_AddAllClick();
        ASSERT_EQ(Form1->QueueData.PlayQueue.Count(), 5);
        // The playing song is held in three places: the queue's own playing row, songrowplaying
        // and songplaying. They have to agree here, since a rebuild must adjust each of them.
        // SelectedSong takes the next row, so the two held songs can be told apart.
        Form1->QueueData.PlayQueue.SetPlayingRow(3);
        Form1->QueueData.songrowplaying = 3;
        Form1->QueueData.songplaying = Form1->QueueData.PlayQueue.SongAt(3);
        Library().SelectedSong = Form1->QueueData.PlayQueue.SongAt(4);
    }
    // The folder must exist on disk, or the model gives no valid index for it.
    void ChooseInFileBrowser(const QString &folder) {
        const QModelIndex index = Library().FolderModel->index(folder);
        ASSERT_TRUE(index.isValid());
        Library().ShellTreeView1->setCurrentIndex(index);
    }
    // Gives file paths instead of song numbers, because a rebuild may renumber the songs while the
    // paths stay comparable.
    QStringList QueueFiles() {
        QStringList files;
        for (int row = 1; row <= Form1->QueueData.PlayQueue.Count(); ++row)
            files << SongFile(Form1->QueueData.PlayQueue.SongAt(row));
        return files;
    }

    QString Work, Other;
    QStringList Asked;
    int Answer = kModalYes;
};

TEST_F(LibraryEdit, AFolderAddedFromTheFileBrowserReloadsAndHeldNumbersFollowTheirFiles) {
    Start();
    ASSERT_EQ(Form1->Lib.SongCount, 5);
    QueueAllPlayingThird();
    QStringList queued = QueueFiles();
    const QString playing = SongFile(Form1->QueueData.songplaying);
    const QString selected = SongFile(Library().SelectedSong);
    // The first song's file went meanwhile: every song after it moves up in the array.
    ASSERT_TRUE(QFile::remove(queued.at(0)));
    // The queue is expected to lose the row of the vanished file and keep the order of the rest.
    queued.removeFirst();

    ChooseInFileBrowser(Other);
    Library().MI_AddFolderToConfigClick();
    ASSERT_EQ(Asked.size(), 2); // LOCAL or EXTERNAL, then the reload notice
    EXPECT_TRUE(Asked.at(0).contains("LOCAL or EXTERNAL")) << Asked.at(0).toStdString();
    EXPECT_TRUE(Asked.at(1).startsWith("Reload MP3 Files")) << Asked.at(1).toStdString();
    // The default answer yes picks LOCAL at the first question, so the folder lands in the local
    // list.
    EXPECT_EQ(Settings->IncludeLocaleDirs.List(), (QStringList{Work, Other}));
    // Five songs, less the removed file, plus two from the new folder.
    EXPECT_EQ(Form1->Lib.SongCount, 6);
    // The folder-set file holds the folder too, so the next load of the library keeps it.
    EXPECT_EQ(ReadFolderSetFile(Config + "/work.dir")->IncludeLocal.List(), (QStringList{Work, Other}));
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(Config + "/VYKMusicPlayer.ini")).contains(Other));

    EXPECT_EQ(QueueFiles(), queued);
    EXPECT_EQ(SongFile(Form1->QueueData.songplaying), playing);
    EXPECT_EQ(SongFile(Form1->QueueData.PlayQueue.SongAt(Form1->QueueData.PlayQueue.PlayingRow())), playing);
    // The playing row was 3 and a row above it went, so the same song now plays in row 2.
    EXPECT_EQ(Form1->QueueData.songrowplaying, 2);
    EXPECT_EQ(SongFile(Library().SelectedSong), selected);
    // The queue grid shows the new numbers.
    for (int row = 1; row <= Form1->QueueData.PlayQueue.Count(); ++row)
        EXPECT_EQ(Library().SG_Play->Cells(6, row), QString::number(Form1->QueueData.PlayQueue.SongAt(row)));
}

TEST_F(LibraryEdit, OverlappingFoldersAreRefusedAndAClosedQuestionAddsNothing) {
    Start();
    // Drops what starting up may have reported, so the counts below start at zero.
    Home.Messages.clear();
    ChooseInFileBrowser(Work + "/Artist");
    Library().MI_AddFolderToConfigClick();
    ASSERT_EQ(Home.Messages.size(), 1);
    EXPECT_TRUE(Home.Messages.at(0).endsWith("is already a part of the folders being used. See \"Include Locale "
                                             "Folders\" setting"));
    // The reverse case: this folder contains one already in use. Both overlaps are refused before
    // any question is asked.
    ChooseInFileBrowser(Root.path());
    Library().MI_AddFolderToConfigClick();
    ASSERT_EQ(Home.Messages.size(), 2);
    EXPECT_TRUE(Home.Messages.at(1).startsWith("a subfolder of " + Root.path()));
    EXPECT_TRUE(Asked.isEmpty());

    // Closing the LOCAL or EXTERNAL question ends the command there: no second question, no folder
    // in either list and no reload.
    Answer = kModalCancel;
    ChooseInFileBrowser(Other);
    Library().MI_AddFolderToConfigClick();
    EXPECT_EQ(Asked.size(), 1);
    EXPECT_EQ(Settings->IncludeLocaleDirs.List(), QStringList{Work});
    EXPECT_EQ(Settings->IncludeExternalDirs.Count(), 0);
    EXPECT_EQ(Form1->Lib.SongCount, 5);
}

TEST_F(LibraryEdit, TheFoldersPageSavesTheLibraryInUseAndSaveReloadsIt) {
    Start();
    FoldersPageView *page = Library().FoldersPage;
    ASSERT_NE(page, nullptr);
    EXPECT_NE(Form1->FormConfig->PageControl1->indexOf(page), -1);
    // Stands in for the folder dialog, so the add button gets this folder at once.
    Library().Ports.ChooseFolder = [this] { return Other; };
    Form1->FormConfig->FormShow();
    // Index 1 is the library in use, whose only local folder is the one from work.dir.
    EXPECT_EQ(page->CB_Library->currentIndex(), 1);
    ASSERT_EQ(page->FolderLists[0]->count(), 1);
    EXPECT_EQ(page->FolderLists[0]->item(0)->text(), Work);

    page->AddButtons[0]->click();
    ASSERT_EQ(page->FolderLists[0]->count(), 2);
    Answer = kModalNo; // not saved: nothing is reloaded
    Form1->FormConfig->SB_SaveClick();
    EXPECT_EQ(Form1->Lib.SongCount, 5);
    EXPECT_EQ(ReadFolderSetFile(Config + "/work.dir")->IncludeLocal.Count(), 1);

    // Showing the dialog again reloads the lists from the saved state, so the folder declined
    // before is gone and can be added once more without appearing twice.
    Form1->FormConfig->FormShow();
    page->AddButtons[0]->click();
    Answer = kModalYes;
    // Only the questions of this save should count: whether to save, then the reload notice.
    Asked.clear();
    Form1->FormConfig->SB_SaveClick();
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_TRUE(Asked.at(0).contains("SAVE?")) << Asked.at(0).toStdString();
    EXPECT_TRUE(Asked.at(1).startsWith("Reload MP3 Files"));
    // The five songs in use and the two in the added folder.
    EXPECT_EQ(Form1->Lib.SongCount, 7);
    EXPECT_EQ(ReadFolderSetFile(Config + "/work.dir")->IncludeLocal.List(), (QStringList{Work, Other}));
}

TEST_F(LibraryEdit, ANewLibraryAndARemovedOneReachTheMainChooser) {
    Start();
    FoldersPageView *page = Library().FoldersPage;
    QComboBox *chooser = Library().CB_Library;
    ASSERT_EQ(chooser->count(), 3);
    Form1->FormConfig->FormShow();
    // The first click opens the name field and locks the folder lists; the second one, further
    // down, takes the typed name and unlocks them.
    page->SB_NewLibraryClick();
    EXPECT_TRUE(page->Edit_Library->isVisibleTo(page));
    EXPECT_FALSE(page->FolderLists[0]->isEnabled());
    for (const QString typed : {"P", "a", "r", "t", "/", "y"})
        page->Edit_Library->insert(typed); // typing swallows the "/"
    EXPECT_EQ(page->Edit_Library->text(), "Party");
    page->SB_NewLibraryClick();
    ASSERT_EQ(chooser->count(), 4);
    EXPECT_EQ(chooser->itemText(3), "Party");
    // The new library is chosen on the page only. The main chooser gains the entry but stays on
    // the library in use, so nothing is reloaded.
    EXPECT_EQ(chooser->currentIndex(), 1);
    EXPECT_EQ(page->CB_Library->currentIndex(), 3);
    EXPECT_TRUE(page->FolderLists[0]->isEnabled());

    page->CB_Library->setCurrentIndex(2); // "Extra"; the new library's empty lists are saved
    EXPECT_TRUE(QFile::exists(Config + "/Party.dir"));
    EXPECT_TRUE(page->Button15->isEnabled());
    // Removes the library chosen on the page. Its folder set goes, but the database stays on disk.
    page->Button15->click();
    EXPECT_FALSE(QFile::exists(Config + "/Extra.dir"));
    EXPECT_TRUE(QFile::exists(Config + "/Extra.db"));
    ASSERT_EQ(chooser->count(), 3);
    // "Party" moves up from 3 to 2. The library in use sits before the removed one, so its index
    // stays 1, and the page goes back to it.
    EXPECT_EQ(chooser->itemText(2), "Party");
    EXPECT_EQ(chooser->currentIndex(), 1);
    EXPECT_EQ(Settings->LibraryIndex, 1);
    EXPECT_EQ(page->CB_Library->currentIndex(), 1);
    EXPECT_FALSE(page->Button15->isEnabled()); // the library in use stays
    EXPECT_EQ(Form1->Lib.SongCount, 5);
}

TEST_F(LibraryEdit, RescanReadsEveryTagAgainAndKeepsTheUsersSettings) {
    Start();
    ASSERT_EQ(Form1->Lib.SongCount, 5);
    // The reference is used again after the rescan, so the test relies on the songs being updated
    // in place and not in a rebuilt array.
    TSong &song = Form1->Lib.Songs[0];
    const QString artist = song.Artist.Text();
    // The artist is tag data and must be replaced by what a fresh read gives. The equalizer flag
    // and the rating belong to the user and must survive the same pass.
    song.Artist = "Stale";
    song.CustomEQ = true;
    song.Rating = 5;
    // Emptied so that the entries found below can only come from the rescan filling the list
    // again.
    Library().LB_Artist1->clear();
    Library().RescanAllTags();
    EXPECT_EQ(song.Artist.Text(), artist);
    EXPECT_TRUE(song.CustomEQ);
    EXPECT_EQ(song.Rating, 5);
    ASSERT_GE(Library().LB_Artist1->count(), 2);
    EXPECT_EQ(Library().LB_Artist1->item(0)->text(), "All");
    EXPECT_TRUE(Form1->Lib.SongsChanged);
}

} // namespace

} // namespace libraryedit_test
