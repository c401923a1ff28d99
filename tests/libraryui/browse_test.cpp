// The library object's song grid filled from the artist and album lists, and "Delete CD".
#include "core/folders.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"
#include "libraryui/libraryfixture.h"

#include <QTest>
#include <gtest/gtest.h>

namespace browse_test {

namespace {
class Browse : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        SetMessageHandler([this](const QString &text) { Messages << text; });
        Lib.Songs.clear();
        Add("ABBA", "Gold", 7);
        Add("Queen", "Jazz", 12);
        Add("Abba", "", 0);
        Add("Queen", "Gold", 1);
        Lib.SongCount = static_cast<int>(Lib.Songs.size());
        Lib.Songs.resize(Lib.Songs.size() + 2);
        Window->LB_Artist1->clear();
        Window->LB_Artist1->addItems({"All", "ABBA", "Queen"});
    }
    void Add(const char *artist, const char *album, uint8_t track) {
        TSong s;
        s.Artist = artist;
        s.Album = album;
        s.Track = track;
        s.Title = QString("Song %1").arg(Lib.Songs.size());
        s.Path = Root.path() + "/";
        s.FileName = QString("%1.mp3").arg(Lib.Songs.size());
        WriteBytes(s.Path.Text() + s.FileName.Text(), "audio");
        Lib.Songs.push_back(s);
    }
    void Select(std::initializer_list<int> rows) {
        Window->LB_Artist1->clearSelection();
        for (int r : rows)
            Window->LB_Artist1->item(r)->setSelected(true);
        Window->LB_Artist1->setCurrentRow(*rows.begin(), QItemSelectionModel::NoUpdate);
    }
    QStringList Column(int col) const {
        QStringList cells;
        for (int r = 1; r < Window->SG_All->RowCount(); ++r)
            cells << Window->SG_All->Cells(col, r);
        return cells;
    }
    QStringList Items(QListWidget *list) const {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Songs enough that a click's fill takes several turns of the loop: no files, as the
    // fill only reads the records. The artists take turns, each album has ten songs.
    void AddManySongs(int count) {
        Lib.Songs.resize(static_cast<std::size_t>(Lib.SongCount));
        for (int i = 0; i < count; ++i) {
            TSong s;
            s.Artist = i % 2 ? "ABBA" : "Queen";
            s.Album = QString("Album %1").arg(i / 10);
            s.Title = QString("Many %1").arg(i);
            s.Path = Root.path() + "/";
            s.FileName = QString("many%1.mp3").arg(i);
            Lib.Songs.push_back(s);
        }
        Lib.SongCount = static_cast<int>(Lib.Songs.size());
    }
    bool WaitForClickFill() {
        return QTest::qWaitFor([this] { return !Window->ArtistRefillPending && !Window->ArtistFillRunning(); },
                               30000);
    }
    std::vector<int> ColumnWidths() const {
        std::vector<int> widths;
        for (int c = 0; c < Window->SG_All->ColCount(); ++c)
            widths.push_back(Window->SG_All->columnWidth(c));
        return widths;
    }
    QStringList Messages;
};
} // namespace

TEST_F(Browse, TwoArtistsFillTheGridInListOrderWithTrackTexts) {
    Select({2, 1});
    Window->LB_Artist1Clicked();
    EXPECT_EQ(Column(0), (QStringList{"0", "2", "1", "3"}));
    EXPECT_EQ(Column(2), (QStringList{"07", "", "12", "01"}));
    EXPECT_EQ(Items(Window->LB_Albums2), (QStringList{"All", "Gold", "Jazz"}));
    EXPECT_EQ(Window->SG_All->Row(), 1);
    EXPECT_EQ(Right.currentIndex(), 0);
}

TEST_F(Browse, AllAsTheCurrentItemListsTheLibraryWhateverElseIsSelected) {
    Select({0, 2});
    Window->LB_Artist1Clicked();
    EXPECT_EQ(Column(0), (QStringList{"0", "1", "2", "3"}));
    // Selected but not current, "All" is one more name, which no artist carries.
    Select({2, 0});
    Window->LB_Artist1Clicked();
    EXPECT_EQ(Column(0), (QStringList{"1", "3"}));
}

