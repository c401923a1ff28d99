// radiostate.h — radio, schedule, podcast and download state, owned by the frame.
#pragma once
#include "audio/engine.h"
#include "online/downloadqueue.h"
#include "online/radiostation.h"
#include "online/streamrecorder.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>

class RadioState : public QObject {
    Q_OBJECT
public:
    explicit RadioState(QObject *parent = nullptr);

    // The station table: slot 0 is the work slot, 1..2000 the downloaded list, 2001.. the
    // user's own stations (see radiostation.h); MaxRadioStation is the last own one in use.
    std::array<TRadioStation, kLastStationSlot + 1> RadioStations;
    int MaxRadioStation = kLastListStation;
    // The station playing (index into RadioStations); the reconnect and the title split read it.
    int CurrentStation = 0;
    // Set from the engine's thread when the download of the radio stream ends by itself;
    // cleared once a new channel plays.
    std::atomic<bool> RadioConnectionLost{false};
    // Set together with RadioConnectionLost so that the main thread writes the log line
    // (the engine's thread never touches the log).
    std::atomic<bool> RadioConnectionLostUnlogged{false};
    // Receives the downloaded bytes of the radio stream (for recordings); may be empty.
    Audio::DownloadProc RadioDownloadHook;

    int Plannedrecordings = 0; // rows of the recording plan
    // The first job's start and end as minute numbers YYYYMMDDhhnn minus 1 (the timer
    // compares the current minute with them).
    int64_t ScheduleStart = 0, ScheduleEnd = 0;
    bool schedulehasstarted = false, PlayingRecording = false, ArtistInfoBusy = false;
    // The radio stream is being recorded; read on the download thread.
    std::atomic<bool> RecordingOn{false};
    // Writes the stream's bytes while RecordingOn; the download hook reaches it.
    StreamRecorder Recorder{RecordingOn};
    // The download and copy queue; its worker works while DownloadBusy().
    DownloadQueue Downloads;
    bool DownloadBusy() const { return Downloads.Busy(); }
    // The product's web site ("https://host[:port]"), source of the station list. Empty
    // means no site is known and the list is never fetched.
    QString ProductSite;
    // The encyclopedia's English site ("https://host") and its domain for the other languages
    // ("host" without language prefix); empty means nothing is opened.
    QString WikiSiteEN, WikiDomain;
    QString ArchiveSite; // the internet archive's home page; empty: the logo opens nothing
    QStringList TopTracksList, ArchiveURLs, ArchiveInfo, NoLyricsList;
    // The artist that plays: its slug names the artist-information cache file, and its
    // spelling for the music-information service. ShownArtistSlug is the slug whose
    // information was fetched or shown last ("x": none, so the next search runs).
    QString CurrentArtistSlug, ShownArtistSlug, WikiArtist;

signals:
    // A station started playing: its number in the station list.
    void RadioStarted(int station);
    void RadioStopped();
};
