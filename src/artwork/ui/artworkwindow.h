// artworkwindow.h — the main window's cover art: the Cover tab's picture and its menu, the
// cover search started when a song plays, and the media-mode window.
#pragma once
#include "artwork/coverlookup.h"
#include "artwork/ui/formcoverplayer.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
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

// What the cover menu needs of its neighbours, filled in by the frame. Empty ones do nothing.
struct ArtworkPorts {
    // The playing song's artist and album as the transport shows them (LB_Artiest, LB_CD).
    std::function<QString()> PlayingArtist, PlayingAlbum;
    // The picture file dialog, opened in a folder; empty when cancelled. Empty: the real one.
    std::function<QString(const QString &folder)> ChoosePictureFile;
    // Places the splitter between the cover above the lyrics and the lyrics (26: no cover),
    // switches it, and lays the panes out.
    std::function<void(int top, bool enabled)> PlaceSplitter4;
    std::function<QString(const QString &)> Translate; // empty: the English text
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
    // A single file shows this picture (null: the placeholder) until its own cover is found.
    void ShowFilePicture(const QPixmap &picture);
    // The embedded picture of a file ("x" when none). The one-argument form caches it only
    // when the file is the playing song's; the other caches under the given artist and album.
    QString GetCDArtworkFromFile(const QString &file);
    QString GetCDArtworkFromFile(const QString &file, const QString &artist, const QString &album);
    void CoverSearchCleared(int songNumber, quint64 generation);
    void CoverSearchFinished(int songNumber, quint64 generation, const QString &path);
    void ImageCDCoverPictureChanged();
    // The music-information service's picture for a library song, looked up on this thread;
    // its path, or "x".
    QString GetCDArtworkfromLastFM(int songNumber);

    // The cover menu PM_CDCover (artworkwindow_menu.cpp).
    void MI_CDCover_ChooseNewFileClick();
    void MI_CDCover_RemoveCDCoverClick();
    void MenuItem88Click();
    // The options were saved: the picture follows the cover settings (artworkwindow_options.cpp).
    void ApplyCoverOptions();
    void MI_GetArtworkFromFileClick();
    void MenuItem114Click();
    // The items that work on a library song's picture: a recorded stream or a station
    // plays no such song.
    void SetSongCoverItemsEnabled(bool enabled);
    // The picture dialog's filter.
    static const char *const PictureFilter;
    // Joins the cover searches, which download and log from their own threads.
    void StopCoverWork();

    ArtworkPorts Ports;
    QLabel *ImageCDCover = nullptr;
    QLabel *ImageCDCoverLyric = nullptr; // the cover above the lyrics; the frame places it
    QMenu *PM_CDCover = nullptr;
    QAction *MI_CDCover_ChooseNewFile = nullptr, *MI_CDCover_RemoveCDCover = nullptr, *MenuItem88 = nullptr,
            *MenuItem114 = nullptr;
    TCoverLookupWorker *CoverWorker = nullptr;
    QAction *MI_GetArtworkFromFile = nullptr; // "Get Artwork from song"
    QPixmap CoverPicture;                     // the picture shown, at full size
    QPixmap LastLoadedCover; // the media-mode window's copy: the last cover loaded, kept when hidden
    QPointer<TFormCoverPlayer> FormCoverPlayer; // "Media mode", created with the other forms

private:
    void BuildCoverPicture(QWidget *coverParent);
    void BuildCoverMenu();
    void ShowOn(QLabel *image, const QPixmap &picture);
    void ShowPlaceholder();
    void CopyToLyricCover(const QPixmap &picture); // with the splitter opened for it
    QString ChoosePicture(const QString &folder);
    bool PlayingSong(TCoverSong &song) const;
    void BuildCoverWorker();
    bool CoverSongOf(int songNumber, TCoverSong &song) const;
    TCoverLookupConfig LookupConfig() const;
    void ShowCoverPicture(const QString &path);
    void ShowStationPicture(const QPixmap &logo);
    void ShowStreamPicture(const QPixmap &picture);
    void BlockSongCover(); // what shows is no song's picture

    CoverState &Covers;
    ArtworkSongs Songs;
    bool SongCoverItemsBlocked = false; // until the next song starts
};
