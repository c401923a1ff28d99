// The library object on its own, offscreen: its menus as their tables build them, one
// double click playing once, the selected rows reaching the tag editor and the fades alike,
// the file caption, and its pages brought to the front wherever the frame put them.
#include "core/settings.h"
#include "core/ui/stringgrid.h"
#include "library/gridselection.h"
#include "libraryui/libraryfixture.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace librarywindow_test {

namespace {
// Fixture with five songs, numbered 0 to 4, listed by hand in SG_All without a library scan. Grid
// row 0 is the header, so row r shows song r - 1, and column 0 carries that song number as text.
// The tests lean on this offset: row 3 is song 2, with path "/m/2/" and file name "2.mp3".
class LibraryAlone : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        Settings->Shuffle = false;
        // One blank record more than SongCount; the grid lists records 0 to 4.
        Lib.Songs.assign(6, TSong{});
        for (int i = 0; i < 5; ++i) {
            TSong &s = Lib.Songs[static_cast<size_t>(i)];
            s.Path = QString("/m/%1/").arg(i);
            s.FileName = QString("%1.mp3").arg(i);
            s.Artist = i < 3 ? "A" : "B";
        }
        Lib.SongCount = 5;
        TStringGrid *grid = Window->SG_All;
        grid->SetRowCount(6);
        for (int row = 1; row <= 5; ++row) {
            grid->SetCells(0, row, QString::number(row - 1));
            grid->SetCells(5, row, QString("/m/%1/").arg(row - 1));
            grid->SetCells(6, row, QString("%1.mp3").arg(row - 1));
        }
    }
    // Replays a press and release on the selection object for each row, without sending mouse
    // events to the grid. The old selection is cleared first and the presses add up, so {2, 4, 5}
    // leaves three rows selected. SetRow comes before each press so that the grid's current row
    // moves along with it.
    void Select(TStringGrid *grid, TGridSelection *selection, std::initializer_list<int> rows) {
        selection->ClearSelection();
        for (int r : rows) {
            grid->SetRow(r);
            selection->MouseDown(true, {false, true}, {1, r});
            selection->MouseUp();
        }
    }
    // The items of a menu and its submenus: caption, "-" for a separator, "(off)" when
    // disabled, submenus indented by their depth.
    static QStringList Items(const QMenu *menu, const QString &indent = {}) {
        QStringList items;
        for (const QAction *action : menu->actions()) {
            // A separator is written as "-", so it takes a place in the expected list and a moved
            // separator shows up as a difference.
            QString line = indent + (action->isSeparator() ? "-" : action->text());
            if (!action->isEnabled())
                line += " (off)";
            items << line;
            // The submenu's lines come right after its own caption, two spaces deeper for each
            // level, so the flat list still shows which menu an item belongs to.
            if (action->menu())
                items << Items(action->menu(), indent + "  ");
        }
        return items;
    }
    // Looks through submenus too, as findChildren goes down the whole object tree: "Set Fade" is
    // found from PM_SGAll although it sits under "Fading options". The caption must match exactly,
    // the first match wins, and without a match the result is null.
    static QAction *Find(const QMenu *menu, const QString &caption) {
        for (QAction *action : menu->findChildren<QAction *>())
            if (action->text() == caption)
                return action;
        return nullptr;
    }
};

// The menu is a pointer to member, so a table row names it without a window; the test binds it to
// the fixture's window when comparing.
struct MenuCase {
    QMenu *LibraryWindow::*Menu;
    QStringList Want;
};

