// The library object brought up to date after edits: lists rebuilt with their current items
// kept, marked songs' rows written again in both grids, the captions that show them, the
// song details window's close handed on, and the song grid marking its found row.
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "library/librarystate.h"
#include "library/ui/formdetails.h"
#include "library/ui/gridsearchpanel.h"
#include "libraryui/libraryfixture.h"
#include "support/qtapp.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QSignalBlocker>
#include <gtest/gtest.h>

namespace refresh_test {

namespace {
// Edits song records behind the window's back, sets their change marks and checks what a refresh
// then does to the artist and album lists, both grids and the captions. The marks TagsChanged and
// FileChanged carry the work: RefreshLists rewrites the rows of marked songs and clears the marks,
// while UpdateArtistGrids is given one song and needs no mark. The remaining tests cover the edits
// handed on when the details window closes and the colours of the song grid during a search.
class Refresh : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        Lib.Songs.clear();
        Add("ABBA", "Gold", 7);
        Add("Queen", "Jazz", 12);
        Add("Queen", "Innuendo", 0);
        Add("Sting", "Nothing", 3);
        // The count is set by hand, as Add does not touch it. It must match before RefreshLists
        // runs, and again after each later Add.
        Lib.SongCount = static_cast<int>(Lib.Songs.size());
        Window->RefreshLists(true, false); // the lists as the start-up leaves them
    }
    // Title and file name come from the size before the song is appended, so song 2 is "Song 2" in
    // "2.mp3" and a cell tells which record it came from.
    void Add(const char *artist, const char *album, uint8_t track) {
        TSong s;
        s.Artist = artist;
        s.Album = album;
        s.Track = track;
        s.Title = QString("Song %1").arg(Lib.Songs.size());
        s.Year = "1980";
        s.Path = "/music/";
        s.FileName = QString("%1.mp3").arg(Lib.Songs.size());
        Lib.Songs.push_back(s);
    }
    // Starts at row 1, leaving out the title row, so the first entry belongs to grid row 1.
    QStringList Column(TStringGrid *grid, int col) const {
        QStringList cells;
        for (int r = 1; r < grid->RowCount(); ++r)
            cells << grid->Cells(col, r);
        return cells;
    }
    static QStringList Items(const QListWidget *list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Adding changes just the queue's data; ShowPlayQueue then writes it to the grid, so rows
    // exist before a test edits their songs.
    void Queue(const std::vector<int> &songs) {
        QueueData.PlayQueue.AddAtEnd(songs, Lib.SongCount);
        Window->ShowPlayQueue();
    }
    // The mark is what makes the next RefreshLists write this song's rows again.
    void Retitle(int song, const char *title) {
        Lib.Songs[size_t(song)].Title = title;
        Lib.Songs[size_t(song)].TagsChanged = true;
    }
};

// When the current artist's name no longer exists there is nothing to find again, so the index is
// kept and the wider selection shrinks to that one item.
TEST_F(Refresh, ARenamedCurrentArtistKeepsItsPlaceAndOnlyItIsSelected) {
    QListWidget *artists = Window->LB_Artist1;
    ASSERT_EQ(Items(artists), (QStringList{"All", "ABBA", "Queen", "Sting"}));
    Window->FillSongGrid({0, 1});
    {
        const QSignalBlocker quiet(artists); // chosen without a click that lists them
        for (int i : {1, 2, 3})
            artists->item(i)->setSelected(true);
        // Select adds to the selection instead of replacing it, so all three artists stay selected
        // while "Queen" at index 2 becomes current.
        artists->setCurrentRow(2, QItemSelectionModel::Select);
    }
    // Songs 1 and 2 are the only ones by Queen. Both must be renamed for that name to leave the
    // list.
    for (int n : {1, 2}) {
        Lib.Songs[size_t(n)].Artist = "Zappa";
        Lib.Songs[size_t(n)].TagsChanged = true;
    }
    Window->RefreshLists(true, false);
    // Lets waiting events run first, so that a late reaction to the rebuild would show in the
    // checks below.
    QApplication::processEvents();
    EXPECT_EQ(Items(artists), (QStringList{"All", "ABBA", "Sting", "Zappa"}));
    // Index 2 was "Queen" and is now "Sting", as "Zappa" sorts to the end.
    EXPECT_EQ(artists->currentRow(), 2) << "the old text is gone: the old index stays";
    EXPECT_EQ(artists->selectedItems().size(), 1);
    EXPECT_EQ(Items(Window->LB_Albums1), (QStringList{"Gold", "Innuendo", "Jazz", "Nothing"}));
    // Rebuilding the lists is no click on them: the song grid keeps its rows.
    EXPECT_EQ(Column(Window->SG_All, 0), (QStringList{"0", "1"}));
    // Row 2 holds song 1, which was marked, so its artist is rewritten in place without the grid
    // being filled anew.
    EXPECT_EQ(Column(Window->SG_All, 1), (QStringList{"ABBA", "Zappa"}));
}

TEST_F(Refresh, AnArtistFoundAgainKeepsItsRowOnScreen) {
    // Enough artists that the list scrolls; the current one is the third visible row.
    for (int i = 0; i < 40; ++i)
        Add(qPrintable(QString("Band %1").arg(i, 2, 10, QChar('0'))), "X", 1);
    Lib.SongCount = static_cast<int>(Lib.Songs.size());
    Window->RefreshLists(true, false);
    QListWidget *artists = Window->LB_Artist1;
    Left.resize(300, 700);
    Left.show();
    QApplication::processEvents();
    // The view must be higher than four rows, or the third visible row would not be a sound place
    // to compare.
    ASSERT_GT(artists->viewport()->height(), 4 * artists->visualItemRect(artists->item(0)).height());
    // Item 20 goes to the top, so the current item 22 is the third one in view.
    artists->scrollToItem(artists->item(20), QAbstractItemView::PositionAtTop);
    artists->setCurrentRow(22);
    // The text is kept because the index is about to change.
    const QString current = artists->currentItem()->text();
    // A new artist sorted before it moves it down by one.
    Lib.Songs[0].Artist = "AAA";
    Lib.Songs[0].TagsChanged = true;
    // Renaming "ABBA" to "AAA" leaves the number of artists alone; "AAB" adds one before the
    // bands. The current item therefore goes from 22 to 23, and the top row from 20 to 21.
    Add("AAB", "Y", 1);
    Lib.SongCount = static_cast<int>(Lib.Songs.size());
    Window->RefreshLists(true, false);
    QApplication::processEvents();
    EXPECT_EQ(artists->currentItem()->text(), current);
    EXPECT_EQ(artists->currentRow(), 23);
    EXPECT_EQ(artists->indexAt(QPoint(1, 1)).row(), 21) << "still the third visible row";
}

// Song 1 stands twice in each grid, which tells a rewrite of every matching row from a rewrite of
// the first.
TEST_F(Refresh, EveryRowOfAMarkedSongIsWrittenAgainUpdateArtistGridsOnlyTheFirst) {
    Window->FillSongGrid({1, 0, 1});
    Queue({1, 2, 1});
    Retitle(1, "New Title");
    // Track and year need no mark of their own: Retitle has marked the song, and its whole row is
    // written from the record.
    Lib.Songs[1].Track = 9;
    Lib.Songs[1].Year = "2001";
    Window->RefreshLists(false, false);
    EXPECT_EQ(Column(Window->SG_All, 3), (QStringList{"New Title", "Song 0", "New Title"}));
    // A rewritten row pads the track, 9 becoming "09". Song 0 is not marked, so its row keeps the
    // "7" it was filled with.
    EXPECT_EQ(Column(Window->SG_All, 2), (QStringList{"09", "7", "09"}));
    EXPECT_EQ(Column(Window->SG_Play, 3), (QStringList{"New Title", "Song 2", "New Title"}));
    EXPECT_EQ(Column(Window->SG_Play, 5), (QStringList{"2001", "1980", "2001"}));
    EXPECT_FALSE(Lib.Songs[1].TagsChanged) << "the marks are used up";

    // Changed without setting a mark, since UpdateArtistGrids is told the song directly.
    Lib.Songs[1].Title = "Third";
    Lib.Songs[1].Path = "/elsewhere/";
    Lib.Songs[1].FileName = "moved.mp3";
    Window->UpdateArtistGrids(1);
    // The first row of song 1 is updated and its second, row 3, keeps the earlier title. The same
    // holds in the queue.
    EXPECT_EQ(Column(Window->SG_All, 3), (QStringList{"Third", "Song 0", "New Title"}));
    EXPECT_EQ(Window->SG_All->Cells(6, 1), "moved.mp3");
    EXPECT_EQ(Window->SG_All->Cells(5, 1), "/music/") << "the folder column is not rewritten";
    EXPECT_EQ(Column(Window->SG_Play, 3), (QStringList{"Third", "Song 2", "New Title"}));
}

TEST_F(Refresh, FileChangesWriteTheFileColumnsAndTheFileCaptionWithTheFolders) {
    Window->FillSongGrid({0, 2});
    // Row 2 shows song 2, the song edited below, so the caption is about the file that changes.
    Window->SG_All->SetRow(2);
    FileCaptionSource = 1; // the caption shows the song grid's current row
    FileCaption = "/music/2.mp3";
    // The file columns are rewritten in both passes, but the caption follows only when the second
    // argument is true. After the first pass it still names "/music/" although the grid already
    // shows "/renamed/".
    for (const bool folders : {false, true}) {
        SCOPED_TRACE(folders);
        Lib.Songs[2].Path = folders ? "/moved/" : "/renamed/";
        Lib.Songs[2].FileChanged = true;
        Window->RefreshLists(false, folders);
        EXPECT_EQ(Window->SG_All->Cells(5, 2), Lib.Songs[2].Path.Text());
        EXPECT_EQ(Window->SG_All->Cells(6, 2), "2.mp3");
        EXPECT_EQ(FileCaption, folders ? "/moved/2.mp3" : "/music/2.mp3");
        // The mark is used up in each pass, so the loop has to set it again.
        EXPECT_FALSE(Lib.Songs[2].FileChanged);
    }
}

TEST_F(Refresh, CaptionsFollowThePlayingSongOnlyAndDeletedMarksAreCleared) {
    Queue({0, 1});
    QueueData.songplaying = 1;
    Playback.Stream = 1;
    // A deleted song gets both marks, to check that the refresh clears them and does not leave
    // them for the next one.
    Lib.Songs[3].Deleted = true;
    Lib.Songs[3].TagsChanged = Lib.Songs[3].FileChanged = true;
    // Both songs are retitled in each pass. Nothing may reach the caption while playback is
    // stopped, and in the second pass just song 1 may, as songplaying names it.
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing);
        Playback.IsPlaying = playing;
        Retitle(0, "Not playing");
        Retitle(1, playing ? "Playing" : "Stopped");
        Window->RefreshLists(false, false);
    }
    // A single entry rules out "Stopped" from the first pass as well as the titles of song 0.
    EXPECT_EQ(CaptionSongs, QStringList{"Playing"});
    EXPECT_FALSE(Lib.Songs[3].TagsChanged || Lib.Songs[3].FileChanged);
}

