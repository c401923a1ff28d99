// fakeplayer.h — a player state and an action recorder for the remote-control tests.
#pragma once
#include "remote/remoteprotocol.h"

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

// Gives a test a player made of plain fields and a log of the calls made on it. A test fills
// FakeState and passes it where a RemoteSnapshot is read, passes RecordingActions where a
// RemoteActions is driven, then compares Calls with the texts it expects. The two share nothing: a
// recorded call leaves the state as it was, and only the full-screen flag reacts to a call.
struct FakeState : RemoteSnapshot {
    struct Song {
        QString Artist, Title;
    };
    std::vector<Song> Songs;
    std::vector<QueueRow> Queue;
    QStringList Artists;
    std::map<int, QString> Stations;
    std::vector<PresetRow> Presets;
    bool ShuffleOn = false;
    // Row and StreamValue start at 1, so a state left as built answers a status query with
    // 0,0,1,1.
    int Repeat = 0, Row = 1, Playing = 0, StreamValue = 1;

    int SongCount() const override { return static_cast<int>(Songs.size()); }
    // The cast turns a negative n into a huge index, so at() throws for it just as for n equal to
    // SongCount(); the range has to be checked before the call.
    QString SongArtist(int n) const override { return Songs.at(static_cast<std::size_t>(n)).Artist; }
    QString SongTitle(int n) const override { return Songs.at(static_cast<std::size_t>(n)).Title; }
    std::vector<QueueRow> QueueRows() const override { return Queue; }
    QStringList ArtistItems() const override { return Artists; }
    // A number without a station gives a null string, and find() adds no entry for it.
    QString StationName(int n) const override {
        auto it = Stations.find(n);
        return it == Stations.end() ? QString() : it->second;
    }
    std::vector<PresetRow> PresetRows() const override { return Presets; }
    bool Shuffle() const override { return ShuffleOn; }
    int RepeatMode() const override { return Repeat; }
    int SongRowPlaying() const override { return Row; }
    int SongPlaying() const override { return Playing; }
    int Stream() const override { return StreamValue; }
};

// Writes each call as a short text, e.g. "Play song 3".
struct RecordingActions : RemoteActions {
    QStringList Calls;
    bool Full = false;
    bool IsFullscreen() const override { return Full; }
    // Flips Full as well as recording, so a later IsFullscreen() sees the result of the toggle.
    void ToggleFullscreen() override { Full = !Full; Calls << "Toggle fullscreen"; }
    void Play() override { Calls << "Play"; }
    void PlaySelected() override { Calls << "Play selected"; }
    void Stop() override { Calls << "Stop"; }
    void Next() override { Calls << "Next"; }
    void Previous() override { Calls << "Previous"; }
    void Reverse() override { Calls << "Reverse"; }
    void Pauze() override { Calls << "Pauze"; }
    void VolumeUp() override { Calls << "Volume up"; }
    void VolumeDown() override { Calls << "Volume down"; }
    void ShowRadioPage() override { Calls << "Radio page"; }
    void PlayRadioStation(int n) override { Calls << QString("Radio station %1").arg(n); }
    void PlayRadioPreset(int n) override { Calls << QString("Radio preset %1").arg(n); }
    // The brackets make the borders of the passed text visible, a stray blank included.
    void PlayDirectoryRow(int n, const QString &c) override { Calls << QString("Directory %1 [%2]").arg(n).arg(c); }
    void PlayArtist(const QString &a) override { Calls << "Play artist [" + a + "]"; }
    void PlaySong(int n) override { Calls << QString("Play song %1").arg(n); }
    void SelectArtist(const QString &a) override { Calls << "Select artist [" + a + "]"; }
    void SelectSong(const QString &t) override { Calls << "Select song [" + t + "]"; }
};
