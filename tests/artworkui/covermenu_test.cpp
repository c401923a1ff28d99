// The cover picture's menu: another picture for the playing album, removing its cached
// picture, hiding and showing the artwork, the song file's own picture, and the items a
// recorded stream switches off.
#include "artworkfixture.h"
#include "artwork/coverstate.h"
#include "artwork/coverworker.h"
#include "artwork/ui/artworkwindow.h"
#include "core/settings.h"
#include "playback/playbackstate.h"
#include "support/qtapp.h"
#include "support/tempdir.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace covermenu_test {

using namespace artworktest;

namespace {

// Runs the cover menu's commands on an ArtworkWindow without the main window, by calling their
// click handlers directly. Song 0 is the only song, and the window's ports are lambdas that give
// fixed answers or record what they were asked. The tests then compare the shown pictures, the
// cache folder, the settings and the shared CoverState. Searches run on the CoverWorker, so a test
// has to wait for it to be idle before it looks at a search's result.
class CoverMenu : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Root.isValid());
        Music = Root.path() + "/music/";
        Cache = Root.path() + "/cache";
        // Set before the window is built and cleared in TearDown only after the window is gone, so
        // the pointer is valid for the window's whole life.
        Settings = &Options;
        Options.CoverCacheDir = Cache;
        // Off, so that the searches add no copies to the cache files the tests write and look for.
        Options.CacheCovers = false;
        QDir().mkpath(Cache);
        Options.ShowCover = true;
        ArtworkSongs songs;
        songs.SongOf = [this](int number, TCoverSong &song) {
            if (number != 0)
                return false;
            // Song is read at each call, so a test changes what song 0 is by assigning to it, even
            // after the window is built.
            song = Song;
            return true;
        };
        songs.SongPlaying = [] { return 0; };
        Artwork = std::make_unique<ArtworkWindow>(Covers, Playback, std::move(songs), &Parent);
        Artwork->ImageCDCover->resize(200, 200);
        // Artist and album stay fixed here when a test replaces Song.
        Artwork->Ports.PlayingArtist = [] { return QString("Some Band"); };
        Artwork->Ports.PlayingAlbum = [] { return QString("Night Out"); };
        Artwork->Ports.ChoosePictureFile = [this](const QString &folder) {
            AskedIn = folder;
            return Chosen;
        };
        Artwork->Ports.PlaceSplitter4 = [this](int top, bool enabled) {
            SplitterTop = top;
            SplitterEnabled = enabled;
        };
        Song = {"Some Band", "Night Out", "Opening", Music + "A/", "1.mp3", true};
    }
    void TearDown() override {
        Artwork.reset();
        Settings = nullptr;
    }
    // Plays song 0, whose folder holds a red picture.
    void PlayRedCover() {
        // Picture writes PNG data even under this .jpg name, so the red survives without loss and
        // can be compared exactly.
        Picture(Music + "A/cover.jpg", Qt::red);
        Artwork->StartCoverLookup(0);
        ASSERT_TRUE(Artwork->CoverWorker->WaitForIdle(10000));
        ASSERT_EQ(Shown(*Artwork), Name(Qt::red));
    }
    static std::string Centre(const QPixmap &picture) {
        const QImage image = picture.toImage();
        return image.isNull() ? "none" : image.pixelColor(image.width() / 2, image.height() / 2).name().toStdString();
    }

    QTemporaryDir Root;
    QString Music, Cache, Chosen, AskedIn;
    TSettings Options;
    QWidget Parent;
    CoverState Covers;
    PlaybackState Playback;
    TCoverSong Song;
    // The start values differ from the 26 and false that hiding must report, so a call that never
    // comes is noticed.
    int SplitterTop = -1;
    bool SplitterEnabled = true;
    // Declared last, so it is destroyed before the states and the parent it was built on.
    std::unique_ptr<ArtworkWindow> Artwork;
};

TEST_F(CoverMenu, ItemsStandInTheirOrder) {
    QStringList items;
    // Separators become dashes, so the grouping is checked along with the order.
    for (const QAction *action : Artwork->PM_CDCover->actions())
        items << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(items, (QStringList{"Choose other CD artwork", "-", "Remove CD Artwork from cache",
                                  "Do not show artwork", "-", "Get Artwork from song", "Get Artwork from LastFM"}));
}

TEST_F(CoverMenu, ChosenPictureReplacesTheAlbumsCachedPictureOnTheMainWindowOnly) {
    PlayRedCover();
    const QString loaded = Covers.Loaded_Cover_Temp;
    // The cache name is artist and album in lower case without spaces, joined by a dash. This old
    // picture has another ending than the chosen .png, so writing the new file does not replace
    // it: the command must delete it as well.
    WriteBytes(Cache + "/someband-nightout.jpg", "old");
    Chosen = Picture(Root.path() + "/pick/new.png", Qt::blue);

    Artwork->MI_CDCover_ChooseNewFileClick();
    EXPECT_EQ(AskedIn, Music + "A/");
    EXPECT_FALSE(QFileInfo::exists(Cache + "/someband-nightout.jpg"));
    // The chosen picture is stored even though CacheCovers is off in this fixture.
    EXPECT_TRUE(QFileInfo::exists(Cache + "/someband-nightout.png"));
    EXPECT_EQ(Shown(*Artwork), Name(Qt::blue));
    EXPECT_EQ(Centre(Artwork->ImageCDCoverLyric->pixmap()), Name(Qt::blue));
    EXPECT_EQ(Centre(Artwork->LastLoadedCover), Name(Qt::red)) << "the cover player keeps its picture";
    // The path still names the picture the search found; choosing another one does not count as
    // loading a cover.
    EXPECT_EQ(Covers.Loaded_Cover_Temp, loaded);

    Chosen = Root.path() + "/pick/x.gif"; // refused without a word
    WriteBytes(Chosen, "GIF89a");
    Artwork->MI_CDCover_ChooseNewFileClick();
    EXPECT_TRUE(QFileInfo::exists(Cache + "/someband-nightout.png"));
    EXPECT_EQ(Shown(*Artwork), Name(Qt::blue));
}

