// The main window's song grid filled from the artist and album lists, and "Delete CD".
#include "core/folders.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <gtest/gtest.h>

namespace {
class Browse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        SetMessageHandler([this](const QString &text) { Messages << text; });
        CreateForms(Home.Core);
        Form1->Lib.Songs.clear();
        Add("ABBA", "Gold", 7);
        Add("Queen", "Jazz", 12);
        Add("Abba", "", 0);
        Add("Queen", "Gold", 1);
        Form1->Lib.SongCount = static_cast<int>(Form1->Lib.Songs.size());
        Form1->Lib.Songs.resize(Form1->Lib.Songs.size() + 2);
        Form1->LB_Artist1->clear();
        Form1->LB_Artist1->addItems({"All", "ABBA", "Queen"});
    }
    void TearDown() override { DestroyForms(); }
    void Add(const char *artist, const char *album, uint8_t track) {
        TSong s;
        s.Artist = artist;
        s.Album = album;
        s.Track = track;
        s.Title = QString("Song %1").arg(Form1->Lib.Songs.size());
        s.Path = Root.path() + "/";
        s.FileName = QString("%1.mp3").arg(Form1->Lib.Songs.size());
        WriteBytes(s.Path.Text() + s.FileName.Text(), "audio");
        Form1->Lib.Songs.push_back(s);
    }
    void Select(std::initializer_list<int> rows) {
        Form1->LB_Artist1->clearSelection();
        for (int r : rows)
            Form1->LB_Artist1->item(r)->setSelected(true);
        Form1->LB_Artist1->setCurrentRow(*rows.begin(), QItemSelectionModel::NoUpdate);
    }
    QStringList Column(int col) const {
        QStringList cells;
        for (int r = 1; r < Form1->SG_All->RowCount(); ++r)
            cells << Form1->SG_All->Cells(col, r);
        return cells;
    }
    QStringList Items(QListWidget *list) const {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    QStringList Messages;
};
} // namespace

TEST_F(Browse, TwoArtistsFillTheGridInListOrderWithTrackTexts) {
    Select({2, 1});
    Form1->LB_Artist1Clicked();
    EXPECT_EQ(Column(0), (QStringList{"0", "2", "1", "3"}));
    EXPECT_EQ(Column(2), (QStringList{"07", "", "12", "01"}));
    EXPECT_EQ(Items(Form1->LB_Albums2), (QStringList{"All", "Gold", "Jazz"}));
    EXPECT_EQ(Form1->SG_All->Row(), 1);
    EXPECT_EQ(Form1->PageControl2->currentIndex(), 0);
}

TEST_F(Browse, AllAsTheCurrentItemListsTheLibraryWhateverElseIsSelected) {
    Select({0, 2});
    Form1->LB_Artist1Clicked();
    EXPECT_EQ(Column(0), (QStringList{"0", "1", "2", "3"}));
    // Selected but not current, "All" is one more name, which no artist carries.
    Select({2, 0});
    Form1->LB_Artist1Clicked();
    EXPECT_EQ(Column(0), (QStringList{"1", "3"}));
}

TEST_F(Browse, AllShortcutHoldsOnlyWhileTheGridListsTheLibrary) {
    Select({0});
    Form1->LB_Artist1Clicked();
    ASSERT_EQ(Column(0).size(), 4);
    // Another listing of the same size (an album click) is not taken for the library.
    Form1->LB_Albums1->addItems({"Gold", "Jazz"});
    Form1->LB_Albums1->setCurrentRow(0);
    Form1->LB_Albums1Click();
    EXPECT_EQ(Column(2), (QStringList{"7", "1"}));
    Form1->LB_Artist1Clicked();
    EXPECT_EQ(Column(0).size(), 4);
}

TEST_F(Browse, ClicksBeforeIdleMakeOneRefillReadingTheLatestSelection) {
    Select({1});
    Form1->LB_Artist1Click();
    Select({2});
    Form1->LB_Artist1Click();
    EXPECT_EQ(Form1->SG_All->RowCount(), 1); // not yet
    QApplication::processEvents();
    EXPECT_EQ(Column(1), (QStringList{"Queen", "Queen"}));
}

TEST_F(Browse, DeleteCdDeletesTickedFilesAndReportsFailures) {
    Select({0});
    Form1->LB_Artist1Clicked();
    auto *thumb = new QListWidgetItem("Gold", Form1->ThumbControl1);
    thumb->setData(Qt::UserRole, "0");
    Form1->ThumbControl1->setCurrentItem(thumb);
    // "Gold" is held by two artists; untick the second file.
    TFormShowMyDialog::SetAnswerer([](const QString &, const QStringList &lines) {
        EXPECT_EQ(lines.value(0), "GOLD");
        EXPECT_EQ(Form1->FormShowMyDialog->CheckListBox1->count(), 2);
        Form1->FormShowMyDialog->CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
        return kModalYes;
    });
    Messages.clear();
    Form1->MI_DeleteAlbumClick();
    EXPECT_TRUE(Form1->Lib.Songs[0].Deleted);
    EXPECT_FALSE(QFileInfo::exists(Root.path() + "/0.mp3"));
    EXPECT_FALSE(Form1->Lib.Songs[3].Deleted);
    EXPECT_TRUE(QFileInfo::exists(Root.path() + "/3.mp3"));
    EXPECT_TRUE(Form1->Lib.FilesFound.isEmpty());
    EXPECT_TRUE(Messages.isEmpty());
}