// Each menu is flattened by Items and compared as one list, so a changed caption, order, depth or
// enabled state fails the row. Nothing is clicked beforehand, which makes "(off)" the state the
// items start in. Adding a menu item means adding its line here at the same place.
TEST_F(LibraryAlone, MenusShowTheirItemsInOrderWithTheStartingEnabledStates) {
    const MenuCase cases[] = {
        {&LibraryWindow::PM_Playlist1,
         {"Create New Playlist", "Duplicate Playlist", "Rename Playlist", "Delete Playlist"}},
        {&LibraryWindow::PM_Albums, {"Play Album", "Tag Album", "-", "Add Album to Playing Queue"}},
        {&LibraryWindow::PM_Albums2,
         {"Go to album", "Play complete album", "-", "Open Album in ID3 Tagger", "-", "Copy Album to", "  Folder", "  -",
          "  Local folders (off)", "  External Folders (off)", "  -", "  Devices (off)"}},
        {&LibraryWindow::PM_Artists1,
         {"Play Artist", "Tag songs from this artist", "-", "Show", "  Info on Wikipedia (EN)", "  Info on Wikipedia"}},
        {&LibraryWindow::PM_CDCoverBrowser,
         {"Play CD", "Add CD To Playing Queue", "  At beginning of the Queue", "  After song being played",
          "  At the end of the Queue", "Add CD to Playlist", "  Selected Playlist (off)",
          "  Select other Playlist (off)", "  Create new Playlist (off)", "-", "Copy CD to ...",
          "  Choose a folder", "  Show external disks here (off)", "-", "Delete CD", "-", "Tag CD", "-",
          "Choose other CD artwork", "Get CD Cover Image"}},
        {&LibraryWindow::PM_Play,
         {"Play", "Reshuffle (off)", "Move", "  selected song after song currently playing",
          "  selected song to beginning of playlist (off)", "  selected song to end of playlist (off)",
          "Remove Selected from Playing Queue", "Empty Playing Queue", "Save playing Queue as new playlist",
          "Add selected to playlist (off)", "Add to playlist (off)", "Copy item to", "  Folder", "  NA (off)",
          "  Add New Devices (off)", "Rename item", "Delete item", "TAG/RENAME Selected song(s)", "Show",
          "  Same Artist", "  Same Album", "  Same Genre", "  Same Year", "  Information", "  in VirtualFS",
          "  Wikipedia info artist (EN)", "Open Folder", "About"}},
        {&LibraryWindow::PM_SGAll,
         {"Play (add to Playing Queue)", "Play (do not add to Playing Queue)", "-", "Select All", "Add Selected",
          "  to begin of Playing Queue", "  to end of Playing Queue", "  -", "  after song currently being played",
          "Add all to Playing Queue", "-", "Add to playlist (off)", "Remove song(s) from playlist (off)", "-",
          "Copy item to", "  folder", "  -", "  N/A (off)", "  -", "  Devices (off)", "Rename item",
          "Delete item(s)", "-", "Tools", "  TAG/RENAME Items", "  Search for duplicates", "Fading options",
          "  Set Fade", "  Remove Fade", "-", "Show", "  Same Artist", "  Same Album", "  Same Genre",
          "  Same Year", "  -", "  Information", "  -", "  in VirtualFS", "  -", "  Show in Wikipedia (EN)",
          "Open folder", "-", "About", "Show Log"}},
    };
    // The first caption serves as the name of the menu in a failure message, so Want must not be
    // empty.
    for (const MenuCase &c : cases)
        EXPECT_EQ(Items(Window.get()->*c.Menu), c.Want) << c.Want.first().toStdString();
}

// The song grid's double click was connected twice once: the queue was filled and the
// song started two times for one click.
TEST_F(LibraryAlone, OneDoubleClickOnTheSongGridFillsTheQueueAndPlaysOnce) {
    int told = 0;
    QObject::connect(&QueueData, &QueueState::QueueChanged, [&] { ++told; });
    Window->SG_All->SetRow(3);
    // The signal is emitted instead of calling SG_AllDblClick directly, as only this way a second
    // connection would show: PlayedRows would hold 3 twice.
    emit Window->SG_All->doubleClicked(Window->SG_All->model()->index(2, 1));
    EXPECT_EQ(PlayedRows, QList<int>{3});
    // Five songs enter the queue, yet listeners are told once for the whole fill.
    EXPECT_EQ(told, 1);
    // The double click queues every row of the grid and starts the clicked one, row 3, which is
    // song 2.
    EXPECT_EQ(QueueData.PlayQueue.Count(), 5);
    EXPECT_EQ(QueueData.songplaying, 2);
    EXPECT_EQ(Right.currentWidget(), Window->SG_Play);
}

