// The "Show" commands of the song grid and the queue, "Open folder", the album and artist
// lists' go-to, play and tag commands, and the file checking tool opened from the song grid.
#include "core/settings.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/ui/formfilecheckingsettings.h"
#include "library/ui/formfiletools.h"
#include "libraryui/libraryfixture.h"

#include <QDesktopServices>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>

namespace showmenus_test {

// Collects each URL handed to it. QDesktopServices calls its handler by slot name through the
// meta-object, so the class needs Q_OBJECT and Open must remain a slot with that exact name.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public slots:
    void Open(const QUrl &url) { Urls << url; }
};

namespace {
// Six songs of three artists with one album each. The position in the songs table is the song
// number that grid rows, queue rows and tag requests are compared with, so reordering the table
// changes the expected lists throughout.
class ShowMenus : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        Settings->Shuffle = false;
        const struct {
            const char *artist, *album, *genre, *year;
            bool deleted;
        } songs[] = {
            {"A", "L", "Rock", "1999", false},     {"A", "L", "Hard Rock", "1999-05-01", false},
            {"B", "M", "rock", "99", false},       {"B", "M", "Pop", "", false},
            {"C", "N", "Rock & Roll", "2001", false}, {"C", "N", "Rock", "1999", true},
        };
        // The vector is longer than the library: records 6 and 7 stay blank, and SongCount, not
        // the vector's size, says where the songs end.
        Lib.Songs.assign(8, TSong{});
        for (int i = 0; i < 6; ++i) {
            TSong &s = Lib.Songs[static_cast<size_t>(i)];
            s.Artist = songs[i].artist;
            s.Album = songs[i].album;
            s.Genre = songs[i].genre;
            s.Year = songs[i].year;
            s.Deleted = songs[i].deleted;
            s.Title = QString("T%1").arg(i);
            s.Path = QString("/m/%1/").arg(songs[i].artist);
            s.FileName = QString("%1.mp3").arg(i);
        }
        Lib.SongCount = 6;
        // Row numbers checked later follow from this order: "All" is row 0, so artist B and album
        // M are both row 2.
        Window->LB_Artist1->addItems({"All", "A", "B", "C"});
        Window->LB_Albums1->addItems({"All", "L", "M", "N"});
    }
    // Reads the song numbers behind the grid from top to bottom, starting below the header in row
    // 0. A row without a number gives -1, which matches no song.
    std::vector<int> GridSongs() const {
        std::vector<int> songs;
        for (int row = 1; row < Window->SG_All->RowCount(); ++row)
            songs.push_back(Window->SG_All->RowNumber(row).value_or(-1));
        return songs;
    }
    // The queue showing one song on its current row, as the queue grid writes it.
    void QueueShows(int song) {
        // Two rows are the header and one song; row 1 must exist before it can take a number and
        // become current.
        Window->SG_Play->SetRowCount(2);
        Window->SG_Play->SetRowNumber(1, song);
        Window->SG_Play->SetRow(1);
    }
    // Puts the window in the state of an open playlist: a name and two enabled commands. A test
    // can then see each of the three being reset.
    void PlaylistShown() {
        QueueData.ActivePlaylistName = "Mine";
        Window->SB_Save->setEnabled(true);
        Window->MI_RemoveFromPlaylist->setEnabled(true);
    }
};
} // namespace

TEST_F(ShowMenus, SameGenreAndYearListLiveSongsSharingTheTextAndLeaveThePlaylist) {
    Window->FillSongGrid({0});
    Window->SG_All->SetRow(1);
    PlaylistShown();
    // The grid held song 0 alone, so the three rows come from the whole library. "Rock" is found
    // inside "Hard Rock" and "Rock & Roll"; song 2 is left out because "rock" differs in case, and
    // song 5 because it is deleted.
    Window->MI_SGALL_SameGenreClick();
    EXPECT_EQ(GridSongs(), (std::vector<int>{0, 1, 4}));
    EXPECT_TRUE(QueueData.ActivePlaylistName.isEmpty());
    EXPECT_FALSE(Window->SB_Save->isEnabled());
    EXPECT_FALSE(Window->MI_RemoveFromPlaylist->isEnabled());
    EXPECT_EQ(Window->SG_All->Cells(2, 1), ""); // a track 0 shows no number

    Window->SG_All->SetRow(1);
    // The refill left song 0 in row 1, so the year sought is "1999". Song 2 is listed too although
    // its "99" is the shorter text: either year may contain the other. Song 3's empty year does
    // not count as contained.
    Window->MI_SGALL_SameYearClick();
    EXPECT_EQ(GridSongs(), (std::vector<int>{0, 1, 2}));

    // A song without a year lists nothing and leaves the grid.
    Window->FillSongGrid({3});
    Window->SG_All->SetRow(1);
    Window->MI_SGALL_SameYearClick();
    EXPECT_EQ(GridSongs(), (std::vector<int>{3}));
}

