// The playing song's stars, the title caption's click and the Build Playlist panel of the
// library object, offscreen.
#include "core/ui/showmessage.h"
#include "core/ui/stringgrid.h"
#include "library/ui/formdetails.h"
#include "library/ui/ratingstars.h"
#include "libraryui/libraryfixture.h"
#include "playback/playstate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSpinBox>
#include <QToolButton>

namespace ratings_test {

namespace {
class Ratings : public LibraryObject {
protected:
    void SetUp() override {
        LibraryObject::SetUp();
        SetMessageHandler([this](const QString &text) { Messages << text; });
        // Song 4 would meet the genre, year and rating criteria used below but is deleted, so it
        // must not turn up in a result.
        const struct {
            const char *genre, *year;
            uint8_t rating;
            bool deleted;
        } songs[] = {{"Rock", "1995", 0, false},  {"Hard Rock", "1995-06-01", 3, false},
                     {"Pop", "1999", 4, false},   {"Rockabilly", "1990", 5, false},
                     {"Rock", "1995", 5, true}};
        // Seven slots for five songs; SongCount, not the size of the vector, says how many are
        // real.
        Lib.Songs.assign(7, TSong{});
        for (int i = 0; i < 5; ++i) {
            TSong &s = Lib.Songs[static_cast<size_t>(i)];
            s.Genre = songs[i].genre;
            s.Year = songs[i].year;
            s.Rating = songs[i].rating;
            s.Deleted = songs[i].deleted;
            s.Artist = "A";
        }
        Lib.SongCount = 5;
    }
    void TearDown() override {
        // The handler holds a pointer to this fixture, so it is taken away before the fixture
        // goes.
        SetMessageHandler(nullptr);
        LibraryObject::TearDown();
    }
    // Counts the stars whose pixmap is not transparent at one point inside the star, taking an
    // empty star to be see-through there.
    static int Filled(const RatingStars *stars) {
        int filled = 0;
        for (QLabel *star : stars->Stars)
            filled += star->pixmap().toImage().pixelColor(9, 10).alpha() > 0;
        return filled;
    }
    // A tool button is clicked through its own method, which does nothing while the button is
    // disabled. Other widgets get just a left-button release at their middle, handled before
    // sendEvent returns.
    static void Click(QWidget *area) {
        if (auto *button = qobject_cast<QToolButton *>(area))
            return button->click();
        const QPointF at(area->width() / 2.0, area->height() / 2.0);
        QMouseEvent release(QEvent::MouseButtonRelease, at, area->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(area, &release);
    }
    // Gives the song index behind each row below the title row. A row without one becomes -1, so
    // it shows up as a mismatch instead of being skipped.
    std::vector<int> GridSongs() const {
        std::vector<int> songs;
        for (int row = 1; row < Window->SG_All->RowCount(); ++row)
            songs.push_back(Window->SG_All->RowNumber(row).value_or(-1));
        return songs;
    }
    QStringList Messages;
};
} // namespace

TEST_F(Ratings, StarsRateTheSongPlayedLastAndShowItsRating) {
    RatingStars *stars = Window->PlayingStars;
    // Before any song played a click only redraws: no record is rated by accident.
    Click(stars->Stars[2]);
    // Stars[2] is the third star, so three are drawn filled.
    EXPECT_EQ(Filled(stars), 3);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Lib.Songs[static_cast<size_t>(i)].Rating, std::vector<int>({0, 3, 4, 5, 5})[i]);

    emit Playback.SongStarted(2); // rated 4
    EXPECT_EQ(Filled(stars), 4);
    // Star n stands for rating n + 1: index 2 lowers song 2 from 4 to 3.
    Click(stars->Stars[2]);
    EXPECT_EQ(Lib.Songs[2].Rating, 3);
    EXPECT_EQ(Filled(stars), 3);
    // The area for zero is the way to take a rating back to none, as the lowest star already gives
    // 1.
    Click(stars->ZeroArea);
    EXPECT_EQ(Lib.Songs[2].Rating, 0);
    EXPECT_EQ(Filled(stars), 0);