TEST_F(LibraryAlone, SelectedRowsReachTheTagEditorAndTheFadesAlike) {
    Window->SG_All->SetCells(0, 4, "x"); // a row that carries no song number
    Select(Window->SG_All, Window->GridSelectionAll, {2, 4, 5});
    // Grid rows 2, 4 and 5 in order: song 1, no number for the "x" row, song 4. The row without a
    // number keeps its place in the list instead of being dropped.
    const LibraryPorts::RowNumbers want{1, std::nullopt, 4};
    Find(Window->PM_SGAll, "Set Fade")->trigger();
    Find(Window->PM_SGAll, "TAG/RENAME Items")->trigger();
    ASSERT_EQ(Faded.size(), 1u);
    EXPECT_EQ(Faded[0], want);
    ASSERT_EQ(Tagged.size(), 1u);
    EXPECT_EQ(Tagged[0], want);
    // "Remove Fade" has no neighbour here: nothing happens.
    Find(Window->PM_SGAll, "Remove Fade")->trigger();
    EXPECT_EQ(Faded.size(), 1u);

    // Fills the queue from the grid, to give SG_Play rows to select. The "x" row is left out, so
    // the queue holds songs 0, 1, 2 and 4.
    Window->SG_AllDblClick();
    Select(Window->SG_Play, Window->GridSelectionPlay, {3});
    Find(Window->PM_Play, "TAG/RENAME Selected song(s)")->trigger();
    ASSERT_EQ(Tagged.size(), 2u);
    EXPECT_EQ(Tagged[1], LibraryPorts::RowNumbers{2}); // queue row 3: song 2, as the "x" row gave no row
    // SelectedRows returns grid rows, not song numbers: 3 here, where the tag editor got song 2
    // for the same row.
    EXPECT_EQ(LibraryWindow::SelectedRows(Window->SG_Play, Window->GridSelectionPlay), std::vector<int>{3});
}

// Both grids write the same caption, and the source number tells which did so last: 1 for SG_All,
// 2 for SG_Play. The text is the song's path and file name joined, so row 2 gives "/m/1/" +
// "1.mp3".
TEST_F(LibraryAlone, FileCaptionNamesTheFileAndTheGridThatWroteIt) {
    Window->SG_All->SetRow(2);
    Window->SG_AllClick();
    EXPECT_EQ(FileCaption, "/m/1/1.mp3");
    EXPECT_EQ(FileCaptionSource, 1);
    // Queues the five songs in grid order, so queue row 4 is song 3.
    Window->SG_AllDblClick();
    Window->SG_Play->SetRow(4);
    Window->SG_PlayClick();
    EXPECT_EQ(FileCaption, "/m/3/3.mp3");
    EXPECT_EQ(FileCaptionSource, 2);
}

// The playing artist's caption belongs to the transport; a click on it finds the artist in
// the list and brings the artists' page to the front of whatever page control holds it.
TEST_F(LibraryAlone, ClickOnTheArtistCaptionShowsThatArtistsPage) {
    // The lower-case "b" has to find the list entry "B", so the lookup must ignore case.
    QLabel caption("b");
    Window->WatchArtistCaption(&caption);
    Window->LB_Artist1->addItems({"All", "A", "B"});
    // Starts on the other page, or the check for page 0 would pass without the click doing
    // anything.
    Left.setCurrentIndex(1);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // sendEvent delivers at once and leaves the event with the caller, so it may live on the stack
    // and the results can be checked straight away. The release alone counts as the click.
    QCoreApplication::sendEvent(&caption, &release);
    EXPECT_EQ(Left.currentIndex(), 0);
    EXPECT_EQ(Window->LB_Artist1->currentRow(), 2);
}
} // namespace

} // namespace librarywindow_test