TEST_F(Refresh, TheDetailsWindowHandsItsEditsOnOnlyForTheFileItShowed) {
    auto *details = new TFormDetails;
    Window->FormDetails = details;
    // The unchanged case comes first, because the new file name set in the second pass stays in
    // the record.
    for (const bool moved : {false, true}) {
        SCOPED_TRACE(moved);
        Window->ShowSongDetails(1);
        QApplication::processEvents();
        details->EditTitle->setText("Typed");
        if (moved)
            Lib.Songs[1].FileName = "other.mp3"; // the library was read again meanwhile
        // Closing is what hands the typed values on. In the second pass song 1 has a different
        // file name than when the window opened, so the edits are dropped.
        details->close();
        QApplication::processEvents();
        EXPECT_FALSE(details->isVisible());
    }
    // One save from two closings: the first pass alone got through.
    ASSERT_EQ(DetailsSaves.size(), 1u);
    EXPECT_EQ(DetailsSaves[0].Song, 1);
    EXPECT_EQ(DetailsSaves[0].Title, "Typed");
    EXPECT_TRUE(DetailsSaves[0].WriteTags) << "an MP3 is offered \"Save info as ID3-tag\"";
    // The window's pointer is cleared before the delete, so it does not point at a destroyed form.
    Window->FormDetails = nullptr;
    delete details;
}