TEST_F(ShowMenus, QueueGenreAndYearFillTheSongGridAndShowIt) {
    QueueShows(2);
    PlaylistShown();
    // The queue's page is put in front first, so that the later check of the current page proves
    // the command switched to the song grid.
    Right.setCurrentWidget(Window->SG_Play);
    // Song 2's genre is "rock" in lower case, which no other song's genre contains, so it finds
    // only itself.
    Window->MenuItem75Click();
    EXPECT_EQ(GridSongs(), (std::vector<int>{2}));
    EXPECT_EQ(Right.currentWidget(), Window->TabSheetBrowser);
    EXPECT_TRUE(QueueData.ActivePlaylistName.isEmpty());
    Window->MenuItem76Click();
    EXPECT_EQ(GridSongs(), (std::vector<int>{0, 1, 2})); // "99" lies inside "1999" and "1999-05-01"
    QueueShows(4);
    Window->MenuItem76Click();
    EXPECT_EQ(GridSongs(), (std::vector<int>{4})); // the deleted song of 1999 shares nothing
}

TEST_F(ShowMenus, SameArtistAndAlbumPickTheListItemAndListIt) {
    Window->FillSongGrid({2});
    Window->SG_All->SetRow(1);
    Window->MI_SGALL_SameAlbumClick();
    EXPECT_EQ(Window->LB_Albums1->currentRow(), 2);
    EXPECT_EQ(GridSongs(), (std::vector<int>{2, 3}));

    QueueShows(4);
    // Song 4 is by C, row 3 of the artist list. C's other song is deleted, which leaves one row in
    // the grid.
    Window->MenuItem60Click();
    QApplication::processEvents(); // the artist list refills once the loop is idle
    EXPECT_EQ(Window->LB_Artist1->currentRow(), 3);
    EXPECT_EQ(GridSongs(), (std::vector<int>{4}));

    // An empty album cell does nothing.
    Lib.Songs[4].Album = "";
    Window->FillSongGrid({4});
    Window->SG_All->SetRow(1);
    // Row 1 is album L, which is not the song's album; a command that went looking for the empty
    // name would show as a move away from it.
    Window->LB_Albums1->setCurrentRow(1);
    Window->MI_SGALL_SameAlbumClick();
    EXPECT_EQ(Window->LB_Albums1->currentRow(), 1);
    EXPECT_EQ(GridSongs(), (std::vector<int>{4}));
}

TEST_F(ShowMenus, OpenFolderHandsTheOpenerOneFileUrl) {
    OpenedUrls opener;
    QDesktopServices::setUrlHandler("file", &opener, "Open");
    // Quotes, spaces, "$(" and a leading dash mean something to a shell or a command's option
    // parser. Each path has to arrive unchanged as a single URL, one from the grid and one from
    // the queue.
    Lib.Songs[0].Path = "/m/a\"b $(x)/";
    Lib.Songs[1].Path = "/m/-x/";
    Window->FillSongGrid({0, 1});
    Window->SG_All->SetRow(1);
    Window->MI_SGALL_OpenFolderClick();
    QueueShows(1);
    Window->MenuItem73Click();
    // The handler is registered for the whole process and opener is a local, so it is removed
    // before the ASSERT, which can leave the test early.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(opener.Urls.size(), 2);
    EXPECT_EQ(opener.Urls[0].toLocalFile(), "/m/a\"b $(x)/");
    EXPECT_EQ(opener.Urls[1].toLocalFile(), "/m/-x/");
    EXPECT_TRUE(opener.Urls[1].toString().startsWith("file:///"));
}

TEST_F(ShowMenus, GoToAlbumSkipsAllAndUnknownAndMatchesInAnyCase) {
    Window->LB_Albums2->addItems({"All", "M", "Unknown", "l"});
    Window->FillSongGrid({0});
    // Rows 0 and 2 are "All" and "Unknown", which name no album to go to: the command returns
    // false and the grid keeps song 0.
    for (int chosen : {0, 2}) {
        Window->LB_Albums2->setCurrentRow(chosen);
        EXPECT_FALSE(Window->MI_GoToAlbumClick()) << chosen;
        EXPECT_EQ(GridSongs(), (std::vector<int>{0})) << chosen;
    }
    // "l" is the album the lists show as "L": names compare by case folding.
    Window->LB_Albums2->setCurrentRow(3);
    EXPECT_TRUE(Window->MI_GoToAlbumClick());
    EXPECT_EQ(Window->LB_Albums1->currentRow(), 1);
    EXPECT_EQ(GridSongs(), (std::vector<int>{0, 1}));
    Window->LB_Albums2->setCurrentRow(1);
    EXPECT_TRUE(Window->MI_GoToAlbumClick());
    EXPECT_EQ(Window->LB_Albums1->currentRow(), 2);
    EXPECT_EQ(GridSongs(), (std::vector<int>{2, 3}));

    // M is the album gone to last, so its songs 2 and 3 are queued, while PlayedRows gains a
    // single entry for the two.
    Window->MI_PlayAlbumClick();
    EXPECT_EQ(QueueData.PlayQueue.Count(), 2);
    EXPECT_EQ(PlayedRows.size(), 1);
}

