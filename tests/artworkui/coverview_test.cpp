// The main window starting the cover search for a playing song and showing its result.
#include "artwork/artworkstate.h"
#include "artwork/coverhosts.h"
#include "artwork/coverworker.h"
#include "core/commandline.h"
#include "core/settings.h"
#include "core/slugs.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/libraryglobals.h"
#include "online/radiostation.h"
#include "online/ui/onlinewindow.h"
#include "playback/playstate.h"
#include "support/qtapp.h"
#include "support/rawhttp.h"
#include "support/tempdir.h"
#include "support/testhome.h"
#include "tags/coverextract.h"

#include <QDirIterator>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
class CoverView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.IsValid());
        Music = Root.path() + "/music/";
        ASSERT_TRUE(WriteBytes(Root.path() + "/config/vykmusicplayer/work.dir",
                               ("[Local]\n-1;" + Music + "\n").toUtf8()));
        CreateForms();
        Form1->show();
        QApplication::processEvents();
        Settings->CoverCacheDir = Root.path() + "/cache";
        QDir().mkpath(Settings->CoverCacheDir);
        Settings->ShowCover = true;
        CoverServiceSite.clear();
        MusicInfoSite.clear();
        Loaded_Cover_Temp = "x";
        Songs.assign(4, TSong());
    }
    void TearDown() override {
        DestroyForms();
    }
    QString Picture(const QString &path, Qt::GlobalColor colour) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    void SetSong(int number, const QString &artist, const QString &album, const QString &folder,
                 const QString &file) {
        TSong &song = Songs[size_t(number)];
        song.Artist = artist;
        song.Album = album;
        song.Path = folder;
        song.FileName = file;
    }
    void Play(int number) {
        Form1->StartCoverLookup(number);
        ASSERT_TRUE(Form1->CoverWorker->WaitForIdle(10000));
    }

    static bool HaveEncoders() {
        return !QStandardPaths::findExecutable("lame").isEmpty() && !QStandardPaths::findExecutable("sox").isEmpty();
    }
    // An MP3 whose ID3v2 tag holds a one-colour PNG picture.
    bool TaggedMp3(const QString &path, Qt::GlobalColor colour) {
        const QString art = Picture(Root.path() + "/art.png", colour);
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString wav = Root.path() + "/tone.wav";
        return QProcess::execute("sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.2", "sine", "440"}) ==
                   0 &&
               QProcess::execute("lame", {"--quiet", "--ti", art, wav, path}) == 0;
    }
    // Every file left in the extractor's private folder, sub-folders included.
    static QStringList LeftInTempDir() {
        QStringList left;
        QDirIterator it(TCoverExtractor::TempDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            left << it.next();
        return left;
    }
    // The colour in the middle of the main window's cover picture, as #rrggbb.
    std::string Shown() const {
        const QImage image = Form1->ImageCDCover->pixmap().toImage();
        return image.isNull() ? "none"
                              : image.pixelColor(image.width() / 2, image.height() / 2).name().toStdString();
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
    }

    TestHome Home;
    QTemporaryDir &Root = Home.Root;
    QString Music;
};

TEST_F(CoverView, ShowsTheFolderPictureOnceAndClearsForASongWithout) {
    Settings->CacheCovers = false; // a cached copy would be found first next time
    const QString cover = Picture(Music + "A/cover.jpg", Qt::red);
    SetSong(0, "Some Band", "Night Out", Music + "A/", "1.mp3");
    SetSong(1, "Some Band", "Night Out", Music + "A/", "2.mp3");
    SetSong(2, "Other", "Nothing", Music + "B/", "3.mp3");
    QDir().mkpath(Music + "B");

    Play(0);
    EXPECT_EQ(Loaded_Cover_Temp, cover);
    ASSERT_FALSE(Form1->ImageCDCover->pixmap().isNull());
    EXPECT_TRUE(Form1->MI_GetArtworkFromFile->isEnabled());
    const qint64 shown = Form1->CoverPicture.cacheKey();

    Play(1); // same album: the picture is not loaded again
    EXPECT_EQ(Loaded_Cover_Temp, cover);
    EXPECT_EQ(Form1->CoverPicture.cacheKey(), shown);

    Play(2);
    EXPECT_EQ(Loaded_Cover_Temp, "x");
    EXPECT_TRUE(Form1->ImageCDCover->pixmap().isNull());
    EXPECT_FALSE(CoverBusy);
}

TEST_F(CoverView, QuickStartsShowOnlyTheLastSong) {
    Picture(Music + "A/cover.jpg", Qt::red);
    const QString second = Picture(Music + "B/folder.jpg", Qt::blue);
    SetSong(0, "Some Band", "Night Out", Music + "A/", "1.mp3");
    SetSong(1, "Other Band", "Day In", Music + "B/", "2.mp3");
    Form1->StartCoverLookup(0);
    Play(1);
    EXPECT_EQ(welkecover, 1);
    EXPECT_EQ(Loaded_Cover_Temp, second);
}

