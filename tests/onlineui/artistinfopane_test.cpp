// The "Artist Info" and "Discography" pages of the online object: what a song's start
// shows, the information menu, the most played tracks and the panels' tab labels.
#include "online/artistinfoanswers.h"
#include "online/artistinfosearch.h"
#include "online/lyricssiteserver.h"
#include "onlinefixture.h"
#include "support/tempdir.h"

#include <QEvent>
#include <QFileInfo>

namespace artistinfopane_test {

namespace {

// Plays songs by signal and reads the artist panes' widgets back. Starts() sets the artist that
// both caption ports report and emits SongStarted; the answer then comes from a cache file under
// ArtistInfoDir or from a local LyricsSiteServer. A fetched answer arrives through the event loop,
// so Settle() has to run before it is checked, while a cached one is checked straight after
// Starts(). The server's list of requests tells the two ways apart.
const QString kServiceCher = "/php/info_artist.php?artiest=cher";
// Requests are compared as whole paths with their query, so the key in here has to equal the
// LastFMApiKey that SetUp gives.
const QString kTopTracksCher = "/2.0/?method=artist.getTopTracks&artist=Cher&api_key=0123abcd";

class ArtistInfoPane : public OnlineFixture {
protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        Online->ArtistInfoDir = Home.Path() + "/artist";
        Radio.ProductSite = Server.Site();
        Online->LastFMApi = Server.Site();
        Online->LastFMApiKey = "0123abcd";
        // Both ports read Playing when they are asked, so a test changes the current artist by
        // assigning Playing, without setting the ports again.
        Online->Ports.PlayerCaptions = [this] { return ArtistAndTitle{Playing, "A Song"}; };
        Online->Ports.ShownCaptions = [this] { return ArtistAndTitle{Playing, "A Song"}; };
    }
    // Playing is set before the signal, because whatever handles the start may ask the ports while
    // the signal is still being delivered.
    void Starts(const QString &artist) {
        Playing = artist;
        emit Playback.SongStarted(3);
    }
    // Waits until the Radio flag is down and the worker is idle as well; the widgets are read only
    // after both.
    bool Settle() {
        return PumpUntil([this] { return !Radio.ArtistInfoBusy && !Online->ArtistInfoThread->Busy(); });
    }
    QString Cache(const QString &slug) const { return Online->ArtistInfoDir + "/" + slug; }
    // Joins the two columns of each row with "|", header included, so a grid without albums gives
    // the single row "Album|Year".
    QStringList Disco() const {
        QStringList rows;
        for (int row = 0; row < Online->SG_Disco->RowCount(); ++row)
            rows << Online->SG_Disco->Cells(0, row) + "|" + Online->SG_Disco->Cells(1, row);
        return rows;
    }
    // Empty looks different per widget: the biography has no text, the two labels show "-", and
    // the album grid keeps its header.
    void ExpectCleared() const {
        EXPECT_EQ(Online->MemoArtiest->toPlainText(), "");
        EXPECT_EQ(Online->LabelSimilar->text(), "-");
        EXPECT_EQ(Online->LB_Genre->text(), "-");
        EXPECT_EQ(Disco(), QStringList{"Album|Year"});
    }

    LyricsSiteServer Server;
    QString Playing = "--";
};

TEST_F(ArtistInfoPane, NewSongShowsTheArtistsBiographySimilarGenreAndAlbums) {
    ASSERT_TRUE(WriteBytes(Cache("cher"), ServiceAnswer()));
    Starts("Cher");
    EXPECT_EQ(Online->MemoArtiest->toPlainText(), "Cher is a singer.");
    EXPECT_EQ(Online->LabelSimilar->text(), "Madonna; Sonny & Cher");
    EXPECT_EQ(Online->LB_Genre->text(), "pop");
    // The last row has an empty first column and its text in the second, hence the leading "|".
    EXPECT_EQ(Disco(), (QStringList{"Album|Year", "Believe|1998", "|Greatest Hits"}));
    EXPECT_EQ(Radio.CurrentArtistSlug, "cher");
    EXPECT_EQ(Radio.WikiArtist, "Cher");
    EXPECT_FALSE(Server.Requests.contains(kServiceCher));

    // No cache file was written for this artist. Nothing pumps the loop before the check, so
    // Cher's data has to go during the start itself.
    Starts("Unknown");
    ExpectCleared();
}

TEST_F(ArtistInfoPane, FetchedInformationIsShownAndDeleteMakesTheNextSongFetchAgain) {
    Server.Page(kServiceCher.toLatin1(), ServiceAnswer());
    Starts("Cher");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Online->LB_Genre->text(), "pop");
    Starts("Cher"); // the artist's next song
    // Checked at once, but a request that came late would still spoil the count of 2 below.
    EXPECT_EQ(Server.Requests.count(kServiceCher), 1);

    Online->MI_DeleteArtistInfo->trigger();
    EXPECT_FALSE(QFileInfo::exists(Cache("cher")));
    EXPECT_EQ(Online->MemoArtiest->toPlainText(), "");
    EXPECT_EQ(Online->LB_Genre->text(), "-");
    // The shown slug is no longer "cher" after the delete, and the next start of the same artist
    // asks the server again.
    EXPECT_EQ(Radio.ShownArtistSlug, "x");
    Starts("Cher");
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Server.Requests.count(kServiceCher), 2);
    EXPECT_EQ(Online->LB_Genre->text(), "pop");

    // Reload asks again although the information is on show and no new song has started: the count
    // goes from 2 to 3.
    Online->MI_ReloadArtistInfo->trigger();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Server.Requests.count(kServiceCher), 3);

    Playing = "--"; // the song ended: a reload asks for no artist
    const qsizetype asked = Server.Requests.size();
    Online->MI_ReloadArtistInfo->trigger();
    EXPECT_FALSE(Online->ArtistInfoThread->Busy());
    ExpectCleared();
    EXPECT_EQ(Server.Requests.size(), asked);
}

