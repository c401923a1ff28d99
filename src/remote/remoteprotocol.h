// remoteprotocol.h — the text protocol of the remote control: what a received text means,
// the reply lines (with the pauses before each) built from a read-only view of the player,
// and the one action a command asks for. No windows, no sockets.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// One receive longer than this is never a command: it is treated as unknown.
constexpr int kMaxRemoteCommandBytes = 64 * 1024;

enum class RemoteCommandKind {
    Unknown,
    // Queries, answered at once.
    GetAllFiles,
    GetPlayingQueue,
    GetArtists,
    GetRadioStations,
    HelpMe,
    GetStatus,
    GetSongsFrom,
    // Actions, run by the command timer.
    Fullscreen,
    FullscreenOff,
    Play,
    PlaySelected,
    Stop,
    Next,
    Previous,
    Reverse,
    Pauze,
    VolumeUp,
    VolumeDown,
    Radio,
    Mute,
    MuteOff,
    RadioStation,
    RadioPreset,
    DirectoryPreset,
    PlayArtist,
    PlaySong,
    SelectArtist,
    SelectSong,
};

struct RemoteCommand {
    RemoteCommandKind Kind = RemoteCommandKind::Unknown;
    QString Text;   // artist, title or country argument
    int Number = 1; // song number, station number or row; 1 when the argument is not a number
    bool operator==(const RemoteCommand &) const = default;
};

// The keyword of the radio-directory command: the row of the directory grid and a country.
inline constexpr const char kDirectoryKeyword[] = "VYK: Listen live preset";

RemoteCommand ParseRemoteCommand(const QByteArray &received);
bool IsRemoteQuery(RemoteCommandKind kind);

// Reads a number argument: an optional sign and ASCII digits, nothing else.
bool ParseRemoteNumber(const QString &text, int &value);

// The player state the replies and the range checks read; implemented on the main thread.
class RemoteSnapshot {
public:
    virtual ~RemoteSnapshot() = default;
    virtual int SongCount() const = 0;
    virtual QString SongArtist(int song) const = 0;
    virtual QString SongTitle(int song) const = 0;
    struct QueueRow {
        QString SongNr, Artist, Title;
    };
    virtual std::vector<QueueRow> QueueRows() const = 0;
    virtual QStringList ArtistItems() const = 0;
    virtual QString StationName(int station) const = 0; // stations 1..2200
    struct PresetRow {
        QString Nr, Name;
    };
    virtual std::vector<PresetRow> PresetRows() const = 0;
    virtual bool Shuffle() const = 0;
    virtual int RepeatMode() const = 0;
    virtual int SongRowPlaying() const = 0;
    virtual int SongPlaying() const = 0;
    virtual int Stream() const = 0;
};

// One send: wait PauseMs, then send Text as it is (no line end).
struct RemoteReplyStep {
    int PauseMs = 0;
    QByteArray Text;
    bool operator==(const RemoteReplyStep &) const = default;
};
using RemoteReply = std::vector<RemoteReplyStep>;

QByteArray RemoteHelpText();
// The reply to a query (empty for anything else).
RemoteReply BuildRemoteReply(const RemoteCommand &command, const RemoteSnapshot &state);
// What a song start pushes: the now-playing line, 60 ms, the status line.
RemoteReply BuildPlayPush(const RemoteSnapshot &state);

// What the actions of the command timer do on the player.
class RemoteActions {
public:
    virtual ~RemoteActions() = default;
    virtual bool IsFullscreen() const = 0;
    virtual void ToggleFullscreen() = 0;
    virtual void Play() = 0;
    virtual void PlaySelected() = 0;
    virtual void Stop() = 0;
    virtual void Next() = 0;
    virtual void Previous() = 0;
    virtual void Reverse() = 0;
    virtual void Pauze() = 0;
    virtual void VolumeUp() = 0;
    virtual void VolumeDown() = 0;
    virtual void ShowRadioPage() = 0;
    virtual void PlayRadioStation(int station) = 0;
    virtual void PlayRadioPreset(int row) = 0;
    virtual void PlayDirectoryRow(int row, const QString &country) = 0;
    virtual void PlayArtist(const QString &artist) = 0;
    virtual void PlaySong(int song) = 0;
    virtual void SelectArtist(const QString &artist) = 0;
    virtual void SelectSong(const QString &title) = 0;
};

// Whether the numbers of an action lie in range of the current state; out of range the
// command is unknown and nothing happens.
bool RemoteArgumentsInRange(const RemoteCommand &command, const RemoteSnapshot &state);
// Runs the action of an action command (checked for range first); false when nothing ran.
bool RunRemoteAction(const RemoteCommand &command, const RemoteSnapshot &state, RemoteActions &actions);
