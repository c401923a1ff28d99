// playercore.h — the player without a window: the decks, the play routine, the transport
// and the heartbeat. It writes the shared play state (playstate.h, songplaying,
// songrowplaying) and reaches the queue and its neighbours only through ports, so it runs
// headless on the null output.
#pragma once
#include "audio/engine.h"
#include "playback/enddecision.h"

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

// Neighbours of the player that other parts of the program fill. Empty ones do nothing.
struct PlayerPorts {
    std::function<bool()> ScheduleGuard;        // false: a scheduled recording must go on
    std::function<bool()> ConfirmStopRecording; // asked while a recording runs; false: go on recording
    std::function<bool()> RecordingOn;
    std::function<void(Audio::Handle)> ApplyEffects; // equalizer, pre-amp, balance, effects
    std::function<void(int song)> SongStarted;       // cover, artist info, lyrics, media mode
    std::function<void(const QString &text)> TrayNotice;
    std::function<void()> RemoteNowPlaying; // the remote control tells its clients
};

// What the captions show.
struct NowPlaying {
    QString Title = "--", Artist = "--", Album, Extra, TimeText = "0:00:00", ElapsedText;
    bool Trimmed = false;
};

class PlayerCore {
public:
    explicit PlayerCore(QueuePort &queue);

    PlayerPorts Ports;
    std::function<void()> Changed;             // captions or state changed
    std::function<void(bool on)> SetHeartbeat; // switch the heartbeat timer
    bool HeartbeatOn() const { return Heartbeat; }
    void SetHeartbeatState(bool on); // the seek bar switches it around a press

    int TempoPercent = 0; // -50..100, taken by the next library song
    NowPlaying Captions;

    // Starts library song `song` on the free deck; false when nothing started.
    bool Play(int song);
    // A single file on deck A without tempo, trims or play count.
    bool PlayFromFile(const QString &file, const QString &title, const QString &artist, const QString &album);

    void PlayClick();
    void PauseClick();
    void StopClick(bool fromReverse = false);
    void NextClick() { Step(+1, false); }
    void PreviousClick() { Step(-1, false); }
    void ReverseClick();
    void PlayRowDblClick(); // the selected queue row
    void Tick();

    // Sets the tempo bar's value; the playing library deck follows.
    void SetTempo(int percent);
    // Seeks the watched channel to a fraction 0..1 of its length.
    void SeekFraction(double fraction);
    QString TrayText() const;

private:
    bool Prologue();
    bool StartSong(int song); // Play without the guard and the question
    void DoubleClickRow();    // the queue double-click after the guard and the question
    void FadeOrStop(Audio::Handle channel, bool automatic);
    void Step(int direction, bool automatic);
    void StartRow(int row);
    void OpenFailed(int song);
    void SetTimer(bool on);
    void Notify();

    QueuePort &Queue;
    bool Heartbeat = false;
    bool InTick = false;
    bool LastOpenFailed = false;
    int FailedOpens = 0;             // failed opens since the last successful one
    std::array<QString, 2> DeckFile; // the file each deck holds, for reverse play
    QString ReverseFile;
};
