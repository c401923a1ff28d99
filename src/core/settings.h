// settings.h — the user's settings (one TSettings object for the whole run) and the
// option records of other subsystems that the configuration file stores beside it.
#pragma once
#include "core/encoderoptions.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <cstdint>

// A folder list and its on/off flags are one thing: entry i of Dirs belongs to Enabled[i].
// Keeping them in one object makes it impossible to change one without the other.
class FolderList {
public:
    int Count() const { return Dirs.size(); }
    const QString &Dir(int i) const { return Dirs.at(i); }
    bool IsEnabled(int i) const { return Enabled.at(i); }
    void SetEnabled(int i, bool on) { Enabled[i] = on; }
    void Add(const QString &dir, bool enabled) { Dirs.append(dir); Enabled.append(enabled); }
    void Delete(int i) { Dirs.removeAt(i); Enabled.removeAt(i); }
    void Clear() { Dirs.clear(); Enabled.clear(); }
    const QStringList &List() const { return Dirs; }
    const QVector<bool> &Flags() const { return Enabled; }

private:
    QStringList Dirs;
    QVector<bool> Enabled;
};

class TSettings {
public:
    TSettings();

    int8_t FadeTime = 0;
    QString Language = "EN";
    bool Crossfade = false;
    bool FadeOnManual = false;
    bool RunFromUSB = false;
    bool SambaWorkaround = false;
    bool ScanDetailsInBackground = false; // set by the wizard only; not stored
    bool ScanAllOnFirstUse = false;       // set by the wizard only; not stored
    bool Shuffle = false;
    uint8_t RepeatMode = 0; // 0 none, 1 the song, 2 the queue
    QString LamePath; // also the marker "wizard" left by the reader of an outdated file
    QString FlacPath, OggPath, AacPath, OpusPath, MPlayerPath;
    FolderList IncludeLocaleDirs, ExcludeLocaleDirs, IncludeExternalDirs, ExcludeExternalDirs;
    bool SaveLyricsInTag = false;
    bool CacheCovers = true;
    bool CacheSongtext = true;
    uint8_t ArtistTabPosition = 3;   // 0 bottom, 1 left, 2 right, 3 top
    uint8_t PlaylistTabPosition = 3; // same values
    bool ShowNotification = true;
    bool NotifyOnlyMinimized = true;
    bool ShowTrayIcon = true;
    uint8_t Encoder = 0; // 0 Lame, 1 FLAC, 2 Ogg Vorbis, 3 AAC, 4 Opus
    QString RipTarget;
    QString RipFormatSingle = "%1/%a/%l/%a - (%l) - %n) %t";
    QString RipFormatCompilation = "Compilations/%l/%n) %a - %t";
    bool RipUpcase = false;
    bool RipCheckThe = false;
    QString CoverCacheDir, SongtextDir, RadioDir; // RadioDir ends in "/"
    bool UseSystemSettings = true;
    bool EQOn = false; // as read from the file; applied once at start-up
    QString LastFMUser;
    QString LastFMPassword; // held in memory only: never logged, never written
    QString LastFMToken;    // not kept across runs
    QString LastFMSession;
    bool SaveDbOnExternal = true;
    int32_t FontSizeGrids = 10;
    int32_t FontSizeMemo = 10;
    uint8_t TimerResponse = 0; // heartbeat interval in ms, set to 80 at start-up
    QString OpticalDevice = "/dev/sr0";
    QString FillTagsMask, RenameFilesMask;
    int32_t EndTrimSeconds = 0; // run-time only: end trim of the playing song
    int32_t DeviceBuffer = 500; // output buffer length in ms
    bool PlayMono = false;
    uint8_t LibraryIndex = 0;
    bool MinimizeOnClose = false;
    bool NetworkControl = false;
    QString RemotePort;
    bool DeleteDotUnderscoreFiles = false;
    bool InAHurry = false; // run-time only
    bool CacheExternal = false;
    int32_t Device = 0;
    bool ShowCover = false;
    bool CoverAboveLyrics = false;
    bool ShowAllColumns = true;
    bool FixCoverHalf = true;
    bool NoQueueAdvance = false;

    // Forgets the password once it has been used, so it does not linger in memory.
    void ClearLastFMPassword() { LastFMPassword.fill(QChar(0)); LastFMPassword.clear(); }
};

extern TSettings *Settings;

// The VU meter's options: Mode 1 LED bars, 2 needle, 3 spectrum, 4 off.
struct TVuSettings {
    uint8_t Mode = 1;
    uint8_t NeedleImage = 2;
    uint8_t SpectrumPosition = 2; // 1 top, 2 centre, 3 bottom
    bool ShowPeaks = false;
};
extern TVuSettings VuSettings;

// What happens to a finished scheduled radio recording.
struct TScheduleSettings {
    bool CopyToFolder = false, RenameFile = false, Overwrite = false, DeleteAfterCopy = false;
    QString CopyFolder;
    QString RenamePattern = "%Y-%M-%D - %R";
};
extern TScheduleSettings ScheduleSettings;

constexpr int kEQBands = 10;
constexpr int kEQPresetCount = 10;
using EQPresetTable = std::array<std::array<int, kEQBands>, kEQPresetCount>;
// The preset names in the order of the equalizer's preset chooser.
extern const std::array<const char *, kEQPresetCount> kEQPresetNames;
extern EQPresetTable EQPresets;
extern uint8_t EQPresetIndex;

extern int32_t EchoLevel, EchoDelay, FlangerWet, FlangerSpeed, ReverbLevel, ReverbDelay;
extern bool EchoOn, FlangerOn, ReverbOn;

// The built-in values of the option records above, as the program starts with them.
// homeDir becomes the schedule's copy folder.
void SetBuiltInOptionValues(const QString &homeDir);
EQPresetTable BuiltInEQPresets();
