// The main window's part of the cover search: starting it when a song plays, and showing
// or clearing its result on the main thread.
#include "artwork/ui/artworkwindow.h"
#include "core/ui/named.h"

#include "artwork/coverstate.h"
#include "artwork/coverworker.h"
#include "artwork/unknowncover.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/slugs.h"
#include "online/wikiartist.h"
#include "playback/playbackstate.h"
#include "tags/coverextract.h"

#include <QScopeGuard>
#include <memory>

namespace {

QString ExtractCover(const QString &file, const QString &artist, const QString &album,
                     const std::atomic<bool> *keepGoing) {
    TCoverExtractor extractor;
    extractor.CoverCacheDir = Settings ? Settings->CoverCacheDir : QString();
    extractor.CacheName = [](const QString &a, const QString &b) {
        return ConvertArtist(a, true) + "-" + ConvertAlbum(b);
    };
    extractor.Busy = keepGoing;
    extractor.Log = [](const QString &line) { DebugLog(line); };
    return extractor.GetCDArtworkFromFile(file, artist, album);
}

} // namespace

ArtworkWindow::ArtworkWindow(CoverState &covers, PlaybackState &playback, ArtworkSongs songs,
                             QWidget *coverParent, QObject *parent)
    : QObject(parent), Covers(covers), Songs(std::move(songs)) {
    BuildCoverWorker();
    BuildCoverPicture(coverParent);
    connect(&playback, &PlaybackState::SongStarted, this, &ArtworkWindow::StartCoverLookup);
    connect(&covers, &CoverState::StationPictureShown, this, &ArtworkWindow::ShowStationPicture);
    connect(&covers, &CoverState::StreamPictureShown, this, &ArtworkWindow::ShowStreamPicture);
}

ArtworkWindow::~ArtworkWindow() {
    StopCoverWork();
}

void ArtworkWindow::BuildCoverWorker() {
    CoverWorker = Named("CoverWorker", new TCoverLookupWorker(Covers.CoverBusy, this));
    connect(CoverWorker, &TCoverLookupWorker::EarlyClear, this, &ArtworkWindow::CoverSearchCleared);
    connect(CoverWorker, &TCoverLookupWorker::Finished, this, &ArtworkWindow::CoverSearchFinished);
    connect(CoverWorker, &TCoverLookupWorker::LogLine, this, [](const QString &line) { DebugLogAlways(line); });
}

void ArtworkWindow::BuildCoverPicture(QWidget *coverParent) {
    ImageCDCover = Named("ImageCDCover", new QLabel(coverParent));
    ImageCDCoverLyric = Named("ImageCDCoverLyric", new QLabel(coverParent));
    for (QLabel *image : {ImageCDCover, ImageCDCoverLyric}) {
        image->setAlignment(Qt::AlignCenter);
        image->setTextFormat(Qt::PlainText);
        image->setMinimumSize(1, 1);
    }
    BuildCoverMenu();
}

void ArtworkWindow::StopCoverWork() {
    delete CoverWorker;
    CoverWorker = nullptr;
}

bool ArtworkWindow::CoverSongOf(int songNumber, TCoverSong &song) const {
    return Songs.SongOf && Songs.SongOf(songNumber, song);
}

TCoverLookupConfig ArtworkWindow::LookupConfig() const {
    TCoverLookupConfig config;
    if (Settings) {
        config.CoverCacheDir = Settings->CoverCacheDir;
        config.CacheCovers = Settings->CacheCovers;
        config.SambaWorkaround = Settings->SambaWorkaround;
    }
    config.CoverSite = Covers.CoverServiceSite;
    config.MusicInfoSite = Covers.MusicInfoSite;
    config.MusicInfoApiKey = Covers.MusicInfoApiKey;
    config.ServiceArtist = [](const QString &artist) { return ServiceArtistQueryValue(artist); };
    // Each search has its own "keep going" flag, so an older search ending never stops the
    // picture extraction of a newer one.
    auto keepGoing = std::make_shared<std::atomic<bool>>(true);
    config.Embedded = [keepGoing](const QString &file, const QString &artist, const QString &album) {
        return ExtractCover(file, artist, album, keepGoing.get());
    };
    return config;
}

void ArtworkWindow::StartCoverLookup(int songNumber) {
    Covers.welkecover = songNumber;
    SongCoverItemsBlocked = false;
    for (QAction *item : {MenuItem88, MI_CDCover_ChooseNewFile, MI_CDCover_RemoveCDCover})
        if (item)
            item->setEnabled(true);
    if (MI_GetArtworkFromFile)
        MI_GetArtworkFromFile->setEnabled(false);
    if (!CoverWorker)
        return;
    // The search works on a copy: the library may change while it runs.
    TCoverSong song;
    if (!CoverSongOf(songNumber, song)) {
        CoverSearchFinished(songNumber, CoverWorker->Generation(), "x");
        return;
    }
    CoverWorker->Start(songNumber, std::move(song), LookupConfig());
}

void ArtworkWindow::CoverSearchCleared(int songNumber, quint64 generation) {
    if (songNumber != Covers.welkecover || !CoverWorker || !CoverWorker->IsCurrent(generation))
        return;
    ClearCDCover();
    Covers.Loaded_Cover_Temp = "x";
    DebugLog("Clearing CD Cover");
}