// While the search bar is shown the found row stands out and the selection colours give way.
TEST_F(Refresh, TheSongGridMarksItsFoundRowWhileTheSearchBarIsShown) {
    // The pane is given a size and shown so that the grid has laid-out cells whose pixels can be
    // read.
    Right.resize(700, 400);
    Right.show();
    Window->FillSongGrid({0, 1, 2, 3});
    Window->SG_All->SetRow(2);
    // Row 1 joins the selection with Ctrl, as a Ctrl+click adds it.
    Window->GridSelectionAll->MouseDown(true, {false, true}, {3, 1});
    Window->GridSelectionAll->MouseUp();
    ASSERT_TRUE(Window->GridSelectionAll->IsSelected(3, 1));
    QApplication::processEvents();
    // Reads one pixel near the right edge of the title cell, clear of the short titles, so it
    // gives the background. The model has no title row, hence row - 1.
    auto colourAt = [this](int row) {
        const QRect cell = Window->SG_All->visualRect(Window->SG_All->Grid()->index(row - 1, 3));
        return Window->SG_All->viewport()->grab().toImage().pixelColor(cell.right() - 2, cell.center().y());
    };
    const QPalette &colours = Window->SG_All->palette();
    // The same call opens the bar here and hides it again further down.
    Window->ToggleSearchPanel(Window->SearchPanelBrowser);
    QApplication::processEvents();
    // Row 2 is the current row and so counts as the found one, although nothing has been typed.
    EXPECT_EQ(colourAt(2), colours.color(QPalette::Highlight));
    EXPECT_EQ(colourAt(1), colours.color(QPalette::Base)) << "the selection gives way to the found row";
    // Row 4 was never selected and shows the plain colour of even rows, while row 1 above has that
    // of odd rows.
    EXPECT_EQ(colourAt(4), colours.color(QPalette::AlternateBase));
    Window->ToggleSearchPanel(Window->SearchPanelBrowser);
    QApplication::processEvents();
    EXPECT_NE(colourAt(1), colours.color(QPalette::Base)) << "hidden bar: the selection shows again";
}

} // namespace

} // namespace refresh_test