TEST_F(Browse, AllShortcutHoldsOnlyWhileTheGridListsTheLibrary) {
    Select({0});
    Window->LB_Artist1Clicked();
    ASSERT_EQ(Column(0).size(), 4);
    // Another listing of the same size (an album click) is not taken for the library.
    Window->LB_Albums1->addItems({"Gold", "Jazz"});
    Window->LB_Albums1->setCurrentRow(0);
    Window->LB_Albums1Click();
    EXPECT_EQ(Column(2), (QStringList{"7", "1"}));
    Window->LB_Artist1Clicked();
    EXPECT_EQ(Column(0).size(), 4);
}

TEST_F(Browse, ClicksBeforeIdleMakeOneRefillReadingTheLatestSelection) {
    Select({1});
    Window->LB_Artist1Click();
    Select({2});
    Window->LB_Artist1Click();
    EXPECT_EQ(Window->SG_All->RowCount(), 1); // not yet
    // The refill runs in the loop's turns, as many as the machine needs.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Window->SG_All->RowCount() > 1 && !Window->ArtistFillRunning(); }));
    EXPECT_EQ(Column(1), (QStringList{"Queen", "Queen"}));
}

// What a click lists, made over the loop's turns, is what the same fill made at once lists:
// the rows, their texts, the albums and the column widths.
TEST_F(Browse, ClickFillShowsWhatTheImmediateFillShows) {
    AddManySongs(3000);
    Select({2});
    Window->LB_Artist1Clicked();
    const QStringList rows = Column(0), titles = Column(3), albums = Items(Window->LB_Albums2);
    const std::vector<int> widths = ColumnWidths();
    ASSERT_EQ(rows.size(), 1502);
    Window->SG_All->SetRowCount(1);
    Window->LB_Albums2->clear();
    Window->LB_Artist1Click();
    ASSERT_TRUE(WaitForClickFill());
    EXPECT_EQ(Column(0), rows);
    EXPECT_EQ(Column(3), titles);
    EXPECT_EQ(Items(Window->LB_Albums2), albums);
    EXPECT_EQ(Window->LB_Albums2->currentRow(), 0);
    EXPECT_EQ(ColumnWidths(), widths);
    EXPECT_EQ(Window->SG_All->Row(), 1);
}

// A click on "All" over a large library is still being listed when the user clicks an artist
// or an album: the newer choice is what stays in the grid.
TEST_F(Browse, NewerChoiceSupersedesAClickFillUnderWay) {
    constexpr int kMany = 60000;
    AddManySongs(kMany);
    for (const bool byAlbum : {false, true}) {
        Window->SG_All->SetRowCount(1);
        Window->GridShowsWholeLibrary = false;
        Select({0});
        Window->LB_Artist1Click();
        QApplication::processEvents();
        ASSERT_TRUE(Window->ArtistFillRunning()) << "the fill was done in one turn: too few songs";
        if (byAlbum) {
            Window->LB_Albums1->clear();
            Window->LB_Albums1->addItems({"Jazz"});
            Window->LB_Albums1->setCurrentRow(0);
            Window->LB_Albums1Click();
        } else {
            Select({2});
            Window->LB_Artist1Click();
        }
        ASSERT_TRUE(WaitForClickFill());
        QTest::qWait(50);
        if (byAlbum)
            EXPECT_EQ(Column(0), (QStringList{"1"}));
        else
            EXPECT_EQ(Column(0).size(), kMany / 2 + 2); // Queen's two and every other of the many
        EXPECT_FALSE(Window->GridShowsWholeLibrary);
    }
}

TEST_F(Browse, DeleteCdDeletesTickedFilesAndReportsFailures) {
    Select({0});
    Window->LB_Artist1Clicked();
    auto *thumb = new QListWidgetItem("Gold", Window->ThumbControl1);
    thumb->setData(Qt::UserRole, "0");
    Window->ThumbControl1->setCurrentItem(thumb);
    // "Gold" is held by two artists; untick the second file.
    TFormShowMyDialog::SetAnswerer([this](const QString &, const QStringList &lines) {
        EXPECT_EQ(lines.value(0), "GOLD");
        EXPECT_EQ(Dialog.CheckListBox1->count(), 2);
        Dialog.CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
        return kModalYes;
    });
    Messages.clear();
    Window->MI_DeleteAlbumClick();
    EXPECT_TRUE(Lib.Songs[0].Deleted);
    EXPECT_FALSE(QFileInfo::exists(Root.path() + "/0.mp3"));
    EXPECT_FALSE(Lib.Songs[3].Deleted);
    EXPECT_TRUE(QFileInfo::exists(Root.path() + "/3.mp3"));
    EXPECT_TRUE(Lib.FilesFound.isEmpty());
    EXPECT_TRUE(Messages.isEmpty());
}

} // namespace browse_test