TEST_F(ShowMenus, AlbumAndArtistCommandsTagOrPlayEveryRow) {
    EXPECT_EQ(Window->PM_Albums->actions()[0]->text(), "Play Album");
    Window->LB_Albums1->setCurrentRow(1);
    Window->MI_TagAlbum2Click();
    ASSERT_EQ(Tagged.size(), 1u);
    EXPECT_EQ(Tagged[0], (LibraryPorts::RowNumbers{0, 1}));

    Window->LB_Albums2->addItems({"All", "M"});
    Window->LB_Albums2->setCurrentRow(1);
    Window->MI_OpenAlbumInTagger1Click();
    ASSERT_EQ(Tagged.size(), 2u);
    EXPECT_EQ(Tagged[1], (LibraryPorts::RowNumbers{2, 3}));

    // The artist under the pointer alone, whatever else was selected.
    Window->LB_Artist1->item(1)->setSelected(true);
    // NoUpdate moves the current row to B without touching the selection, so A stays selected
    // while B is current. The command must follow the current row, tag songs 2 and 3, and drop A's
    // selection.
    Window->LB_Artist1->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    Window->MI_TagArtist1Click();
    ASSERT_EQ(Tagged.size(), 3u);
    EXPECT_EQ(Tagged[2], (LibraryPorts::RowNumbers{2, 3}));
    EXPECT_FALSE(Window->LB_Artist1->item(1)->isSelected());

    Window->MI_PlayArtist1Click();
    EXPECT_EQ(QueueData.PlayQueue.Count(), 2);
    EXPECT_EQ(PlayedRows.size(), 1);

    QStringList captions;
    for (QAction *action : Window->PM_Artists1->actions())
        captions << action->text();
    // The empty caption is the text of an action without one, as a separator has.
    EXPECT_EQ(captions, (QStringList{"Play Artist", "Tag songs from this artist", "", "Show"}));
}

TEST_F(ShowMenus, SearchForDuplicatesOpensTheCheckingToolOverTheLibrary) {
    TFormFileTools tools;
    TFormFileCheckingSettings settings;
    Window->FormFileTools = &tools;
    Window->FormFileCheckingSettings = &settings;
    // Uniform titles and albums leave the artist "QUEEN", set below on song 1, as the one capitals
    // error to be found.
    for (int i = 0; i < 6; ++i) { // written as they should be
        Lib.Songs[static_cast<size_t>(i)].Title = "Song";
        Lib.Songs[static_cast<size_t>(i)].Album = "Album";
    }
    Lib.Songs[1].Artist = "QUEEN";
    Window->MenuItem170Click();
    EXPECT_TRUE(tools.isVisible());
    // The count includes song 5, although it is marked deleted.
    EXPECT_EQ(tools.StatusPanel0->text(), "6 songs found");
    EXPECT_EQ(tools.CB_Errors->count(), 21);
    tools.MenuItem2Click();
    ASSERT_EQ(tools.ErrorCount, 1);
    EXPECT_EQ(tools.StringGrid1->item(0, 0)->text(), "CAPS: Artist name");
    EXPECT_EQ(tools.StringGrid1->item(0, 1)->text(), "1");
    // The path still has the folder A because SetUp built it before the artist was changed.
    EXPECT_EQ(tools.StringGrid1->item(0, 8)->text(), "/m/A/1.mp3");
    tools.MenuItem6Click();
    // The second check starts its count afresh: 6 missing tracks and 1 missing year make 7,
    // without the earlier capitals error. Choosing another entry in CB_Errors afterwards leaves
    // that total alone.
    EXPECT_EQ(tools.ErrorCount, 7); // every song has track 0, one has no year
    tools.CB_Errors->setCurrentIndex(3);
    EXPECT_EQ(tools.ErrorCount, 7);
    // The window belongs to the fixture and outlives both local forms, so its pointers to them are
    // cleared before they are destroyed.
    Window->FormFileTools = nullptr;
    Window->FormFileCheckingSettings = nullptr;
}

} // namespace showmenus_test

#include "showmenus_test.moc"
