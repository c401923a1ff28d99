// The M3U list and the file browser of the library object, offscreen: the search fills the
// list from its own thread, a click opens the playlist with its warnings, delete keeps the
// selection at the end; a browser file shows its CUE sheet, plays, and a CUE row jumps.
#include "core/settings.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/stringgrid.h"
#include "libraryui/libraryfixture.h"
#include "playback/playercore.h"
#include "support/tempdir.h"

#include <QDeadlineTimer>
#include <QFileSystemModel>
#include <QListView>
#include <QListWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace m3ufiles_test {

namespace {

// Turns the event loop until the condition holds, for ten seconds at most. The loop must run here
// because what another thread queues for this one is delivered nowhere else while the test waits.
// The condition is asked once more at the end, so success in the last round still counts.
bool WaitFor(const std::function<bool()> &done) {
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Fixture with three song files in a music folder and an answerer standing in for the user. Each
// message box is logged in Asked and answered from Answers, so a test sets its answers before the
// click that raises the boxes.
class M3UPage : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        Music = Root.path() + "/music/";
        Lib.Songs.assign(5, TSong{});
        for (int i = 0; i < 3; ++i) {
            TSong &s = Lib.Songs[static_cast<size_t>(i)];
            s.Path = Music;
            s.FileName = QString("%1.mp3").arg(i);
            s.Title = QString("T%1").arg(i);
            // Just song 2 has a track number; the others keep 0, which the grid is expected to
            // show as an empty cell.
            s.Track = static_cast<uint8_t>(i == 2 ? 7 : 0);
            // The files must exist, as opening a playlist warns about entries missing on disk;
            // their content is not audio.
            ASSERT_TRUE(WriteBytes(Music + s.FileName.Text(), "x"));
        }
        Lib.SongCount = 3;
        Settings->IncludeLocaleDirs.Add(Music, true);
        TFormShowMyDialog::SetAnswerer([this](const QString &caption, const QStringList &lines) {
            Asked << caption + "|" + lines.join("|");
            return Answers.isEmpty() ? kModalYes : Answers.takeFirst();
        });
    }
    void TearDown() override {
        // The answerer captures this fixture, so it has to be removed before the fixture is
        // destroyed.
        TFormShowMyDialog::SetAnswerer(nullptr);
        LibraryObject::TearDown();
    }
    // Runs a whole search. The first two checks come before the event loop turns, so they see the
    // button as the click left it. A failed ASSERT here leaves this helper, not the calling test.
    void Search() {
        Window->SB_ReloadPlaylistClick();
        EXPECT_FALSE(Window->SB_ReloadPlaylist->isEnabled());
        EXPECT_EQ(Window->SB_ReloadPlaylist->text(), "Searching for M3U playlists");
        ASSERT_TRUE(WaitFor([this] { return !Window->M3USearchRunning(); }));
        EXPECT_TRUE(Window->SB_ReloadPlaylist->isEnabled());
        EXPECT_EQ(Window->SB_ReloadPlaylist->text(), "Reload M3U playlists");
    }
    void Open(int row) {
        Window->LB_M3U->setCurrentRow(row);
        Window->LB_M3UClick();
    }

    QString Music;
    // One entry per box, caption and lines joined by "|"; an empty last line shows as a trailing
    // "|".
    QStringList Asked;
    // Taken from the front, one per box; once empty, each further box is answered yes.
    QList<int> Answers;
};

