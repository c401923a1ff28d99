#include "core/startupactions.h"

StartupActions DecideStartupActions(const CommandLine &options, const StartupLists &lists) {
    StartupActions actions;
    const bool mediaMode = options.HasOption("mediamode");
    actions.ShuffleOn = mediaMode;
    actions.Fullscreen = options.HasOption("fullscreen");

    // Present under its short letter as well: the letter would be of no use otherwise.
    const bool autoplay = options.HasOption('y', "autoplay");
    if (autoplay && options.OptionValue('y', "autoplay") == "radio") {
        actions.Autoplay = StartupAutoplay::Radio;
        const QString number = options.OptionValue('n', "nr");
        if (!number.isEmpty()) {
            const int index = lists.StationNumbers.indexOf(number);
            actions.StationRow = index >= 0 ? index + 1 : 0;
        }
        const QString preset = options.OptionValue('r', "preset");
        if (!preset.isEmpty()) {
            actions.ShowPresetsPage = true;
            bool isNumber = false;
            int row = preset.toInt(&isNumber);
            if (!isNumber)
                row = 1;
            // Row 0 is the title row and rows past the grid do not exist: such a preset
            // plays nothing, like an unknown station number.
            actions.PresetRow = row >= 1 && row < lists.PresetRowCount ? row : 0;
        }
        // The minimized option does not apply to radio autoplay.
        actions.MediaModeWindow = mediaMode;
        return actions;
    }

    if (autoplay) {
        actions.Autoplay = StartupAutoplay::Music;
        const QString playlist = options.OptionValue('p', "playlist");
        if (!playlist.isEmpty())
            actions.PlaylistIndex = lists.Playlists.indexOf(playlist);
        if (!lists.Artists.isEmpty()) {
            const QString artist = options.OptionValue('a', "artist");
            const int index = artist.isEmpty() ? -1 : lists.Artists.indexOf(artist);
            actions.ArtistIndex = index >= 0 ? index : 0;
        }
    }
    actions.MediaModeWindow = mediaMode;
    actions.Minimize = options.HasOption("minimized");
    return actions;
}
