/*
 * Defines the global option records and puts them back to their built-in values on request.
 * Settings starts as null and has to be pointed at an object before anyone reads through it; the
 * reset leaves it alone.
 */
#include "core/settings.h"

TSettings *Settings = nullptr;
TVuSettings VuSettings;
TScheduleSettings ScheduleSettings;

// Entry i names row i of the table in BuiltInEQPresets, so a preset moved in one has to move in
// the other.
const std::array<const char *, kEQPresetCount> kEQPresetNames = {
    "Flat", "Classic", "Dance", "Jazz", "Pop", "Rock", "Techno", "Custom1", "Custom2", "Custom3"};
EQPresetTable EQPresets = BuiltInEQPresets();
uint8_t EQPresetIndex = 0;

// SetBuiltInOptionValues repeats these numbers; change both places together.
int32_t EchoLevel = 50, EchoDelay = 6000, FlangerWet = 60, FlangerSpeed = 200, ReverbLevel = 30,
        ReverbDelay = 3000;
bool EchoOn = false, FlangerOn = false, ReverbOn = false;

TSettings::TSettings() = default;

// Reads no other global, so EQPresets can be filled from it during static initialisation.
EQPresetTable BuiltInEQPresets()
{
    return {{
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // Flat
        {0, 0, 0, 0, 0, 0, -3, -3, -3, -4},     // Classic
        {4, 3, 2, 0, 0, -1, -2, -2, 0, 0},      // Dance
        {0, 0, 0, -2, 0, -2, -2, 0, 0, 0},      // Jazz
        {-1, 2, 3, 4, 3, 1, 0, 0, 1, 1},        // Pop
        {3, 2, -2, -3, -1, 1, 3, 4, 4, 4},      // Rock
        {3, 2, 0, -2, -1, 0, 3, 4, 4, 3},       // Techno
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // Custom1
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // Custom2
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},         // Custom3
    }};
}

void SetBuiltInOptionValues(const QString &homeDir)
{
    VuSettings = TVuSettings{};
    EchoLevel = 50;
    EchoDelay = 6000;
    FlangerWet = 60;
    FlangerSpeed = 200;
    ReverbLevel = 30;
    ReverbDelay = 3000;
    EchoOn = FlangerOn = ReverbOn = false;
    EQPresetIndex = 0;
    EQPresets = BuiltInEQPresets();
    ScheduleSettings = TScheduleSettings{};
    // Has to follow the assignment above, which empties CopyFolder.
    ScheduleSettings.CopyFolder = homeDir;
}
