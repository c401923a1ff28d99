// playercore.h — the player without a window: the decks, the play routine, the transport
// and the heartbeat. It writes the play state it is given (PlaybackState, and songplaying,
// songrowplaying), tells a start and a stop through that state's signals, and reaches the
// queue and its neighbours only through ports, so it runs headless on the null output.
#pragma once
#include "audio/engine.h"
#include "playback/enddecision.h"
#include "playback/seekbar.h"

class LibraryState;
class QueueState;

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

// The play queue as the player sees it: data rows 1..RowCount()-1 (row 0 is the title).
class QueuePort {
public:
    virtual ~QueuePort() = default;
    virtual int RowCount() const = 0;
    virtual int SongAt(int row) const = 0; // song number of a row, -1 when it holds none
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;
    virtual void MarkPlaying(int row) = 0; // clears the other markers
};

// Another list a source plays from: the CD tracks, the recordings, the file browser, the
// CUE rows of a single file, the radio stations and presets, podcast episodes, archive
// tracks. Rows FirstRow()..RowCount()-1 hold items (grids have a title row 0, the file
// browser has none).
class SourceListPort {
public:
    virtual ~SourceListPort() = default;
    virtual int FirstRow() const { return 1; }
    virtual int RowCount() const = 0;
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;
    virtual void DblClick() = 0;                        // starts the selected row
    virtual QString Cell(int, int) const { return {}; } // CUE rows: 1 artist, 2 title, 3 start, 4 album
};

// The page shown in the window's page control, in its order.
enum class ShownPage { Artists, Albums, VirtualFS, Playlists, Files, Radio, Podcast, Archive, CD };

// The lists of the other sources; a null list is one the program does not have (yet).
struct PlayerSources {
    SourceListPort *CD = nullptr, *Recorded = nullptr, *Files = nullptr, *Cue = nullptr, *Episodes = nullptr,
                   *ArchiveTracks = nullptr;
    std::function<SourceListPort *()> RadioList; // the Air or the Presets grid, whichever is shown
    std::function<ShownPage()> Page;
    std::function<bool()> SongGridHasRows;
    std::function<void()> SongGridDblClick; // the song grid's double-click: its song to the queue
    std::function<void()> StartPodcast;     // the podcast page's first episode
    std::function<void()> StartArchive;     // the archive page's first track
};

// Neighbours of the player that other parts of the program fill. Empty ones do nothing.
struct PlayerPorts {
    std::function<bool()> ScheduleGuard; // false: a scheduled recording must go on
    // Asked while a recording runs (from the play routines or the transport); true when the
    // user chose to stop it, false: go on recording and change nothing.
    std::function<bool(bool fromPlayRoutine)> ConfirmStopRecording;
    std::function<bool()> RecordingOn;
    std::function<void(Audio::Handle)> ApplyEffects; // equalizer, pre-amp, balance, effects
    std::function<void(const QString &text)> TrayNotice;
    std::function<void()> RemoteNowPlaying; // the remote control tells its clients
    std::function<bool()> PlayingRecording; // the single file came from the recordings grid
    std::function<void()> ReloadLyrics;     // a new CUE track inside a single file
    // The podcast captions the heartbeat rotates: podcast name, and two episode texts.
    std::function<std::array<QString, 3>()> PodcastCaptions;
    std::function<bool()> HeartbeatRunning; // the window's timer; other play routines start it too
    // Lets the window's pending events run, as a seek does between stopping a web file and
    // starting it again.
    std::function<void()> ProcessEvents;
    // Names a file that could not be played to the user, once per failure, without a box
    // to click away: the queue goes on meanwhile.
    std::function<void(const QString &file)> CannotPlay;
};

// What the captions show.
struct NowPlaying {
    QString Title = "--", Artist = "--", Album, Extra, TimeText = "0:00:00", ElapsedText;
    // What the artist line shows where it says more than the artist (a recording: where it
    // was recorded); empty: the artist. Whatever asks for the artist still reads Artist.
    QString ArtistLine;
    bool Trimmed = false;
};

class PlaybackState;

class PlayerCore {
public:
    PlayerCore(PlaybackState &state, QueuePort &queue, LibraryState &library, QueueState &queueData);
    ~PlayerCore();
    PlayerCore(const PlayerCore &) = delete;
    PlayerCore &operator=(const PlayerCore &) = delete;

    PlaybackState &State;

    PlayerPorts Ports;
    PlayerSources Sources;
    std::function<void()> Changed;             // captions or state changed
    std::function<void(bool on)> SetHeartbeat; // switch the heartbeat timer
    bool HeartbeatOn() const { return Ports.HeartbeatRunning ? Ports.HeartbeatRunning() : Heartbeat; }
    void SetHeartbeatState(bool on); // the seek bar switches it around a press

