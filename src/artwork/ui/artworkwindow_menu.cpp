// The cover picture's menu: another picture for the playing album, removing its cached
// picture, hiding the artwork, and the pictures of the song's file and of the
// music-information service. Everything runs on the main thread.
#include "artwork/ui/artworkwindow.h"
#include "core/ui/named.h"

#include "core/coverfiles.h"
#include "artwork/coverstate.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "tags/coverextract.h"

#include <QFileDialog>
#include <QScopeGuard>

// Double semicolons separate the entries of a Qt file filter, and the dialog starts on the first
// one. ChoosePicture hands it to QFileDialog alone; a ChoosePictureFile port receives just the
// folder.
const char *const ArtworkWindow::PictureFilter =
    "All supported Graphics files (*.jpg *.jpeg *.png);;JPEG files (*.jpg *.jpeg);;PNG files (*.png)";

void ArtworkWindow::BuildCoverMenu() {
    // ImageCDCover is the menu's parent, so Qt deletes the menu together with that label, although
    // ImageCDCoverLyric opens it too.
    PM_CDCover = Named("PM_CDCover", new QMenu(ImageCDCover));
    MI_CDCover_ChooseNewFile = PM_CDCover->addAction("Choose other CD artwork");
    PM_CDCover->addSeparator();
    MI_CDCover_RemoveCDCover = PM_CDCover->addAction("Remove CD Artwork from cache");
    // The caption names what a click will do, not the present state. Without Settings it reads as
    // if artwork were shown.
    MenuItem88 = PM_CDCover->addAction(Settings && !Settings->ShowCover ? "Show CD artwork" : "Do not show artwork");
    PM_CDCover->addSeparator();
    MI_GetArtworkFromFile = PM_CDCover->addAction("Get Artwork from song");
    MenuItem114 = PM_CDCover->addAction("Get Artwork from LastFM");
    connect(MI_CDCover_ChooseNewFile, &QAction::triggered, this, &ArtworkWindow::MI_CDCover_ChooseNewFileClick);
    connect(MI_CDCover_RemoveCDCover, &QAction::triggered, this, &ArtworkWindow::MI_CDCover_RemoveCDCoverClick);
    connect(MenuItem88, &QAction::triggered, this, &ArtworkWindow::MenuItem88Click);
    connect(MI_GetArtworkFromFile, &QAction::triggered, this, &ArtworkWindow::MI_GetArtworkFromFileClick);
    connect(MenuItem114, &QAction::triggered, this, &ArtworkWindow::MenuItem114Click);
    for (QLabel *image : {ImageCDCover, ImageCDCoverLyric}) {
        image->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the coordinates of the label that was clicked, so each
        // connection keeps its own label to map it to the screen.
        connect(image, &QWidget::customContextMenuRequested, this,
                [this, image](const QPoint &at) { PM_CDCover->popup(image->mapToGlobal(at)); });
    }
}

// Blocks the items that work on a song's own cover. Showing or hiding artwork and the LastFM item
// stay usable, and the flag keeps the state for code that asks later.
void ArtworkWindow::SetSongCoverItemsEnabled(bool enabled) {
    SongCoverItemsBlocked = !enabled;
    for (QAction *item : {MI_CDCover_ChooseNewFile, MI_CDCover_RemoveCDCover, MI_GetArtworkFromFile})
        item->setEnabled(enabled);
}

QString ArtworkWindow::ChoosePicture(const QString &folder) {
    if (Ports.ChoosePictureFile)
        return Ports.ChoosePictureFile(folder);
    return QFileDialog::getOpenFileName(ImageCDCover, QString(), folder, PictureFilter);
}

// Succeeds when a song number of 0 or more is playing and CoverSongOf can fill in the song. A
// missing SongPlaying port counts as -1, so callers need just this one test.
bool ArtworkWindow::PlayingSong(TCoverSong &song) const {
    const int number = Songs.SongPlaying ? Songs.SongPlaying() : -1;
    return number >= 0 && CoverSongOf(number, song);
}

void ArtworkWindow::MI_CDCover_ChooseNewFileClick() {
    TCoverSong playing;
    if (!PlayingSong(playing))
        return;
    const QString chosen = ChoosePicture(playing.Folder);
    // A cancelled dialog gives an empty name, and nothing has been changed by then.
    if (chosen.isEmpty())
        return;
    const QString artist = Ports.PlayingArtist ? Ports.PlayingArtist() : playing.Artist;
    const QString album = Ports.PlayingAlbum ? Ports.PlayingAlbum() : playing.Album;
    // The cache entry is keyed by the playing artist and album, with the song's own tags standing
    // in where a port is absent. An empty result ends the click with the old picture still on
    // screen.
    const QString cached = ReplaceCachedCover(Settings ? Settings->CoverCacheDir : QString(),
                                              TCoverLookup::CoverKey(artist, album), chosen);
    if (cached.isEmpty())
        return;
    // Only the main window's pictures change; the cover player keeps the last loaded one.
    QPixmap picture;
    if (!picture.load(cached))
        return;
    ShowOn(ImageCDCover, picture);
    ShowOn(ImageCDCoverLyric, picture);
}

