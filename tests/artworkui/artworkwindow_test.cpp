// The cover art on its own: a song start starts the search, the result is shown once and
// only for the last song, embedded pictures leave no files behind, and a station's logo
// takes the place of the song's cover.
#include "artworkfixture.h"
#include "artwork/coverstate.h"
#include "artwork/coverworker.h"
#include "artwork/ui/artworkwindow.h"
#include "core/settings.h"
#include "playback/playbackstate.h"
#include "support/qtapp.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace artworkwindow_test {

using namespace artworktest;

namespace {

class ArtworkAlone : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Root.isValid());
        Music = Root.path() + "/music/";
        Settings = &Options;
        Options.CoverCacheDir = Root.path() + "/cache";
        QDir().mkpath(Options.CoverCacheDir);
        Options.ShowCover = true;
        ArtworkSongs songs;
        songs.SongOf = [this](int number, TCoverSong &song) {
            const auto found = Library.find(number);
            if (found == Library.end())
                return false;
            song = found->second;
            return true;
        };
        songs.SongPlaying = [this] { return Playing; };
        Artwork = std::make_unique<ArtworkWindow>(Covers, Playback, std::move(songs), &Parent);
        Artwork->ImageCDCover->resize(200, 200);
    }
    void TearDown() override {
        Artwork.reset();
        Settings = nullptr;
    }
    void SetSong(int number, const QString &artist, const QString &album, const QString &folder,
                 const QString &file) {
        Library[number] = {artist, album, "", folder, file, number >= 0};
    }
    void Play(int number) {
        Artwork->StartCoverLookup(number);
        ASSERT_TRUE(Artwork->CoverWorker->WaitForIdle(10000));
    }

    QTemporaryDir Root;
    QString Music;
    TSettings Options;
    QWidget Parent;
    CoverState Covers;
    PlaybackState Playback;
    std::map<int, TCoverSong> Library;
    int Playing = 0;
    std::unique_ptr<ArtworkWindow> Artwork;
};

TEST_F(ArtworkAlone, ShowsTheFolderPictureOnceAndClearsForASongWithout) {
    Options.CacheCovers = false; // a cached copy would be found first next time
    const QString cover = Picture(Music + "A/cover.jpg", Qt::red);
    SetSong(0, "Some Band", "Night Out", Music + "A/", "1.mp3");
    SetSong(1, "Some Band", "Night Out", Music + "A/", "2.mp3");
    SetSong(2, "Other", "Nothing", Music + "B/", "3.mp3");
    QDir().mkpath(Music + "B");
    int changed = 0;
    QObject::connect(&Covers, &CoverState::CoverChanged, [&changed] { ++changed; });

    Play(0);
    EXPECT_EQ(Covers.Loaded_Cover_Temp, cover);
    ASSERT_FALSE(Artwork->ImageCDCover->pixmap().isNull());
    EXPECT_TRUE(Artwork->MI_GetArtworkFromFile->isEnabled());
    EXPECT_EQ(changed, 1);
    const qint64 shown = Artwork->CoverPicture.cacheKey();

    Play(1); // same album: the picture is not loaded again
    EXPECT_EQ(Covers.Loaded_Cover_Temp, cover);
    EXPECT_EQ(Artwork->CoverPicture.cacheKey(), shown);
    EXPECT_EQ(changed, 1);

    Play(2);
    EXPECT_EQ(Covers.Loaded_Cover_Temp, "x");
    EXPECT_TRUE(ShowsPlaceholder(*Artwork));
    EXPECT_EQ(changed, 2) << "the cleared picture is a change too";
    EXPECT_FALSE(Covers.CoverBusy);
}

TEST_F(ArtworkAlone, QuickStartsShowOnlyTheLastSong) {
    Picture(Music + "A/cover.jpg", Qt::red);
    const QString second = Picture(Music + "B/folder.jpg", Qt::blue);
    SetSong(0, "Some Band", "Night Out", Music + "A/", "1.mp3");
    SetSong(1, "Other Band", "Day In", Music + "B/", "2.mp3");
    Artwork->StartCoverLookup(0);
    Play(1);
    EXPECT_EQ(Covers.welkecover, 1);
    EXPECT_EQ(Covers.Loaded_Cover_Temp, second);
    EXPECT_EQ(Shown(*Artwork), Name(Qt::blue));
}

// The play routine announces a start on the playback state; the cover follows it, for a
// library song and for the file from outside the library alike. A number that stands for
// no song shows no picture.
TEST_F(ArtworkAlone, SongStartOnThePlaybackStateStartsTheSearch) {
    Options.CacheCovers = false;
    Picture(Music + "A/cover.jpg", Qt::red);
    Picture(Root.path() + "/outside/folder.jpg", Qt::green);
    SetSong(0, "Some Band", "Night Out", Music + "A/", "1.mp3");
    SetSong(-1, "File Band", "File Album", Root.path() + "/outside/", "song.mp3");

    emit Playback.SongStarted(0);
    ASSERT_TRUE(Artwork->CoverWorker->WaitForIdle(10000));
    EXPECT_EQ(Covers.welkecover, 0);
    EXPECT_EQ(Shown(*Artwork), Name(Qt::red));

    emit Playback.SongStarted(-1);
    ASSERT_TRUE(Artwork->CoverWorker->WaitForIdle(10000));
    EXPECT_EQ(Covers.welkecover, -1);
    EXPECT_EQ(Shown(*Artwork), Name(Qt::green));

    emit Playback.SongStarted(7);
    ASSERT_TRUE(Artwork->CoverWorker->WaitForIdle(10000));
    EXPECT_TRUE(ShowsPlaceholder(*Artwork));
    EXPECT_TRUE(Artwork->MI_GetArtworkFromFile->isEnabled());
}