TEST_F(M3UPage, SearchListsNamesAndOpeningShowsLibrarySongsAndWarnsUntilTold) {
    // Relative entries count from the playlist's own folder, so "../2.mp3" in lists/ is the music
    // folder's 2.mp3. Two of the five entries exist and three are missing.
    ASSERT_TRUE(WriteBytes(Music + "lists/party.m3u",
                           "#EXTM3U\n../2.mp3\n../gone1.mp3\n/elsewhere/gone2.mp3\n" + Music.toUtf8() +
                               "0.mp3\n../gone3.mp3\n"));
    ASSERT_TRUE(WriteBytes(Music + "a.M3U", "1.mp3\n"));
    Search();
    ASSERT_EQ(Window->LB_M3U->count(), 2);
    EXPECT_EQ(Window->LB_M3U->item(0)->text(), "a.M3U");
    EXPECT_EQ(Window->LB_M3U->item(1)->text(), "party.m3u");
    // M3UFiles holds full paths in the order of the shown names, so a list row is also the index
    // of its file.
    EXPECT_EQ(Lib.M3UFiles.value(1), Music + "lists/party.m3u");
    EXPECT_TRUE(Lib.M3UFilesFound.isEmpty());

    Answers = {kModalYes, kModalNo}; // "OK" once, then "Dont Show Again"
    Open(1);
    // Three files are missing but two boxes appear: the "no" to the second silences the warning
    // for gone3.mp3.
    ASSERT_EQ(Asked.size(), 2);
    EXPECT_EQ(Asked[0], "WARNING|" + Music + "gone1.mp3|does not exist|");
    EXPECT_EQ(Asked[1], "WARNING|/elsewhere/gone2.mp3|does not exist|");
    TStringGrid *grid = Window->SG_All;
    ASSERT_EQ(grid->RowCount(), 3);
    // Rows follow the playlist's order, not the library's: song 2 first, then song 0.
    EXPECT_EQ(grid->RowNumber(1), 2);
    EXPECT_EQ(grid->Cells(2, 1), "7");
    EXPECT_EQ(grid->Cells(3, 1), "T2");
    EXPECT_EQ(grid->RowNumber(2), 0);
    EXPECT_EQ(grid->Cells(2, 2), "");
    // An opened M3U file does not become the active playlist, and saving stays off.
    EXPECT_TRUE(QueueData.ActivePlaylistName.isEmpty());
    EXPECT_FALSE(Window->SB_Save->isEnabled());

    Window->LB_M3UDblClick();
    EXPECT_EQ(QueueData.PlayQueue.Count(), 2);
}

TEST_F(M3UPage, DeleteAsksRemovesTheFileAndSelectsTheNewLast) {
    for (const char *name : {"a.m3u", "b.m3u", "c.m3u"})
        ASSERT_TRUE(WriteBytes(Music + name, "0.mp3\n"));
    Search();
    ASSERT_EQ(Window->LB_M3U->count(), 3);
    Window->LB_M3U->setCurrentRow(2);
    Answers = {kModalNo};
    Window->SpeedButton16Click();
    EXPECT_TRUE(QFileInfo::exists(Music + "c.m3u"));
    EXPECT_EQ(Window->LB_M3U->count(), 3);
    // Answers is used up by now, so this second click is answered yes and deletes.
    Window->SpeedButton16Click();
    EXPECT_EQ(Asked.last(), "WARNING|Delete file:|" + Music + "c.m3u|ARE YOU SURE?");
    EXPECT_FALSE(QFileInfo::exists(Music + "c.m3u"));
    ASSERT_EQ(Window->LB_M3U->count(), 2);
    EXPECT_EQ(Lib.M3UFiles, (QStringList{Music + "a.m3u", Music + "b.m3u"}));
    // Row 2 is gone with its file, so the selection falls back to the new last row, 1.
    EXPECT_EQ(Window->LB_M3U->currentRow(), 1);
}

// Destroys the window right after starting the search, then lets queued calls arrive. There is no
// value to compare: the test passes if nothing reaches the destroyed window and crashes.
TEST_F(M3UPage, AWindowClosedDuringTheSearchIsNotCalledBack) {
    Window->SB_ReloadPlaylistClick();
    Window.reset();
    QApplication::processEvents();
    SUCCEED();
}

