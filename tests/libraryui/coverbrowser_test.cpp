// The cover browser: playing a thumbnail's album in place of the queue, the size bar, the
// right click, "Tag CD", and another picture from a file or from the service.
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "libraryui/libraryfixture.h"

#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QSlider>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace coverbrowser_test {

namespace {

// Runs the cover browser's handlers directly on a window whose songs, cover cache and ports are
// set up here. The songs make two albums plus one song without an album, and the pictures written
// to the temporary cache folder decide which of them get a thumbnail. A test writes its pictures,
// refills the view so that it finds them, makes a thumbnail current and then calls a handler. The
// ports and the message handler record into the fixture, so results are read there, in the view or
// in the queue.
class CoverBrowser : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        SetMessageHandler([this](const QString &text) { Messages << text; });
        Settings->CoverCacheDir = Root.path() + "/cache";
        QDir().mkpath(Settings->CoverCacheDir);
        Lib.Songs.clear();
        Add("Queen", "Jazz", 12); // 0
        Add("ABBA", "Gold", 7);   // 1
        Add("ABBA", "Gold", 0);   // 2
        Add("Queen", "", 3);      // 3
        Add("ABBA", "Gold", 10);  // 4
        // The count is taken before the vector grows, so it stays 5 while the vector holds 7
        // entries; the two blank ones at the end lie beyond the count.
        Lib.SongCount = int(Lib.Songs.size());
        Lib.Songs.resize(Lib.Songs.size() + 2);
        Window->LB_Artist1->clear();
        Window->LB_Artist1->addItems({"All", "ABBA", "Queen"});
        Window->CB_ShowAllThumbs->setChecked(true); // fills the view from every song
        Window->Ports.TagCD = [this](std::optional<int> song) { TaggedCovers.push_back(song); };
        Window->Ports.CoverFromService = [this](int song) {
            ServiceAsked.push_back(song);
            return ServicePicture;
        };
        Window->Ports.ChoosePictureFile = [this](const QString &) { return Chosen; };
    }
    void TearDown() override {
        // The handler set in SetUp captures this, so it must go before the fixture does, or a
        // later message would call into a destroyed object.
        SetMessageHandler(nullptr);
        LibraryObject::TearDown();
    }
    // The size is read before the push, so title and file name carry the song's own index: the
    // first ABBA song is index 1, "Song 1" and "1.mp3". No such file is created.
    void Add(const char *artist, const char *album, uint8_t track) {
        TSong s;
        s.Artist = artist;
        s.Album = album;
        s.Track = track;
        s.Title = QString("Song %1").arg(Lib.Songs.size());
        s.Path = Root.path() + "/";
        s.FileName = QString("%1.mp3").arg(Lib.Songs.size());
        Lib.Songs.push_back(s);
    }
    QString CachePicture(const QString &name, Qt::GlobalColor colour) {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = Settings->CoverCacheDir + "/" + name;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
        // The suffix of the name selects the format written.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    void Refill() { Window->CB_ShowAllThumbsChange(); }
    // The thumbnail whose caption is given becomes the current one.
    void Pick(const QString &caption) {
        for (int i = 0; i < Window->ThumbControl1->count(); ++i)
            if (Window->ThumbControl1->item(i)->text() == caption)
                Window->ThumbControl1->setCurrentRow(i);
        // Needs a view with at least one thumbnail, as currentItem() is dereferenced. A failure
        // here ends Pick alone; the calling test goes on.
        ASSERT_EQ(Window->ThumbControl1->currentItem()->text(), caption);
    }
    // Reads one column from top to bottom, leaving out the heading in row 0. The tests use column
    // 6 for the song's library index and column 2 for its track.
    QStringList QueueColumn(int col) const {
        QStringList cells;
        for (int r = 1; r < Window->SG_Play->RowCount(); ++r)
            cells << Window->SG_Play->Cells(col, r);
        return cells;
    }
    QStringList Messages;
    std::vector<std::optional<int>> TaggedCovers;
    std::vector<int> ServiceAsked;
    QString ServicePicture = "x", Chosen;
};

