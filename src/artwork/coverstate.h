// coverstate.h — cover and media-mode state, owned by the frame.
#pragma once
#include <QObject>
#include <QPixmap>
#include <QString>
#include <atomic>

class CoverState : public QObject {
    Q_OBJECT
public:
    explicit CoverState(QObject *parent = nullptr);

    int CoverPlayerLayout = 1;
    bool MediaModeActive = false;
    // True while cover work runs. Callers of the picture extraction outside the cover searches
    // set it around their call: clearing it stops that extraction.
    std::atomic<bool> CoverBusy{false};
    // The song number whose cover may be shown (-1: the file played from outside the library).
    int welkecover = 0;
    // The result of the last search handed to the main thread: a path, or "x".
    QString CD_Cover_Temp = "x";
    // The cover picture now shown, or "x" when none is loaded.
    QString Loaded_Cover_Temp = "x";

    // Where the cover searches go on the web. Empty means "not configured": that service is
    // then never asked.
    QString CoverServiceSite; // "http://host[:port]" of the cover service
    QString MusicInfoSite;    // base of the music-information service's API
    QString MusicInfoApiKey;  // 32 lower-case hex digits; never logged

signals:
    // The picture shown as the playing song's cover changed.
    void CoverChanged();
    // A radio station started: its logo replaces the song's cover, so no song picture is
    // shown any more and a search still running for a song stays off the screen.
    void StationPictureShown(const QPixmap &logo);
    // A podcast episode or an archive track started: its picture (null: it has none, and the
    // placeholder shows) takes the cover's place and stands above the lyrics, as a station's
    // logo does on the cover.
    void StreamPictureShown(const QPixmap &picture);
};
