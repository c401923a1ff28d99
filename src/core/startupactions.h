// startupactions.h — which start-up actions the options ask for, decided over the options
// and the lists the main window shows, so that the choice is made without a window.
#pragma once
#include "core/commandline.h"

#include <QStringList>

// What the start-up lists hold when the actions are decided.
struct StartupLists {
    QStringList Artists;        // items of LB_Artist1 ("All" first)
    QStringList Playlists;      // items of LB_Playlist
    QStringList StationNumbers; // cell 0 of the station grid's data rows 1, 2, ...
    int PresetRowCount = 1;     // RowCount of the presets grid, title row included
};

enum class StartupAutoplay { None, Radio, Music };

struct StartupActions {
    bool ShuffleOn = false; // media mode plays in random order
    bool Fullscreen = false;
    StartupAutoplay Autoplay = StartupAutoplay::None;
    // Radio: the station grid row to play (0: none), and the presets grid row (0: none).
    int StationRow = 0;
    bool ShowPresetsPage = false;
    int PresetRow = 0;
    // Music: the playlist item to open (-1: none) and the artist item to play (-1: the
    // list is empty, so there is nothing to play).
    int PlaylistIndex = -1;
    int ArtistIndex = -1;
    bool MediaModeWindow = false;
    bool Minimize = false;
};

StartupActions DecideStartupActions(const CommandLine &options, const StartupLists &lists);