void ArtworkWindow::MI_CDCover_RemoveCDCoverClick() {
    const QString artist = Ports.PlayingArtist ? Ports.PlayingArtist() : QString();
    const QString album = Ports.PlayingAlbum ? Ports.PlayingAlbum() : QString();
    RemoveCachedCover(Settings ? Settings->CoverCacheDir : QString(), TCoverLookup::CoverKey(artist, album),
                      TCoverLookup::ArtistKey(artist));
    ShowPlaceholder();
    // The next search for this album loads its picture again.
    Covers.Loaded_Cover_Temp = "x";
}

void ArtworkWindow::MenuItem88Click() {
    if (!Settings)
        return;
    Settings->ShowCover = !Settings->ShowCover;
    const QString caption = Settings->ShowCover ? "Do not show artwork" : "Show CD artwork";
    MenuItem88->setText(Ports.Translate ? Ports.Translate(caption) : caption);
    if (!Settings->ShowCover) {
        ClearCDCover();
        return;
    }
    // LastLoadedCover outlives hiding, so the picture returns without a new search.
    CoverPicture = LastLoadedCover;
    ShowOn(ImageCDCover, CoverPicture);
    // QLabel has no signal for a changed pixmap, so the follow-up is called by hand.
    ImageCDCoverPictureChanged();
    if (!Settings->CoverAboveLyrics) {
        ImageCDCoverLyric->clear();
        if (Ports.PlaceSplitter4)
            Ports.PlaceSplitter4(26, false);
    } else {
        CopyToLyricCover(CoverPicture);
    }
}

void ArtworkWindow::MI_GetArtworkFromFileClick() {
    TCoverSong playing;
    if (!PlayingSong(playing))
        return;
    Covers.CoverBusy = true;
    // The guard clears CoverBusy on each way out, including the early returns below. It needs a
    // name: an unnamed guard would be destroyed at once and clear the flag before the work began.
    const auto idle = qScopeGuard([this] { Covers.CoverBusy = false; });
    // The two parts are joined without a separator, so Folder must already end in a slash:
    // "/music/a/" and "b.mp3" give "/music/a/b.mp3".
    const QString found = GetCDArtworkFromFile(playing.Folder + playing.FileName);
    if (found == "x")
        return;
    DebugLogAlways("GetCDArtworkFromFile success");
    QPixmap picture;
    const bool loaded = picture.load(found);
    // Done before the load result is tested, so an unreadable picture file is removed as well. The
    // pixmap already holds its pixels in memory.
    TCoverExtractor::RemoveExtracted(found); // a file made for this one result
    if (!loaded)
        return;
    ShowOn(ImageCDCover, picture);
    if (Settings && Settings->ShowCover && Settings->CoverAboveLyrics) {
        CoverPicture = LastLoadedCover = picture; // the cover player's copy
        CopyToLyricCover(picture);
        ImageCDCoverPictureChanged();
    }
}

// Runs the lookup directly on the calling thread and returns a picture path, or "x" when the song
// can't be resolved. Song and config are moved into the lookup and must not be used here
// afterwards.
QString ArtworkWindow::GetCDArtworkfromLastFM(int songNumber) {
    TCoverSong song;
    if (!CoverSongOf(songNumber, song))
        return "x";
    TCoverLookupConfig config = LookupConfig();
    config.Log = [](const QString &line) { DebugLog(line); };
    TCoverLookup lookup(std::move(song), std::move(config));
    return lookup.GetCDArtworkfromLastFM();
}

void ArtworkWindow::MenuItem114Click() {
    const int number = Songs.SongPlaying ? Songs.SongPlaying() : -1;
    TCoverSong playing;
    if (number < 0 || !CoverSongOf(number, playing))
        return;
    Covers.CoverBusy = true;
    const auto idle = qScopeGuard([this] { Covers.CoverBusy = false; });
    const QString found = GetCDArtworkfromLastFM(number);
    QPixmap picture;
    // Just the main picture changes: CoverPicture, LastLoadedCover and the lyrics copy are left as
    // they were.
    if (found != "x" && picture.load(found))
        ShowOn(ImageCDCover, picture);
}