    // A file from outside the library leaves the last library song the rated one.
    emit Playback.SongStarted(-1);
    Click(stars->Stars[4]);
    EXPECT_EQ(Lib.Songs[2].Rating, 5);
}

// The same song 1 is kept throughout while the stream kind changes: radio does nothing, a single
// file gives a message, and a library deck opens the details.
TEST_F(Ratings, TitleClickShowsDetailsOnlyForLibrarySongs) {
    TFormDetails details;
    Window->FormDetails = &details;
    QLabel title("Song");
    Window->WatchTitleCaption(&title);
    QueueData.songplaying = 1; // as the player sets it before it says the song started
    emit Playback.SongStarted(1);
    Playback.Stream = kStreamRadio;
    Click(&title);
    EXPECT_FALSE(details.isVisible());
    EXPECT_TRUE(Messages.isEmpty());
    Playback.Stream = kStreamFile;
    Click(&title);
    EXPECT_EQ(Messages, QStringList{"Detailed info not yet available for individual files"});
    Playback.Stream = kStreamDeckB;
    Click(&title);
    EXPECT_TRUE(details.isVisible());
    EXPECT_EQ(Window->SelectedSong, 1);
    // The details window lives on this function's stack, so the pointer to it is cleared before it
    // is destroyed.
    Window->FormDetails = nullptr;
}

TEST_F(Ratings, BuildPlaylistListsLiveSongsMeetingEveryCriterion) {
    // A named playlist and an enabled save button are set up so that the build can be seen to
    // reset both.
    QueueData.ActivePlaylistName = "Mine";
    Window->SB_Save->setEnabled(true);
    Click(Window->SpeedButton17);
    EXPECT_EQ(GridSongs(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(QueueData.ActivePlaylistName.isEmpty());
    EXPECT_FALSE(Window->SB_Save->isEnabled());

    // The fourth star sets a minimum of 4, which leaves song 2 (rated 4) and song 3 (rated 5).
    Click(Window->PlaylistStars->Stars[3]);
    EXPECT_EQ(Lib.PlaylistMinRating, 4);
    EXPECT_EQ(Filled(Window->PlaylistStars), 4);
    Click(Window->SpeedButton17);
    EXPECT_EQ(GridSongs(), (std::vector<int>{2, 3}));
    Click(Window->PlaylistStars->ZeroArea);
    EXPECT_EQ(Lib.PlaylistMinRating, 0);

    EXPECT_FALSE(Window->SE_Jaar1->isEnabled());
    Window->CB_Year->setChecked(true);
    EXPECT_TRUE(Window->SE_Jaar1->isEnabled() && Window->SE_Jaar2->isEnabled());
    // Both bounds are included: song 3 (1990) and song 0 (1995) are listed. Song 2 (1999) is out,
    // and so is song 1, whose year is the longer text "1995-06-01".
    Window->SE_Jaar1->setValue(1990);
    Window->SE_Jaar2->setValue(1995);
    Click(Window->SpeedButton17);
    EXPECT_EQ(GridSongs(), (std::vector<int>{0, 3}));

    // The year criterion is switched off first, so the genre is tested by itself.
    Window->CB_Year->setChecked(false);
    Window->CheckBox1->setChecked(true);
    EXPECT_TRUE(Window->CB_Genre->isEnabled());
    // A song needs to match one of the comma-separated parts, anywhere in its genre and in either
    // case: "rock" finds Rock, Hard Rock and Rockabilly, "pop" finds Pop.
    Window->CB_Genre->setEditText("rock, pop");
    Click(Window->SpeedButton17);
    EXPECT_EQ(GridSongs(), (std::vector<int>{0, 1, 2, 3}));
    // The quoted phrase is matched as a whole, which leaves Hard Rock.
    Window->CB_Genre->setEditText("\"hard rock\"");
    Click(Window->SpeedButton17);
    EXPECT_EQ(GridSongs(), (std::vector<int>{1}));
    Window->CB_Genre->setEditText("");
    Click(Window->SpeedButton17);
    EXPECT_TRUE(GridSongs().empty());
}

} // namespace ratings_test