TEST_F(ArtistInfoPane, OlderSongsAnswerNeverReplacesTheNewerArtist) {
    Server.Page(kServiceCher.toLatin1(), ServiceAnswer());
    Server.Hold(kServiceCher.toLatin1());
    Starts("Cher");
    // The request must be at the server before the next song starts; otherwise no older answer
    // would be outstanding and the test would prove nothing.
    ASSERT_TRUE(PumpUntil([this] { return Server.Waiters(kServiceCher.toLatin1()) == 1; }));
    // Madonna comes from the cache, so she is on show while Cher's answer is still held.
    ASSERT_TRUE(WriteBytes(Cache("madonna"), "[ARTIST]\nMadonna sings.\n"));
    Starts("Madonna");
    Server.Release(kServiceCher.toLatin1());
    // The condition is never true, so this pumps for the full 300 ms and its result is of no
    // interest.
    PumpUntil([] { return false; }, 300); // time for the held answer to arrive and be dropped
    EXPECT_EQ(Online->MemoArtiest->toPlainText(), "Madonna sings.");
    // Madonna's file names no genre; Cher's late answer would have put "pop" here.
    EXPECT_EQ(Online->LB_Genre->text(), "-");
}

TEST_F(ArtistInfoPane, PlayingARecordingEmptiesTheArtistWidgets) {
    ASSERT_TRUE(WriteBytes(Cache("cher"), ServiceAnswer()));
    Starts("Cher");
    // Makes sure there is something to clear before the recording starts.
    ASSERT_EQ(Online->LB_Genre->text(), "pop");
    Online->MemoLyrics->setPlainText("la la");
    // Row 0 is the header, so the recording in row 1 belongs to the first entry of RecordedFiles.
    Online->StringGridRecorded->SetRowCount(2);
    Online->StringGridRecorded->SetCells(0, 1, "2013.03.31 19.00");
    Online->StringGridRecorded->SetCells(1, 1, "Station (Country)");
    Online->RecordedFiles = {Home.Path() + "/recorded/2013.03.31 19.00 - Station (Country).mp3"};
    Online->StringGridRecorded->SetRow(1);
    // Stands in for the player and reports success, so no real file is needed.
    Online->Ports.PlayFile = [](const QString &, const QString &, const QString &) { return true; };
    Online->StringGridRecordedDblClick();
    ExpectCleared();
    EXPECT_EQ(Online->MemoLyrics->toPlainText(), "");
}

TEST_F(ArtistInfoPane, MostPlayedTracksOfTheArtistOnTheirPanel) {
    Server.Page(kTopTracksCher.toLatin1(), TopTracksAnswer());
    Frame.show();
    Online->SB_LastFMClick(); // nothing plays: "--"
    EXPECT_TRUE(Server.Requests.isEmpty());

    Playing = "Cher";
    Online->LB_LastFMInfoClick();
    EXPECT_TRUE(Online->PanelVykInfo->isHidden());
    EXPECT_FALSE(Online->PanelLastFM->isHidden());
    // The button stays disabled while the fetch runs, which lets the next line use its return to
    // enabled as the sign that the answer is in.
    EXPECT_FALSE(Online->SB_LastFM->isEnabled());
    ASSERT_TRUE(PumpUntil([this] { return Online->SB_LastFM->isEnabled(); }));
    ASSERT_EQ(Online->LB_MostPlayed->count(), 2);
    EXPECT_EQ(Online->LB_MostPlayed->item(0)->text(), "Believe   -  1234 times played");
    EXPECT_EQ(Radio.TopTracksList.size(), 2);
    EXPECT_EQ(Server.Requests, QStringList{kTopTracksCher});

    Online->SB_LastFMClick(); // the same artist: shown already
    EXPECT_EQ(Server.Requests.size(), 1);

    Online->LB_VykInfoClick();
    EXPECT_FALSE(Online->PanelVykInfo->isHidden());
    EXPECT_TRUE(Online->PanelLastFM->isHidden());
}

TEST_F(ArtistInfoPane, MostPlayedListShowsItsSecondLineAtTheTop) {
    Frame.show();
    Online->LB_MostPlayed->setFixedHeight(Online->LB_MostPlayed->sizeHintForRow(0) +
                                          2 * Online->LB_MostPlayed->frameWidth());
    Online->LB_LastFMInfoClick();
    QCoreApplication::processEvents();
    Online->ShowTopTracks(true, {"One   -  3 times played", "Two   -  2 times played", "Three   -  1 times played"});
    QCoreApplication::processEvents();
    // Rows count from 0, so row 1 just inside the top left corner is "Two".
    EXPECT_EQ(Online->LB_MostPlayed->indexAt(QPoint(2, 2)).row(), 1);
}

TEST_F(ArtistInfoPane, TabLabelsTurnBoldWhileTheMouseIsOverThem) {
    for (QLabel *label : {Online->LB_VykInfo, Online->LB_LastFMInfo}) {
        QEvent enter(QEvent::Enter), leave(QEvent::Leave);
        // sendEvent delivers before it returns, so the font can be checked on the next line
        // without a real mouse.
        QCoreApplication::sendEvent(label, &enter);
        EXPECT_TRUE(label->font().bold());
        QCoreApplication::sendEvent(label, &leave);
        EXPECT_FALSE(label->font().bold());
    }
    EXPECT_EQ(Online->LB_VykInfo->text(), "  Artist Info  ");
    EXPECT_EQ(Online->LB_LastFMInfo->text(), "  Most played tracks  ");
}

} // namespace

} // namespace artistinfopane_test