TEST_F(CoverView, EmbeddedPictureIsShownAndCachedUnderItsOwnSong) {
    if (!HaveEncoders())
        GTEST_SKIP() << "lame and sox make the tagged file";
    ASSERT_TRUE(TaggedMp3(Music + "C/song.mp3", Qt::green));
    SetSong(0, "Tag Band", "Tag Album", Music + "C/", "song.mp3");

    Play(0);
    EXPECT_NE(Loaded_Cover_Temp, "x");
    EXPECT_FALSE(Form1->ImageCDCover->pixmap().isNull());
    EXPECT_TRUE(QFileInfo::exists(Settings->CoverCacheDir + "/tagband-tagalbum.png"));
}
// Without an album nothing is cached, so every play extracts the picture again: each
// extracted file goes once the picture is shown, and a result dropped for a newer search
// takes its file with it.
TEST_F(CoverView, ExtractedPicturesAreRemovedOnceShownOrDropped) {
    if (!HaveEncoders())
        GTEST_SKIP() << "lame and sox make the tagged files";
    ASSERT_TRUE(TaggedMp3(Music + "D/one.mp3", Qt::green));
    ASSERT_TRUE(TaggedMp3(Music + "E/two.mp3", Qt::blue));
    SetSong(0, "Tag Band", "", Music + "D/", "one.mp3");
    SetSong(1, "Other Tag Band", "", Music + "E/", "two.mp3");
    ASSERT_TRUE(LeftInTempDir().isEmpty()) << LeftInTempDir().join(", ").toStdString();

    for (int play = 0; play < 3; ++play) {
        Play(play % 2);
        EXPECT_NE(Loaded_Cover_Temp, "x");
        EXPECT_FALSE(Form1->ImageCDCover->pixmap().isNull()) << "the picture stays shown from memory";
        EXPECT_TRUE(LeftInTempDir().isEmpty()) << LeftInTempDir().join(", ").toStdString();
    }
    Form1->StartCoverLookup(0); // superseded at once: its result is dropped
    Play(1);
    EXPECT_EQ(welkecover, 1);
    EXPECT_TRUE(LeftInTempDir().isEmpty()) << LeftInTempDir().join(", ").toStdString();
    EXPECT_TRUE(QDir(Settings->CoverCacheDir).entryList(QDir::Files).isEmpty()) << "nothing without an album is cached";
}

// A file from outside the library is looked up by its own artist and album tags.
TEST_F(CoverView, FileOutsideTheLibraryGetsTheCoverOfItsTags) {
    if (!HaveEncoders())
        GTEST_SKIP() << "lame and sox make the tagged file";
    const QString cached = Picture(Settings->CoverCacheDir + "/" + ConvertArtist("File Band", true) + "-" +
                                       ConvertAlbum("File Album") + ".jpg",
                                   Qt::blue);
    QDir().mkpath(Root.path() + "/outside");
    const QString wav = Root.path() + "/tone.wav", mp3 = Root.path() + "/outside/song.mp3";
    ASSERT_EQ(QProcess::execute("sox", {"-n", "-r", "44100", "-c", "1", wav, "synth", "0.2", "sine", "440"}),
              0);
    ASSERT_EQ(QProcess::execute("lame", {"--quiet", "--ta", "File Band", "--tl", "File Album", wav, mp3}), 0);

    Form1->PlayFromFile(mp3);
    ASSERT_TRUE(Form1->CoverWorker->WaitForIdle(10000));
    EXPECT_EQ(welkecover, -1);
    EXPECT_EQ(Loaded_Cover_Temp.toStdString(), cached.toStdString());
    EXPECT_EQ(Shown(), QColor(Qt::blue).name().toStdString());
}

// Radio shows its own picture: the song's cover is no longer the one shown, so the same
// cover comes back with the next song, and a search still running for the song before
// does not put its picture over the station's.
TEST_F(CoverView, RadioForgetsTheShownCoverAndSupersedesARunningSearch) {
    Settings->CacheCovers = false;
    const QString cover = Picture(Music + "A/cover.jpg", Qt::red);
    SetSong(0, "Some Band", "Night Out", Music + "A/", "1.mp3");
    Play(0);
    ASSERT_EQ(Shown(), QColor(Qt::red).name().toStdString());

    PlayRadio();
    EXPECT_EQ(Stream, kStreamRadio);
    EXPECT_EQ(Loaded_Cover_Temp.toStdString(), "x");
    const std::string station = Shown();
    EXPECT_NE(station, QColor(Qt::red).name().toStdString());

    Play(0);
    EXPECT_EQ(Loaded_Cover_Temp.toStdString(), cover.toStdString());
    EXPECT_EQ(Shown(), QColor(Qt::red).name().toStdString());

    Picture(Music + "B/folder.jpg", Qt::blue);
    SetSong(1, "Other Band", "Day In", Music + "B/", "2.mp3");
    Form1->StartCoverLookup(1); // its result arrives after the radio started
    PlayRadio();
    ASSERT_TRUE(Form1->CoverWorker->WaitForIdle(10000));
    EXPECT_EQ(Loaded_Cover_Temp.toStdString(), "x");
    EXPECT_EQ(Shown(), station);
}
} // namespace
