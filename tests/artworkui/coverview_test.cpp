// The whole main window: the play routines' song start reaching the cover search, and a
// radio station's logo taking the place of the cover.
#include "app/createforms.h"
#include "app/form1.h"
#include "artwork/coverstate.h"
#include "artwork/coverworker.h"
#include "artwork/ui/artworkwindow.h"
#include "artworkfixture.h"
#include "core/commandline.h"
#include "core/settings.h"
#include "core/slugs.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "online/radiostation.h"
#include "online/ui/onlinewindow.h"
#include "playback/playbackstate.h"
#include "playback/ui/playbackwindow.h"
#include "support/qtapp.h"
#include "support/rawhttp.h"
#include "support/tempdir.h"
#include "support/testhome.h"

#include <QProcess>
#include "onlineui/connectwait.h"

#include <gtest/gtest.h>

namespace coverview_test {

using namespace artworktest;

namespace {
class CoverView : public ::testing::Test {
protected:
    // The main window CreateForms made; the forms own it.
    TForm1 *Form1 = nullptr;
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Music = Root.path() + "/music/";
        ASSERT_TRUE(WriteBytes(Root.path() + "/config/vykmusicplayer/work.dir",
                               ("[Local]\n-1;" + Music + "\n").toUtf8()));
        Form1 = CreateForms(Home.Core);
        Form1->show();
        QApplication::processEvents();
        Settings->CoverCacheDir = Root.path() + "/cache";
        QDir().mkpath(Settings->CoverCacheDir);
        Settings->ShowCover = true;
        Form1->Lib.Songs.assign(4, TSong());
    }
    void TearDown() override {
        DestroyForms();
    }
    ArtworkWindow &Artwork() { return Form1->Artwork(); }
    CoverState &Covers() { return Form1->Covers; }
    void SetSong(int number, const QString &artist, const QString &album, const QString &folder,
                 const QString &file) {
        TSong &song = Form1->Lib.Songs[size_t(number)];
        song.Artist = artist;
        song.Album = album;
        song.Path = folder;
        song.FileName = file;
    }
    void Play(int number) {
        Artwork().StartCoverLookup(number);
        ASSERT_TRUE(Artwork().CoverWorker->WaitForIdle(10000));
    }
    // A station nothing answers for: it shows the default radio picture.
    void PlayRadio() {
        Form1->Radio.RadioStations[3] = TRadioStation{"3",
                                         "Tone FM",
                                         "NL",
                                         "",
                                         "",
                                         "",
                                         QString("http://127.0.0.1:%1/radio.mp3").arg(RawHttp::ClosedPort()),
                                         u'0'};
        Form1->Online().PlayRadio(3);
        ASSERT_TRUE(WaitForStreamConnect(Form1->Online()));
    }

    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    QString Music;
};

// A file from outside the library is looked up by its own artist and album tags.
TEST_F(CoverView, FileOutsideTheLibraryGetsTheCoverOfItsTags) {
    if (!HaveEncoders())
        GTEST_SKIP() << "lame and sox make the tagged file";
    const QString cached = Picture(Settings->CoverCacheDir + "/" + ConvertArtist("File Band", true) + "-" +
                                       ConvertAlbum("File Album") + ".jpg",
                                   Qt::blue);
    QDir().mkpath(Root.path() + "/outside");
    const QString wav = Root.path() + "/tone.wav", mp3 = Root.path() + "/outside/song.mp3";
    ASSERT_TRUE(Tone(wav));
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "--ta", "File Band", "--tl", "File Album", wav, mp3}), 0);

    Form1->Playback().PlayFromFile(mp3);
    ASSERT_TRUE(Artwork().CoverWorker->WaitForIdle(10000));
    EXPECT_EQ(Covers().welkecover, -1);
    EXPECT_EQ(Covers().Loaded_Cover_Temp.toStdString(), cached.toStdString());
    EXPECT_EQ(Shown(Artwork()), Name(Qt::blue));
}

// Radio shows its own picture: the song's cover is no longer the one shown, so the same
// cover comes back with the next song, and a search still running for the song before
// does not put its picture over the station's.
TEST_F(CoverView, RadioForgetsTheShownCoverAndSupersedesARunningSearch) {
    Settings->CacheCovers = false;
    const QString cover = Picture(Music + "A/cover.jpg", Qt::red);
    SetSong(0, "Some Band", "Night Out", Music + "A/", "1.mp3");
    Play(0);
    ASSERT_EQ(Shown(Artwork()), Name(Qt::red));

    PlayRadio();
    EXPECT_EQ(Form1->PlayState.Stream, kStreamRadio);
    EXPECT_EQ(Covers().Loaded_Cover_Temp.toStdString(), "x");
    const std::string station = Shown(Artwork());
    EXPECT_NE(station, Name(Qt::red));

    Play(0);
    EXPECT_EQ(Covers().Loaded_Cover_Temp.toStdString(), cover.toStdString());
    EXPECT_EQ(Shown(Artwork()), Name(Qt::red));

    Picture(Music + "B/folder.jpg", Qt::blue);
    SetSong(1, "Other Band", "Day In", Music + "B/", "2.mp3");
    Artwork().StartCoverLookup(1); // its result arrives after the radio started
    PlayRadio();
    ASSERT_TRUE(Artwork().CoverWorker->WaitForIdle(10000));
    EXPECT_EQ(Covers().Loaded_Cover_Temp.toStdString(), "x");
    EXPECT_EQ(Shown(Artwork()), station);
}
} // namespace

} // namespace coverview_test