TEST_F(CoverMenu, RemovingWithoutAnAlbumPictureDeletesTheArtistsAndShowsThePlaceholder) {
    PlayRedCover();
    // No someband-nightout file exists, so the removal falls back to the artist's pictures and
    // must take both endings.
    WriteBytes(Cache + "/someband.jpg", "a");
    WriteBytes(Cache + "/someband.png", "b");
    Artwork->MI_CDCover_RemoveCDCoverClick();
    EXPECT_FALSE(QFileInfo::exists(Cache + "/someband.jpg"));
    EXPECT_FALSE(QFileInfo::exists(Cache + "/someband.png"));
    // "x" is the mark for no loaded cover.
    EXPECT_EQ(Covers.Loaded_Cover_Temp, "x");
    EXPECT_TRUE(ShowsPlaceholder(*Artwork));
    EXPECT_TRUE(Artwork->ImageCDCoverLyric->pixmap().isNull());
    EXPECT_EQ(SplitterTop, 26);
    EXPECT_EQ(Centre(Artwork->LastLoadedCover), Name(Qt::red)) << "the cover player's picture stays";
}

TEST_F(CoverMenu, HidingAndShowingFlipsTheSettingTheCaptionAndThePictures) {
    Options.CoverAboveLyrics = true;
    PlayRedCover();
    Artwork->MenuItem88Click();
    EXPECT_FALSE(Options.ShowCover);
    EXPECT_EQ(Artwork->MenuItem88->text(), "Show CD artwork");
    EXPECT_TRUE(ShowsPlaceholder(*Artwork));
    EXPECT_EQ(SplitterTop, 26);
    EXPECT_FALSE(SplitterEnabled);

    Artwork->MenuItem88Click();
    EXPECT_TRUE(Options.ShowCover);
    EXPECT_EQ(Artwork->MenuItem88->text(), "Do not show artwork");
    // Nothing waits for the worker here, so the click itself must bring the picture back before it
    // returns.
    EXPECT_EQ(Shown(*Artwork), Name(Qt::red)) << "the last loaded cover comes back";
    EXPECT_EQ(Centre(Artwork->ImageCDCoverLyric->pixmap()), Name(Qt::red));
    // Shown, the picture takes its width plus 27 above the splitter, so a width of 100 gives 127;
    // hidden, the splitter stands at 26.
    EXPECT_EQ(SplitterTop, Artwork->ImageCDCoverLyric->width() + 27);
    EXPECT_TRUE(SplitterEnabled);
}

TEST_F(CoverMenu, SongFilesOwnPictureIsShownAndTheBusyFlagIsClearedAfter) {
    if (!HaveEncoders())
        GTEST_SKIP() << "lame and sox make the tagged file";
    ASSERT_TRUE(TaggedMp3(Root.path(), Music + "C/song.mp3", Qt::green));
    Song = {"Tag Band", "Tag Album", "", Music + "C/", "song.mp3", true};
    // This command finishes its work before it returns, unlike a search, so the checks follow at
    // once.
    Artwork->MI_GetArtworkFromFileClick();
    EXPECT_EQ(Shown(*Artwork), Name(Qt::green));
    EXPECT_FALSE(Covers.CoverBusy);
    // The picture extracted from the tag is a temporary file and must be gone once it is shown.
    EXPECT_TRUE(LeftInTempDir().isEmpty());

    Song = {"Tag Band", "Tag Album", "", Music + "A/", "none.mp3", true}; // no such file: nothing shown
    Artwork->MI_GetArtworkFromFileClick();
    // A failed extraction leaves the earlier picture in place instead of clearing it to the
    // placeholder.
    EXPECT_EQ(Shown(*Artwork), Name(Qt::green));
}

// A recording plays after its start announced a song: the items stay off even when the
// search started by that start ends afterwards; the next song switches them on again.
TEST_F(CoverMenu, RecordedStreamSwitchesTheSongPictureItemsOffUntilTheNextSong) {
    Picture(Music + "A/cover.jpg", Qt::red);
    Artwork->StartCoverLookup(0);
    // Called without waiting, so the search for song 0 can still be running and end after the
    // items are off.
    Artwork->SetSongCoverItemsEnabled(false);
    ASSERT_TRUE(Artwork->CoverWorker->WaitForIdle(10000));
    // Lets events still queued for this thread run, so that a late result has had its chance to
    // switch the items on.
    QApplication::processEvents();
    for (QAction *item :
         {Artwork->MI_CDCover_ChooseNewFile, Artwork->MI_CDCover_RemoveCDCover, Artwork->MI_GetArtworkFromFile})
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    // Hiding the artwork does not depend on a song, so this item stays usable during a recording.
    EXPECT_TRUE(Artwork->MenuItem88->isEnabled());

    // The same song number is enough: it is the new start that lifts the block, not a change of
    // song.
    Artwork->StartCoverLookup(0);
    ASSERT_TRUE(Artwork->CoverWorker->WaitForIdle(10000));
    for (QAction *item :
         {Artwork->MI_CDCover_ChooseNewFile, Artwork->MI_CDCover_RemoveCDCover, Artwork->MI_GetArtworkFromFile})
        EXPECT_TRUE(item->isEnabled()) << item->text().toStdString();
}

} // namespace

} // namespace covermenu_test
