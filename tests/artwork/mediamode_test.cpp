// What media mode shows of the playing item, its gestures, its seek bar and its margins.
#include "artwork/mediamode.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace mediamode_test {

namespace {

// A queue of three songs: rows 1..3 below the header, artist in column 1, title in column 3.
MediaModeSource QueueAt(int row, int stream = 1) {
    MediaModeSource source;
    source.Stream = stream;
    source.Title = "Now";
    source.Artist = "Band";
    source.Album = "Record";
    source.ListRow = row;
    // The header is row 0 and counts too, so with three songs the last valid row is 3.
    source.ListRowCount = 4;
    // Each cell's text names its own row and column, "r1c3" for instance, so an assertion shows
    // exactly which cell was read.
    source.ListCell = [](int r, int column) { return QString("r%1c%2").arg(r).arg(column); };
    return source;
}

TEST(MediaModeTexts, NeighboursComeFromTheRowsAroundTheCurrentOne) {
    const MediaModeTexts middle = MediaModeTextsOf(QueueAt(2));
    EXPECT_EQ(middle.PreviousArtist, "r1c1");
    EXPECT_EQ(middle.PreviousTitle, "r1c3");
    EXPECT_EQ(middle.NextArtist, "r3c1");
    EXPECT_EQ(middle.NextTitle, "r3c3");
    // From row 1 the row above is the header, and it must not appear as a song.
    const MediaModeTexts first = MediaModeTextsOf(QueueAt(1));
    EXPECT_TRUE(first.PreviousArtist.isEmpty() && first.PreviousTitle.isEmpty());
    EXPECT_EQ(first.NextArtist, "r2c1");
    // From row 3 the next row would be 4, which equals the row count, so the texts stay empty.
    const MediaModeTexts last = MediaModeTextsOf(QueueAt(3));
    EXPECT_TRUE(last.NextArtist.isEmpty() && last.NextTitle.isEmpty());
    EXPECT_EQ(last.PreviousTitle, "r2c3");
}

TEST(MediaModeTexts, CopyrightAndAlbumHeadingShowOnlyWithText) {
    MediaModeSource source = QueueAt(2);
    EXPECT_FALSE(MediaModeTextsOf(source).CopyrightVisible);
    EXPECT_TRUE(MediaModeTextsOf(source).AlbumHeadingVisible);
    source.Copyright = "(c) 1999";
    source.Album.clear();
    const MediaModeTexts texts = MediaModeTextsOf(source);
    EXPECT_TRUE(texts.CopyrightVisible);
    EXPECT_EQ(texts.Copyright, "(c) 1999");
    EXPECT_FALSE(texts.AlbumHeadingVisible);
}

TEST(MediaModeTexts, RadioShowsStationAndStreamTitleWithoutNeighbours) {
    MediaModeSource source = QueueAt(2, MediaStream::kRadio);
    source.Copyright = "(c) 1999";
    source.StationName = "Station";
    source.StationTitle = "Song on air";
    const MediaModeTexts texts = MediaModeTextsOf(source);
    EXPECT_EQ(texts.Artist, "Station");
    EXPECT_EQ(texts.Title, "Song on air");
    EXPECT_FALSE(texts.CopyrightVisible);
    EXPECT_TRUE(texts.Copyright.isEmpty());
    EXPECT_TRUE(texts.PreviousArtist.isEmpty() && texts.NextArtist.isEmpty() && texts.NextTitle.isEmpty());
}

TEST(MediaModeTexts, ArchiveNeighboursUseTheTrackGridsTitleColumn) {
    const MediaModeTexts texts = MediaModeTextsOf(QueueAt(2, MediaStream::kArchive));
    // The archive takes titles from column 2, where the queue takes them from column 3.
    EXPECT_EQ(texts.PreviousTitle, "r1c2");
    EXPECT_EQ(texts.NextTitle, "r3c2");
}

using Step = SwipeGesture::Step;

TEST(SwipeGesture, HorizontalSwipeOfMoreThanThirtyPixelsSteps) {
    struct Case {
        int from, to;
        Step want;
    };
    // The limit is strict: 131 - 100 = 31 pixels steps, 30 does not. To the right is Next, to the
    // left Previous. A press at x = 0 gives no step, even after 300 pixels.
    for (const Case &k : {Case{100, 131, Step::Next}, Case{100, 69, Step::Previous}, Case{100, 130, Step::None},
                          Case{100, 70, Step::None}, Case{0, 300, Step::None}}) {
        SwipeGesture swipe;
        swipe.Press(k.from, 50);
        swipe.Move(k.to, 50, true);
        EXPECT_EQ(swipe.Release(k.to), k.want) << k.from << " -> " << k.to;
    }
}

TEST(SwipeGesture, LongUpwardDragStepsTheVolumeEveryThirtyFourPixels) {
    SwipeGesture swipe;
    swipe.Press(500, 400); // x larger than y
    std::vector<int> stepsAt;
    // Moves one pixel at a time, so each step is caught at the exact distance where it happens:
    // first after 31 pixels, then 34 further on at 65 and at 99.
    for (int dy = 1; dy <= 100; ++dy)
        if (swipe.Move(500, 400 - dy, true) == Step::VolumeUp)
            stepsAt.push_back(dy);
    EXPECT_EQ(stepsAt, (std::vector<int>{31, 65, 99}));
    SwipeGesture down;
    down.Press(10, 10);
    // A single jump of 31 pixels is enough for a step, just like many small moves.
    EXPECT_EQ(down.Move(10, 41, true), Step::VolumeDown);
    EXPECT_EQ(down.Move(10, 90, false), Step::None); // no button held
}

// The value is maximum * x / width: 100 * 320 / 640 = 50, and 1000 * 100 / 300 = 333.3 becomes
// 333. Positions outside the bar are held to 0 or the maximum, and a width of 0 gives 0 instead of
// a division by zero.
TEST(SeekValueAt, IsProportionalAndClamped) {
    EXPECT_EQ(SeekValueAt(100, 640, 0), 0);
    EXPECT_EQ(SeekValueAt(100, 640, 320), 50);
    EXPECT_EQ(SeekValueAt(100, 640, 640), 100);
    EXPECT_EQ(SeekValueAt(100, 640, 900), 100);
    EXPECT_EQ(SeekValueAt(100, 640, -5), 0);
    EXPECT_EQ(SeekValueAt(100, 0, 10), 0);
    EXPECT_EQ(SeekValueAt(1000, 300, 100), 333);
}

TEST(MediaModeMargins, WiderOnlyWhileTheLyricsKeepRoom) {
    MediaModeMargins margins{30, 5, 20};
    // At 30 the lyrics have no room to give, so none of the three margins moves; they change
    // together or not at all.
    margins.Wider();
    EXPECT_EQ(margins.LyricsLeft, 30);
    EXPECT_EQ(margins.LampRight, 5);
    EXPECT_EQ(margins.BarBottom, 20);
    margins.LyricsLeft = 31;
    margins.Wider();
    // The limit is checked before the step, so 31 may go down to 29. The lyrics margin moves by 2,
    // the other two by 1.
    EXPECT_EQ(margins.LyricsLeft, 29);
    EXPECT_EQ(margins.LampRight, 4);
    EXPECT_EQ(margins.BarBottom, 19);
    margins.Closer();
    // Two calls add 4 to the lyrics margin and 2 to the others: 29 + 4 = 33, 4 + 2 = 6 and 19 + 2
    // = 21.
    margins.Closer();
    EXPECT_EQ(margins.LyricsLeft, 33);
    EXPECT_EQ(margins.LampRight, 6);
    EXPECT_EQ(margins.BarBottom, 21);
}

} // namespace

} // namespace mediamode_test
