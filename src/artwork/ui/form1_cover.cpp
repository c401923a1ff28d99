// The main window's part of the cover search: starting it when a song plays, and showing
// or clearing its result on the main thread.
#include "artwork/artworkstate.h"
#include "artwork/coverhosts.h"
#include "artwork/coverworker.h"
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/slugs.h"
#include "core/ui/form1.h"
#include "library/librarystate.h"
#include "online/wikiartist.h"
#include "tags/coverextract.h"

#include <QFileInfo>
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

void TForm1::BuildCoverControls() {
    CoverWorker = new TCoverLookupWorker(this);
    connect(CoverWorker, &TCoverLookupWorker::EarlyClear, this, &TForm1::CoverSearchCleared);
    connect(CoverWorker, &TCoverLookupWorker::Finished, this, &TForm1::CoverSearchFinished);
    connect(CoverWorker, &TCoverLookupWorker::LogLine, this,
            [](const QString &line) { DebugLogAlways(line); });
    MI_GetArtworkFromFile = new QAction("Get Artwork from song", this);
    if (ImageCDCover) {
        ImageCDCover->setAlignment(Qt::AlignCenter);
        ImageCDCover->setTextFormat(Qt::PlainText);
        ImageCDCover->setMinimumSize(1, 1);
        ImageCDCover->setContextMenuPolicy(Qt::ActionsContextMenu);
        ImageCDCover->addAction(MI_GetArtworkFromFile);
    }
}

void TForm1::StartCoverLookup(int songNumber) {
    welkecover = songNumber;
    if (MI_GetArtworkFromFile)
        MI_GetArtworkFromFile->setEnabled(false);
    if (!CoverWorker)
        return;
    // The search works on a copy: the library may change while it runs.
    TCoverSong song;
    if (songNumber >= 0 && songNumber < int(Lib.Songs.size())) {
        const TSong &s = Lib.Songs[size_t(songNumber)];
        song = {s.Artist.Text(), s.Album.Text(), s.Title.Text(), s.Path.Text(), s.FileName.Text(), true};
    } else if (songNumber == -1) {
        const QFileInfo file(Lib.FileSong.FileName.Text());
        song.Folder = file.path() + "/";
        song.FileName = file.fileName();
        // The file's own tags: the stop before the file started has blanked the captions.
        song.Artist = Lib.FileSong.Artist.Text();
        song.Album = Lib.FileSong.Album.Text();
        song.InLibrary = false;
    } else {
        CoverSearchFinished(songNumber, CoverWorker->Generation(), "x");
        return;
    }
    TCoverLookupConfig config;
    if (Settings) {
        config.CoverCacheDir = Settings->CoverCacheDir;
        config.CacheCovers = Settings->CacheCovers;
        config.SambaWorkaround = Settings->SambaWorkaround;
    }
    config.CoverSite = CoverServiceSite;
    config.MusicInfoSite = MusicInfoSite;
    config.MusicInfoApiKey = MusicInfoApiKey;
    config.ServiceArtist = [](const QString &artist) { return ServiceArtistQueryValue(artist); };
    // Each search has its own "keep going" flag, so an older search ending never stops the
    // picture extraction of a newer one.
    auto keepGoing = std::make_shared<std::atomic<bool>>(true);
    config.Embedded = [keepGoing](const QString &file, const QString &artist, const QString &album) {
        return ExtractCover(file, artist, album, keepGoing.get());
    };
    CoverWorker->Start(songNumber, std::move(song), std::move(config));
}

void TForm1::CoverSearchCleared(int songNumber, quint64 generation) {
    if (songNumber != welkecover || !CoverWorker || !CoverWorker->IsCurrent(generation))
        return;
    ClearCDCover();
    Loaded_Cover_Temp = "x";
    DebugLog("Clearing CD Cover");
}

void TForm1::CoverSearchFinished(int songNumber, quint64 generation, const QString &path) {
    // An extracted embedded picture is a file made for this one result: it goes once it is
    // in memory, or at once when the result is dropped, so plays never pile files up.
    const auto removeExtracted = qScopeGuard([&path] { TCoverExtractor::RemoveExtracted(path); });
    CD_Cover_Temp = path;
    DebugLog("ShowCDCover.CD_Cover_Temp=" + CD_Cover_Temp);
    DebugLog("ShowCDCover.Loaded_Cover_Temp=" + Loaded_Cover_Temp);
    DebugLog("coverthread=" + QString::number(songNumber));
    DebugLog("welkecover=" + QString::number(welkecover));
    if (!CoverWorker || !CoverWorker->IsCurrent(generation))
        return; // a newer search runs: its own end enables the menu
    if (songNumber == welkecover) {
        if (path == "x") {
            DebugLog("Clearing CD Cover");
            ClearCDCover();
            Loaded_Cover_Temp = "x";
        } else if (path != Loaded_Cover_Temp) {
            DebugLog("Loading CD Cover " + path);
            Loaded_Cover_Temp = path;
            QPixmap picture;
            CoverPicture = picture.load(path) ? picture : QPixmap(); // an unreadable file shows no picture
            if (ImageCDCover && Settings && Settings->ShowCover) {
                if (CoverPicture.isNull())
                    ImageCDCover->clear();
                else
                    ImageCDCover->setPixmap(
                        CoverPicture.scaled(ImageCDCover->size().expandedTo(QSize(200, 200)),
                                            Qt::KeepAspectRatio, Qt::SmoothTransformation));
            }
            ImageCDCoverPictureChanged();
        }
    }
    if (MI_GetArtworkFromFile)
        MI_GetArtworkFromFile->setEnabled(true);
}

void TForm1::ClearCDCover() {
    CoverPicture = QPixmap();
    if (ImageCDCover)
        ImageCDCover->clear();
}

QString TForm1::GetCDArtworkFromFile(const QString &file, const QString &artist, const QString &album) {
    return ExtractCover(file, artist, album, &CoverBusy);
}

QString TForm1::GetCDArtworkFromFile(const QString &file) {
    // Cached only under the song the picture really came from.
    if (QueueData.songplaying >= 0 && QueueData.songplaying < int(Lib.Songs.size())) {
        const TSong &song = Lib.Songs[size_t(QueueData.songplaying)];
        if (song.FullPath() == file)
            return GetCDArtworkFromFile(file, song.Artist.Text(), song.Album.Text());
    }
    return GetCDArtworkFromFile(file, QString(), QString());
}