TEST_F(CoverBrowser, FillHasTheAlbumsFirstActiveAndNoAlbumLast) {
    CachePicture("queen-jazz.jpg", Qt::red);
    CachePicture("abba-gold.png", Qt::blue);
    CachePicture("unknown.jpg", Qt::gray);
    Refill();
    ASSERT_EQ(Window->ThumbControl1->count(), 3);
    // Queen comes first because its song is index 0 and ABBA's first is 1; neither the captions
    // nor the artist list have that order. Song 3, without an album, gives the last thumbnail.
    EXPECT_EQ(Window->ThumbControl1->item(0)->text(), "Queen - Jazz");
    EXPECT_EQ(Window->ThumbControl1->item(1)->text(), "ABBA - Gold");
    EXPECT_EQ(Window->ThumbControl1->item(2)->text(), "No Album");
    EXPECT_EQ(Window->ThumbControl1->item(2)->data(Qt::UserRole).toString(), "-1");
    EXPECT_EQ(Window->ThumbControl1->currentRow(), 0);
}

TEST_F(CoverBrowser, DoubleClickReplacesTheQueueWithTheAlbumAndPlaysItsFirstSong) {
    CachePicture("abba-gold.png", Qt::blue);
    CachePicture("queen-jazz.png", Qt::red);
    Refill();
    Window->ThumbControl1->setCurrentRow(0);
    // Puts song 0 in the queue first, so that the next double-click has something to replace;
    // appending would leave 0, 1, 2, 4 in column 6.
    Window->ThumbControl1DblClick(); // Queen - Jazz, one song
    Pick("ABBA - Gold");
    Window->ThumbControl1DblClick();
    EXPECT_EQ(QueueColumn(6), (QStringList{"1", "2", "4"})) << "exactly the album, in library order";
    // Track 7 is padded to "07", 10 stays as it is, and track 0 shows as an empty cell.
    EXPECT_EQ(QueueColumn(2), (QStringList{"07", "", "10"}));
    // The first value is a grid row and the second a library index; both are 1 here because the
    // album's first song has index 1.
    EXPECT_EQ(QueueData.songrowplaying, 1);
    EXPECT_EQ(QueueData.songplaying, 1);
}

TEST_F(CoverBrowser, WithShuffleARandomSongOfTheAlbumStartsAtTheTop) {
    CachePicture("abba-gold.png", Qt::blue);
    Settings->Shuffle = true;
    Refill();
    Window->ThumbControl1KeyPress('\r');
    ASSERT_EQ(QueueData.PlayQueue.Count(), 3);
    EXPECT_EQ(QueueData.songrowplaying, 1);
    // The order is random, so the sorted column is compared for content. The last check reads the
    // column afresh, unsorted, to tie the playing song to the top row.
    QStringList songs = QueueColumn(6);
    songs.sort();
    EXPECT_EQ(songs, (QStringList{"1", "2", "4"}));
    EXPECT_EQ(QString::number(QueueData.songplaying), QueueColumn(6).first());
}

TEST_F(CoverBrowser, NothingHappensWithAnEmptyView) {
    Refill(); // no pictures and no unknown.jpg: no thumbnail
    EXPECT_EQ(Window->ThumbControl1->count(), 0);
    Window->ThumbControl1DblClick();
    Window->MenuItem129Click();
    Window->MI_TagCDFromCoverClick();
    EXPECT_EQ(QueueData.PlayQueue.Count(), 0);
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_TRUE(TaggedCovers.empty());
}

TEST_F(CoverBrowser, SizeBarClampsAndItsReleaseKeepsTheCurrentThumbnail) {
    CachePicture("abba-gold.png", Qt::blue);
    CachePicture("queen-jazz.png", Qt::red);
    Refill();
    Window->ThumbControl1->setCurrentRow(1);
    Window->TB_ThumbSize->setValue(20);
    EXPECT_EQ(Window->TB_ThumbSize->value(), 40);
    Window->TB_ThumbSize->setValue(500);
    EXPECT_EQ(Window->TB_ThumbSize->value(), 200);
    EXPECT_EQ(Window->ThumbControl1->iconSize(), QSize(200, 200));
    Window->TB_ThumbSizeMouseUp();
    EXPECT_EQ(Window->ThumbControl1->count(), 2);
    EXPECT_EQ(Window->ThumbControl1->currentRow(), 1);
    // The cached picture is only 8x8, so an icon of 200x200 shows that the thumbnail was redrawn
    // at the new size and not just given more room.
    EXPECT_EQ(Window->ThumbControl1->item(1)->icon().availableSizes().value(0), QSize(200, 200));
}