TEST_F(ArtworkAlone, EmbeddedPictureIsShownAndCachedUnderItsOwnSong) {
    if (!HaveEncoders())
        GTEST_SKIP() << "lame and sox make the tagged file";
    ASSERT_TRUE(TaggedMp3(Root.path(), Music + "C/song.mp3", Qt::green));
    SetSong(0, "Tag Band", "Tag Album", Music + "C/", "song.mp3");

    Play(0);
    EXPECT_NE(Covers.Loaded_Cover_Temp, "x");
    EXPECT_EQ(Shown(*Artwork), Name(Qt::green));
    EXPECT_TRUE(QFileInfo::exists(Options.CoverCacheDir + "/tagband-tagalbum.png"));
}

// The picture asked for by file is cached under the playing song only when it is that
// song's file; any other file's picture is not cached.
TEST_F(ArtworkAlone, PictureOfAFileIsCachedOnlyUnderThePlayingSong) {
    if (!HaveEncoders())
        GTEST_SKIP() << "lame and sox make the tagged files";
    ASSERT_TRUE(TaggedMp3(Root.path(), Music + "C/song.mp3", Qt::green));
    ASSERT_TRUE(TaggedMp3(Root.path(), Music + "D/other.mp3", Qt::blue));
    SetSong(0, "Tag Band", "Tag Album", Music + "C/", "song.mp3");
    Playing = 0;
    Covers.CoverBusy = true; // as its callers set it around the extraction

    const QString other = Artwork->GetCDArtworkFromFile(Music + "D/other.mp3");
    EXPECT_NE(other, "x");
    TCoverExtractor::RemoveExtracted(other);
    EXPECT_TRUE(QDir(Options.CoverCacheDir).entryList(QDir::Files).isEmpty()) << "not the playing song's file";
    const QString own = Artwork->GetCDArtworkFromFile(Music + "C/song.mp3");
    EXPECT_NE(own, "x");
    TCoverExtractor::RemoveExtracted(own);
    EXPECT_EQ(QDir(Options.CoverCacheDir).entryList(QDir::Files), QStringList{"tagband-tagalbum.png"});
}

// Without an album nothing is cached, so every play extracts the picture again: each
// extracted file goes once the picture is shown, and a result dropped for a newer search
// takes its file with it.
TEST_F(ArtworkAlone, ExtractedPicturesAreRemovedOnceShownOrDropped) {
    if (!HaveEncoders())
        GTEST_SKIP() << "lame and sox make the tagged files";
    ASSERT_TRUE(TaggedMp3(Root.path(), Music + "D/one.mp3", Qt::green));
    ASSERT_TRUE(TaggedMp3(Root.path(), Music + "E/two.mp3", Qt::blue));
    SetSong(0, "Tag Band", "", Music + "D/", "one.mp3");
    SetSong(1, "Other Tag Band", "", Music + "E/", "two.mp3");
    ASSERT_TRUE(LeftInTempDir().isEmpty()) << LeftInTempDir().join(", ").toStdString();

    for (int play = 0; play < 3; ++play) {
        Play(play % 2);
        EXPECT_NE(Covers.Loaded_Cover_Temp, "x");
        EXPECT_FALSE(Artwork->ImageCDCover->pixmap().isNull()) << "the picture stays shown from memory";
        EXPECT_TRUE(LeftInTempDir().isEmpty()) << LeftInTempDir().join(", ").toStdString();
    }
    Artwork->StartCoverLookup(0); // superseded at once: its result is dropped
    Play(1);
    EXPECT_EQ(Covers.welkecover, 1);
    EXPECT_TRUE(LeftInTempDir().isEmpty()) << LeftInTempDir().join(", ").toStdString();
    EXPECT_TRUE(QDir(Options.CoverCacheDir).entryList(QDir::Files).isEmpty()) << "nothing without an album is cached";
}

// A station's logo is no song cover: the same cover comes back with the next song, and a
// search still running for the song before does not put its picture over the logo.
TEST_F(ArtworkAlone, StationPictureForgetsTheCoverAndSupersedesARunningSearch) {
    Options.CacheCovers = false;
    const QString cover = Picture(Music + "A/cover.jpg", Qt::red);
    SetSong(0, "Some Band", "Night Out", Music + "A/", "1.mp3");
    Play(0);
    ASSERT_EQ(Shown(*Artwork), Name(Qt::red));
    QPixmap logo(8, 8);
    logo.fill(Qt::yellow);

    emit Covers.StationPictureShown(logo);
    EXPECT_EQ(Covers.Loaded_Cover_Temp.toStdString(), "x");
    EXPECT_EQ(Shown(*Artwork), Name(Qt::yellow));
    EXPECT_FALSE(Artwork->MI_GetArtworkFromFile->isEnabled());

    Play(0);
    EXPECT_EQ(Covers.Loaded_Cover_Temp.toStdString(), cover.toStdString());
    EXPECT_EQ(Shown(*Artwork), Name(Qt::red));

    Picture(Music + "B/folder.jpg", Qt::blue);
    SetSong(1, "Other Band", "Day In", Music + "B/", "2.mp3");
    Artwork->StartCoverLookup(1); // its result arrives after the station started
    emit Covers.StationPictureShown(logo);
    ASSERT_TRUE(Artwork->CoverWorker->WaitForIdle(10000));
    EXPECT_EQ(Covers.Loaded_Cover_Temp.toStdString(), "x");
    EXPECT_EQ(Shown(*Artwork), Name(Qt::yellow));
}

} // namespace

} // namespace artworkwindow_test