class FileBrowser : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        Folder = Root.path() + "/disc";
        ASSERT_TRUE(WriteBytes(Folder + "/album.flac", "x"));
        ASSERT_TRUE(WriteBytes(Folder + "/notes.txt", "x"));
        // The TITLE before the first TRACK is the album's. INDEX reads minutes:seconds:frames with
        // 75 frames to a second, so track 2 starts a little over 600.5 seconds in.
        ASSERT_TRUE(WriteBytes(Folder + "/album.cue",
                               "REM DATE 1999\nTITLE \"Album\"\nFILE \"album.flac\" WAVE\n"
                               "TRACK 01 AUDIO\nTITLE \"One\"\nPERFORMER \"Band\"\nINDEX 01 00:00:00\n"
                               "TRACK 02 AUDIO\nTITLE \"Two\"\nPERFORMER \"Band\"\nINDEX 01 10:00:40\n"));
        Window->Ports.ShowCueTrack = [this](int track, const QString &album, const QString &title,
                                            const QString &artist) {
            Shown << QString("%1 %2 %3 %4").arg(track).arg(album, title, artist);
        };
        // The playing file's length as text; the jump needs it to turn a start time into a
        // fraction.
        Window->Ports.FileTimeText = [] { return QString("40:00"); };
        Window->Ports.SeekFraction = [this](double fraction) { Seeks << fraction; };
        Window->ShowBrowserFolder(Folder);
        // This list has no header row, so its first file is row 0, unlike the string grids, where
        // row 0 is the header.
        ASSERT_EQ(Window->FileBrowserList().RowCount(), 1); // the text file is no music
    }
    QString Folder;
    QStringList Shown;
    QList<double> Seeks;
};

TEST_F(FileBrowser, ClickShowsTheSheetDoubleClickPlaysAndACueRowJumps) {
    Window->ShellListView1DblClick(); // nothing selected yet
    EXPECT_TRUE(PlayedFiles.isEmpty());
    Window->FileBrowserList().SetCurrentRow(0);
    EXPECT_EQ(Window->SelectedBrowserFile(), Folder + "/album.flac");
    Window->ShellListView1Click();
    TStringGrid *cue = Window->SG_CUE;
    ASSERT_EQ(cue->RowCount(), 3);
    // Columns are track, artist, title, start and album; the start is shown without its frames.
    EXPECT_EQ(QStringList({cue->Cells(0, 2), cue->Cells(1, 2), cue->Cells(2, 2), cue->Cells(3, 2),
                           cue->Cells(4, 2)}),
              (QStringList{"2", "Band", "Two", "10:00", "Album"}));
    EXPECT_EQ(cue->Row(), 1);

    // Playing the file announces track 1 but does not seek: Seeks holds one entry after the later
    // jump.
    Window->ShellListView1DblClick();
    EXPECT_EQ(PlayedFiles, QStringList{Folder + "/album.flac"});
    EXPECT_EQ(Shown, QStringList{"1 Album One Band"});

    Window->CueList().SetCurrentRow(2);
    Window->SG_CUEDblClick();
    // The jump plays the file again before it seeks.
    EXPECT_EQ(PlayedFiles.size(), 2);
    EXPECT_EQ(Shown.last(), "2 Album Two Band");
    ASSERT_EQ(Seeks.size(), 1);
    // 600.5 seconds of 40:00, which is 2400 seconds, or about 0.2502.
    EXPECT_DOUBLE_EQ(Seeks[0], 600.5 / 2400);
}

TEST_F(FileBrowser, AFileWithoutItsSheetEmptiesTheGrid) {
    Window->FileBrowserList().SetCurrentRow(0);
    Window->ShellListView1Click();
    ASSERT_EQ(Window->SG_CUE->RowCount(), 3);
    // The sheet is looked up by the music file's own base name, so on a case-sensitive file system
    // "Album.cue" no longer belongs to album.flac.
    ASSERT_TRUE(QFile::rename(Folder + "/album.cue", Folder + "/Album.cue"));
    Window->ShellListView1Click();
    // Only the header is left: the second click looks at the disk again and drops the old rows.
    EXPECT_EQ(Window->SG_CUE->RowCount(), 1);
    Window->ShellListView1DblClick();
    // Without a sheet the file still plays, and no track is announced.
    EXPECT_EQ(PlayedFiles.size(), 1);
    EXPECT_TRUE(Shown.isEmpty());
}

} // namespace

} // namespace m3ufiles_test