TEST_F(CoverBrowser, RightButtonReleaseMakesTheThumbnailUnderThePointerCurrentAndPopsTheMenu) {
    CachePicture("abba-gold.png", Qt::blue);
    CachePicture("queen-jazz.png", Qt::red);
    Refill();
    Frame.resize(800, 600);
    // The view has to be shown and laid out before visualItemRect can give the place of the second
    // thumbnail.
    Right.show();
    Right.setCurrentWidget(Window->TabSheetCovers);
    QApplication::processEvents();
    const QPoint at = Window->ThumbControl1->visualItemRect(Window->ThumbControl1->item(1)).center();
    bool shown = false;
    // Queued before the click because the menu may block in its own event loop, where this timer
    // still fires, notes that the menu is visible and closes it. If the menu does not block, the
    // processEvents call below fires it.
    QTimer::singleShot(0, [&] {
        shown = Window->PM_CDCoverBrowser->isVisible();
        Window->PM_CDCoverBrowser->close();
    });
    Window->ThumbControl1MouseUp(Qt::LeftButton, at); // other buttons do nothing
    EXPECT_EQ(Window->ThumbControl1->currentRow(), 0);
    Window->ThumbControl1MouseUp(Qt::RightButton, at);
    EXPECT_EQ(Window->ThumbControl1->currentRow(), 1);
    QApplication::processEvents();
    EXPECT_TRUE(shown);
}

TEST_F(CoverBrowser, TagCdHandsTheCoversSongOn) {
    CachePicture("abba-gold.png", Qt::blue);
    CachePicture("unknown.jpg", Qt::gray);
    Refill();
    Pick("ABBA - Gold");
    Window->MI_TagCDFromCoverClick();
    Pick("No Album");
    Window->MI_TagCDFromCoverClick();
    ASSERT_EQ(TaggedCovers.size(), 2u);
    EXPECT_EQ(TaggedCovers[0], 1);
    // The thumbnail for songs without an album hands on -1, not song 3, while an album hands on
    // its first song, here 1.
    EXPECT_EQ(TaggedCovers[1], -1);
}

TEST_F(CoverBrowser, ChosenPictureBecomesTheThumbnailsAlbumPicture) {
    CachePicture("abba-gold.jpg", Qt::blue);
    CachePicture("queen-jazz.png", Qt::red);
    Refill();
    Pick("ABBA - Gold");
    Chosen = Root.path() + "/x.JPEG";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(Chosen, "JPEG"));
    Window->MenuItem90Click();
    // The chosen file ends in .JPEG, yet the cached copy is named after the album with .jpg and
    // takes the place of the blue picture.
    const QString cached = Settings->CoverCacheDir + "/abba-gold.jpg";
    EXPECT_EQ(Window->ThumbControl1->currentItem()->data(Qt::UserRole + 1).toString(), cached);
    // JPEG is lossy, so the green of 255 that was saved is checked against a threshold and not for
    // equality.
    EXPECT_EQ(QImage(cached).pixelColor(4, 4).green() > 200, true);
    EXPECT_EQ(Window->ThumbControl1->currentRow(), 1);

    Chosen = Root.path() + "/x.gif"; // refused: the cache keeps the picture
    WriteBytes(Chosen, "GIF89a");
    Window->MenuItem90Click();
    EXPECT_TRUE(QFileInfo::exists(cached));
}

TEST_F(CoverBrowser, ServicePictureForAThumbnailOrTheMessage) {
    CachePicture("abba-gold.png", Qt::blue);
    CachePicture("unknown.jpg", Qt::gray);
    Refill();
    Pick("No Album");
    Window->MenuItem129Click();
    EXPECT_TRUE(ServiceAsked.empty()) << "no lookup for the songs without album";
    EXPECT_EQ(Messages, QStringList{"No CD Cover found !"});

    Pick("ABBA - Gold");
    // Written after the refill, so the thumbnail still shows the old picture until the port
    // returns this path.
    ServicePicture = CachePicture("abba-gold-new.png", Qt::yellow);
    Window->MenuItem129Click();
    EXPECT_EQ(ServiceAsked, std::vector<int>{1});
    EXPECT_EQ(Window->ThumbControl1->currentItem()->data(Qt::UserRole + 1).toString(), ServicePicture);
    // Still the one message from the "No Album" attempt; a picture that was found adds none.
    EXPECT_EQ(Messages.size(), 1);
}

} // namespace

} // namespace coverbrowser_test