    int TempoPercent = 0; // -50..100, taken by the next library song
    bool ShowRemainingTime = false;
    int CDTrackPlaying = 1; // CD track playing, counted from 0 (the CD play routine sets it)
    int CueTrack = 1;       // CUE row playing inside a single file
    int FileListIndex = 0;  // the file browser item the single file came from
    NowPlaying Captions;

    // Starts library song `song` on the free deck; false when nothing started.
    bool Play(int song);
    // A single file on deck A without tempo, trims or play count.
    bool PlayFromFile(const QString &file, const QString &title, const QString &artist, const QString &album);
    // Audio-CD track `track` (from 0) of drive 0, shown with the captions of its CD record.
    // The CD stream exists before another source is stopped, and the old CD stream is freed
    // when the new one is made. False when the stop was refused or the stream failed.
    bool PlayCDTrack(int track, const NowPlaying &captions);

    void PlayClick();
    void PauseClick();
    void StopClick(bool fromReverse = false);
    void ElapsedClick(); // elapsed / remaining time, for the local sources
    void NextClick() { Step(+1, false, false); }
    void PreviousClick() { Step(-1, false, false); }
    void ReverseClick();
    void PlayRowDblClick(); // the selected queue row
    void Tick();

    // Sets the tempo bar's value; the playing library deck follows.
    void SetTempo(int percent);
    // Seeks the watched channel to a fraction 0..1 of its length.
    void SeekFraction(double fraction);
    // Seeks to a byte position of the watched channel (clamped to its length).
    void SeekTo(int64_t position);
    // One wheel step on the position bar: the heartbeat rests meanwhile, `show` gets the
    // bar's new value before the channel goes to the place it stands for. Returns the new
    // value; a zero delta does nothing.
    int WheelSeek(const SeekBarValue &bar, int delta, const std::function<void(int value)> &show = {});
    SeekEngine Seeker = EngineSeeks();
    QString TrayText(const QString &onWord = "on") const; // onWord: the translated "on"

private:
    bool Prologue(bool fromPlayRoutine = false);
    bool StartSong(int song);       // Play without the guard and the question
    void StopNow(bool fromReverse); // the stop after the guard and the question
    void StepList(SourceListPort *list, int direction);
    void StepSingleFile(int direction);
    void FollowCue();
    void FollowDecodedLength();
    void RotatePodcastCaptions();
    void DoubleClickRow(); // the queue double-click after the guard and the question
    void FadeOrStop(Audio::Handle channel, bool automatic);
    // automatic: the heartbeat moves on, no questions; crossfade: the old deck slides out.
    void Step(int direction, bool automatic, bool crossfade);
    void StepQueue(int direction, bool crossfade);
    int QueueRowAfter(int direction) const; // the row a step from the playing row lands on
    // Near the end of a song that does not crossfade, opens the song the heartbeat will
    // start at the end on a deck of its own, which the engine starts on the frame after
    // the end; the heartbeat then takes it over (TakePrepared) as it starts that song.
    void PrepareNext(const EndInput &in);
    Audio::Handle TakePrepared(int song, const QString &file);
    void DropPrepared();
    void ForgetPreparedDeck(); // the state names no prepared deck nor its effects
    void StepCD(int direction);
    void StepFile(int direction, bool start);
    void StartShownPage();
    QString ElapsedText() const;
    void StartRow(int row);
    void OpenFailed(int song, const QString &file);
    void SetTimer(bool on);
    void Notify();
    void ProcessEvents();
    // The bytes the position bar spans: a web file's estimate, 0 while its length is unknown.
    int64_t SeekLength() const;

    QueuePort &Queue;
    LibraryState &Lib;     // the songs the queue rows name
    QueueState &QueueData; // writes songplaying and songrowplaying
    bool Heartbeat = false;
    bool InTick = false;
    bool Seeking = false; // a web file is stopped for its restart: the heartbeat must not take it as ended
    int Stops = 0;        // stops of playback so far, so a seek sees one made by the events it runs
    bool ElapsedKnown = false; // a tick has read the position since the item started
    bool LastOpenFailed = false;
    int FailedOpens = 0;             // failed opens since the last successful one
    double EndSeconds = 0;           // where the library song ends: its exact length or its end trim
    std::array<QString, 2> DeckFile; // the file each deck holds, for reverse play
    struct PreparedDeck {
        Audio::Handle Deck = 0;
        int Song = -1;
        QString File;
    };
    PreparedDeck Prepared;
    bool HandingOver = false; // the heartbeat moves on at the end: the prepared deck stays
    QString ReverseFile;
};
