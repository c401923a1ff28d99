// The song details window reached from the song grid and the queue, and the file details
// it shows.
#include "library/ui/librarywindow.h"

#include "core/settings.h"
#include "library/librarystate.h"
#include "library/queuestate.h"
#include "library/ui/formdetails.h"
#include "playback/playbackstate.h"

// Supplies the details window with song data through callbacks, so the window asks the library for
// each value when it needs it. Song number -1 stands for Lib.FileSong, a file outside the song
// list; other numbers must be playable or an empty result comes back.
TId3Extra LibraryWindow::GetId3Extra(int song) {
    if (song != -1 && !Lib.IsPlayableSong(song))
        return {};
    const QString path = song == -1 ? Lib.FileSong.FileName.Text() : Lib.Songs[size_t(song)].FullPath();
    return ::GetId3Extra(path, Lib.FileSong, BuiltInTagReaders());
}

void LibraryWindow::ShowSongDetails(std::optional<int> song) {
    if (!FormDetails || !song || !Lib.IsPlayableSong(*song))
        return;
    // CopyOneSong's grid command uses this number too, so it follows the song shown.
    SelectedSong = *song;
    FormDetails->SelectedSong = *song;
    // The pointer leads into Lib.Songs and must not be kept across a change of that vector's size.
    FormDetails->SongRecord = [this](int n) { return Lib.IsPlayableSong(n) ? &Lib.Songs[size_t(n)] : nullptr; };
    FormDetails->GetId3Extra = [this](int n) { return GetId3Extra(n); };
    FormDetails->PlayingSeconds = [this](int n) {
        return n == QueueData.songplaying ? Playback.SongSeconds : 0.0;
    };
    // Clamped to the table: -3 gives the first preset.
    FormDetails->PresetBands = [](int preset) {
        return EQPresets[size_t(std::clamp(preset, 0, kEQPresetCount - 1))];
    };
    FormDetails->Vertaal = [this](const QString &text) { return Vertaal(text); };
    FormDetails->SongsChanged = &Lib.SongsChanged;
    FormDetails->FormCloseQuery = [this] { FormDetailsCloseQuery(); };
    // show() does nothing for an open window, so it is refreshed and raised instead.
    if (FormDetails->isVisible()) {
        FormDetails->UpdateInformation();
        FormDetails->raise();
        return;
    }
    FormDetails->show();
}

void LibraryWindow::MI_SGALL_ShowInfoClick() {
    ShowSongDetails(SG_All->RowNumber(SG_All->Row()));
}

void LibraryWindow::MenuItem78Click() {
    ShowSongDetails(SG_Play->RowNumber(SG_Play->Row()));
}
