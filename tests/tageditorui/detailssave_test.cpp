// The tag editor's side of the song details window: the question, the record saved, the
// database marked and the song's grid rows written again.
#include "tageditorui/taggerfixture.h"

namespace detailssave_test {

namespace {
class DetailsSave : public TaggerWindows {
protected:
    // The base SetUp has to run first, because the two callbacks are then set on Window. They only
    // record calls: Marked counts them and Updated keeps the song numbers.
    void SetUp() override {
        TaggerWindows::SetUp();
        Window->SongsChanged = [this] { ++Marked; };
        Window->UpdateArtistGrids = [this](int song) { Updated << song; };
    }
    // Builds the edits as an untouched window would give them, so saving them counts as no change.
    // Track 0 becomes an empty text, and a Fade of 255 gives NoFade false.
    TDetailsEdits EditsOf(int song) const {
        const TSong &s = Library[size_t(song)];
        TDetailsEdits e;
        e.Artist = s.Artist.Text();
        e.Title = s.Title.Text();
        e.Album = s.Album.Text();
        e.Track = s.Track ? QString::number(s.Track) : QString();
        e.NoFade = s.Fade != 255;
        e.StartAt = e.EndAt = "00:00";
        return e;
    }
    int Marked = 0;
    QList<int> Updated;
};

TEST_F(DetailsSave, YesSavesTheRecordAndWritesTheRowsAgain) {
    TDetailsEdits edits = EditsOf(1);
    edits.Title = "Changed";
    Window->SaveSongDetails(1, edits, false);
    // A question is recorded as its title and text joined by "|".
    EXPECT_EQ(Questions, QStringList{"Save changes?|Some information about the song has changed.||"
                                     "Do you want to save these changes?"});
    EXPECT_EQ(Library[1].Title, "Changed");
    EXPECT_EQ(Marked, 1);
    EXPECT_EQ(Updated, QList<int>{1});
}

TEST_F(DetailsSave, NoOrNothingChangedLeavesTheRowsAlone) {
    Answer = kModalNo;
    TDetailsEdits edits = EditsOf(2);
    edits.Title = "Changed";
    Window->SaveSongDetails(2, edits, false);
    Window->SaveSongDetails(0, EditsOf(0), false);
    // Two calls but one question: the refused change asked, the unchanged song did not.
    EXPECT_EQ(Questions.size(), 1) << "an unchanged song asks nothing";
    EXPECT_EQ(Library[2].Title, "Three");
    EXPECT_TRUE(Updated.isEmpty());
}

TEST_F(DetailsSave, ANumberOutsideTheLibrarySavesNothing) {
    // The edits come from song 0 because EditsOf indexes Library itself and must not be given
    // these numbers.
    for (int song : {-1, 4, 99})
        Window->SaveSongDetails(song, EditsOf(0), true);
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_EQ(Marked, 0);
}
} // namespace

} // namespace detailssave_test
