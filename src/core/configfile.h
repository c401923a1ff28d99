// configfile.h — the positional configuration file "VYKMusicPlayer.ini": values only, one
// per line, in a fixed order under section headers. Window-free: the main window copies
// the control values in and out of ConfigWindowState.
#pragma once
#include "core/corestate.h"
#include "core/encoderoptions.h"
#include "core/settings.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

inline constexpr const char *kConfigVersion = "v0.14c";
inline constexpr const char *kConfigFileName = "VYKMusicPlayer.ini";

struct LyricsSourceEntry {
    QString Path;
    bool Checked = true;
    bool operator==(const LyricsSourceEntry &) const = default;
};

// The values of controls in several windows that the file keeps.
struct ConfigWindowState {
    int ThumbSize = 120; // TForm1.TB_ThumbSize
    int Left = 10, Top = 10, Height = 400, Width = 300;
    int Splitter1Left = 0, Splitter3Left = 0, Splitter2Top = 0, Splitter5Top = 0;
    QList<LyricsSourceEntry> LyricsSources; // FormConfig.CLB_Lyrics
    bool EQSwitch = false;                  // FormEQ.CB_EQ, written only (read into EQOn)
    int PreAmp = 100;                       // FormEQ.TrackBar1
    QString Country;                        // the selected item of TForm1.LB_land1
    QStringList Masks;                      // FormFillTagFromFile.ListBox1
};

constexpr int kEQCustomRows = 3;
constexpr int kFirstEQCustomPreset = kEQPresetCount - kEQCustomRows;
using EQCustomRows = std::array<std::array<int, kEQBands>, kEQCustomRows>;

// Everything the file stores: the settings, the option records of other subsystems and
// the window values.
struct ConfigData {
    TSettings Settings;
    TVuSettings Vu;
    TScheduleSettings Schedule;
    TLameOpties Lame;
    TOggOpties Ogg;
    TAacOpties Aac;
    TOpusOpties Opus;
    uint8_t EQPresetIndex = 0;
    EQCustomRows EQCustom{};
    ConfigWindowState Window;
};

// Copies between ConfigData and the program's globals (Settings' object is passed in,
// the option records and the equalizer are the globals of settings.h).
ConfigData ConfigFromGlobals(const TSettings &settings, const CoreState &core);
void ApplyConfigToGlobals(const ConfigData &data, TSettings &settings, CoreState &core);

enum class ConfigReadResult {
    Read,     // a current file: every value found was taken
    Outdated, // another version: only the language was taken and LamePath is "wizard"
};

// Reads the file's bytes into data, which holds the values to keep for whatever the file
// does not give. A value that is not a number takes its fall-back with a debug-log line;
// a file that ends early or lacks a header leaves everything after that point as it was.
// Folder sections and lyric sources are appended to what data holds. `damage`, when
// given, hears each line or section that kept its value for want of a readable one
// ("line 6 (FadeTime)"), for the user's notice.
ConfigReadResult ParseConfig(const QByteArray &bytes, ConfigData &data, QStringList *damage = nullptr);

// The whole file. The password and token lines are always empty. A text holding a line
// break would shift every later line: a single value is written as an empty line and a
// list entry is left out, each with a debug-log line.
QByteArray FormatConfig(const ConfigData &data);

// A language code names a file: two or three ASCII letters, anything else is "EN".
QString CheckedLanguageCode(const QString &code);
