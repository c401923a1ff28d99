// artworkwindow.h — the main window's cover art: the Cover tab's picture and its menu, the
// cover search started when a song plays, and the media-mode window.
#pragma once
#include "artwork/coverlookup.h"
#include "artwork/ui/formcoverplayer.h"

#include <QAction>
#include <QLabel>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <functional>

class CoverState;
class PlaybackState;
class TCoverLookupWorker;

// What the cover search needs to know of the songs; the frame fills it from the library.
struct ArtworkSongs {
    // The song's data for the search (-1: the file played from outside the library); false
    // when the number stands for no song.
    std::function<bool(int songNumber, TCoverSong &song)> SongOf;
    // The song number that plays now.
    std::function<int()> SongPlaying;
};

class ArtworkWindow : public QObject {
    Q_OBJECT
public:
    // The picture is made a child of `coverParent`; the frame places it in its page control.
    ArtworkWindow(CoverState &covers, PlaybackState &playback, ArtworkSongs songs, QWidget *coverParent,
                  QObject *parent = nullptr);
    ~ArtworkWindow() override;

    // Starts the cover search for a song that starts playing (-1: the file from outside the
    // library). A newer call supersedes the running search.
    void StartCoverLookup(int songNumber);
    void ClearCDCover(); // shows that there is no picture
    // The embedded picture of a file ("x" when none). The one-argument form caches it only
    // when the file is the playing song's; the other caches under the given artist and album.
    QString GetCDArtworkFromFile(const QString &file);
    QString GetCDArtworkFromFile(const QString &file, const QString &artist, const QString &album);
    void CoverSearchCleared(int songNumber, quint64 generation);
    void CoverSearchFinished(int songNumber, quint64 generation, const QString &path);
    void ImageCDCoverPictureChanged();
    // Joins the cover searches, which download and log from their own threads.
    void StopCoverWork();

    QLabel *ImageCDCover = nullptr;
    TCoverLookupWorker *CoverWorker = nullptr;
    QAction *MI_GetArtworkFromFile = nullptr; // "Get Artwork from song"
    QPixmap CoverPicture;                     // the picture shown, at full size
    QPointer<TFormCoverPlayer> FormCoverPlayer; // "Media mode", created with the other forms

private:
    void BuildCoverPicture(QWidget *coverParent);
    void BuildCoverWorker();
    bool CoverSongOf(int songNumber, TCoverSong &song) const;
    TCoverLookupConfig LookupConfig() const;
    void ShowCoverPicture(const QString &path);
    void ShowStationPicture(const QPixmap &logo);

    CoverState &Covers;
    ArtworkSongs Songs;
};