void ArtworkWindow::CoverSearchFinished(int songNumber, quint64 generation, const QString &path) {
    // An extracted embedded picture is a file made for this one result: it goes once it is
    // in memory, or at once when the result is dropped, so plays never pile files up.
    const auto removeExtracted = qScopeGuard([&path] { TCoverExtractor::RemoveExtracted(path); });
    Covers.CD_Cover_Temp = path;
    DebugLog("ShowCDCover.CD_Cover_Temp=" + Covers.CD_Cover_Temp);
    DebugLog("ShowCDCover.Loaded_Cover_Temp=" + Covers.Loaded_Cover_Temp);
    DebugLog("coverthread=" + QString::number(songNumber));
    DebugLog("welkecover=" + QString::number(Covers.welkecover));
    if (!CoverWorker || !CoverWorker->IsCurrent(generation))
        return; // a newer search runs: its own end enables the menu
    if (songNumber == Covers.welkecover) {
        if (path == "x") {
            DebugLog("Clearing CD Cover");
            ClearCDCover();
            Covers.Loaded_Cover_Temp = "x";
        } else if (path != Covers.Loaded_Cover_Temp) {
            ShowCoverPicture(path);
        }
    }
    if (MI_GetArtworkFromFile && !SongCoverItemsBlocked)
        MI_GetArtworkFromFile->setEnabled(true);
}

void ArtworkWindow::ShowCoverPicture(const QString &path) {
    DebugLog("Loading CD Cover " + path);
    Covers.Loaded_Cover_Temp = path;
    QPixmap picture;
    CoverPicture = picture.load(path) ? picture : QPixmap(); // an unreadable file shows no picture
    LastLoadedCover = CoverPicture;
    if (ImageCDCover && Settings && Settings->ShowCover) {
        if (CoverPicture.isNull()) {
            ShowPlaceholder();
        } else {
            ShowOn(ImageCDCover, CoverPicture);
            if (Settings->CoverAboveLyrics)
                CopyToLyricCover(CoverPicture);
        }
    }
    ImageCDCoverPictureChanged();
}

// No song picture is shown any more, so the next song loads its cover again, and a search
// still running for a song stays off the screen.
void ArtworkWindow::BlockSongCover() {
    Covers.Loaded_Cover_Temp = "x";
    if (CoverWorker)
        CoverWorker->Supersede();
    for (QAction *item : {MenuItem88, MI_CDCover_ChooseNewFile, MI_CDCover_RemoveCDCover, MI_GetArtworkFromFile})
        if (item)
            item->setEnabled(false);
    SongCoverItemsBlocked = true;
}

void ArtworkWindow::ShowStationPicture(const QPixmap &logo) {
    BlockSongCover();
    CoverPicture = logo; // also the media-mode window's cover
    if (ImageCDCover)
        ImageCDCover->setPixmap(logo);
}

void ArtworkWindow::ShowStreamPicture(const QPixmap &picture) {
    BlockSongCover();
    if (picture.isNull()) {
        CoverPicture = QPixmap::fromImage(UnknownCoverImage());
        ShowPlaceholder();
        return;
    }
    CoverPicture = picture;
    ShowOn(ImageCDCover, picture);
    CopyToLyricCover(picture);
}

void ArtworkWindow::ShowFilePicture(const QPixmap &picture) {
    // Whatever cover the file's search finds is loaded afresh over this one.
    Covers.Loaded_Cover_Temp = "x";
    CoverPicture = picture.isNull() ? QPixmap::fromImage(UnknownCoverImage()) : picture;
    if (ImageCDCover)
        ImageCDCover->setPixmap(CoverPicture);
    ImageCDCoverPictureChanged();
}

void ArtworkWindow::ImageCDCoverPictureChanged() {
    emit Covers.CoverChanged();
}

void ArtworkWindow::ClearCDCover() {
    const bool wasShown = !CoverPicture.isNull();
    CoverPicture = QPixmap();
    ShowPlaceholder();
    if (wasShown)
        ImageCDCoverPictureChanged();
}

void ArtworkWindow::ShowPlaceholder() {
    if (ImageCDCover)
        ImageCDCover->setPixmap(QPixmap::fromImage(UnknownCoverImage()));
    if (ImageCDCoverLyric)
        ImageCDCoverLyric->clear();
    if (Ports.PlaceSplitter4)
        Ports.PlaceSplitter4(26, false);
}

void ArtworkWindow::ShowOn(QLabel *image, const QPixmap &picture) {
    if (!image)
        return;
    if (picture.isNull()) {
        image->clear();
        return;
    }
    image->setPixmap(
        picture.scaled(image->size().expandedTo(QSize(200, 200)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void ArtworkWindow::CopyToLyricCover(const QPixmap &picture) {
    ShowOn(ImageCDCoverLyric, picture);
    if (Ports.PlaceSplitter4 && ImageCDCoverLyric)
        Ports.PlaceSplitter4(ImageCDCoverLyric->width() + 27, true);
}

QString ArtworkWindow::GetCDArtworkFromFile(const QString &file, const QString &artist, const QString &album) {
    return ExtractCover(file, artist, album, &Covers.CoverBusy);
}

QString ArtworkWindow::GetCDArtworkFromFile(const QString &file) {
    // Cached only under the song the picture really came from.
    TCoverSong playing;
    const int songNumber = Songs.SongPlaying ? Songs.SongPlaying() : -1;
    if (songNumber >= 0 && CoverSongOf(songNumber, playing) && playing.Folder + playing.FileName == file)
        return GetCDArtworkFromFile(file, playing.Artist, playing.Album);
    return GetCDArtworkFromFile(file, QString(), QString());
}

#include "moc_artworkwindow.cpp" // with this file, not in a file of its own (cmake/Vyk.cmake)
