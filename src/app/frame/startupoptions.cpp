// The start-up actions: run once after the main window is first activated, they start
// what the command line asked for (full screen, media mode, autoplay, minimized).
#include "app/form1.h"
#include "core/corestate.h"
#include "core/settings.h"
#include "core/startupactions.h"
#include "library/ui/librarywindow.h"
#include "online/ui/onlinewindow.h"

#include <QListWidget>

namespace {
// StationNumbers leaves out grid row 0, so the number from row 1 sits at index 0 and an index
// there is one less than its grid row. Artists and Playlists keep the list widgets' own indexes.
StartupLists ListsOf(TForm1 &form) {
    StartupLists lists;
    const LibraryWindow &library = form.Library();
    for (int i = 0; i < library.LB_Artist1->count(); ++i)
        lists.Artists << library.LB_Artist1->item(i)->text();
    for (int i = 0; i < library.LB_Playlist->count(); ++i)
        lists.Playlists << library.LB_Playlist->item(i)->text();
    for (int row = 1; row < form.Online().StringGridRadioAir->RowCount(); ++row)
        lists.StationNumbers << form.Online().StringGridRadioAir->Cells(0, row);
    lists.PresetRowCount = form.Online().StringGridPresets->RowCount();
    return lists;
}

// Acts as the user would: it opens the page, sets the row, then runs the click and double-click
// handlers in that order. Row 0 or less means nothing was chosen. When both a station and a preset
// are given, the preset's handlers run last.
void RunRadio(TForm1 &form, const StartupActions &actions) {
    form.PageControl1->setCurrentIndex(5);
    if (actions.StationRow > 0) {
        form.Online().StringGridRadioAir->SetRow(actions.StationRow);
        form.Online().StringGridRadioAirClick();
        form.Online().StringGridRadioAirDblClick();
    }
    if (actions.ShowPresetsPage)
        form.Online().PageControl4->setCurrentIndex(1);
    if (actions.PresetRow > 0) {
        form.Online().StringGridPresets->SetRow(actions.PresetRow);
        form.Online().StringGridPresetsClick();
        form.Online().StringGridPresetsDblClick();
    }
}

// Index 0 is a real entry here, unlike in RunRadio, so only a negative index means "none". The
// playlist is handled before the artist when both are set.
void RunMusic(TForm1 &form, const StartupActions &actions) {
    LibraryWindow &library = form.Library();
    if (actions.PlaylistIndex >= 0) {
        form.PageControl1->setCurrentIndex(3);
        library.LB_Playlist->setCurrentRow(actions.PlaylistIndex);
        library.LB_PlaylistClick();
        library.LB_PlaylistDblClick();
    }
    if (actions.ArtistIndex >= 0) {
        library.LB_Artist1->clearSelection();
        library.LB_Artist1->setCurrentRow(actions.ArtistIndex);
        library.LB_Artist1Clicked();
        library.LB_Artist1DblClick();
    }
}
} // namespace

// Shuffle is set before anything plays, so RunMusic already finds it on. A null form does nothing.
void HandleStartupOptions(TForm1 *form) {
    if (!form)
        return;
    const StartupActions actions = DecideStartupActions(form->Core.Options, ListsOf(*form));
    if (actions.ShuffleOn && Settings) {
        Settings->Shuffle = true;
        form->Library().ShowQueueModes(); // the button says what the option switched on
    }
    if (actions.Fullscreen)
        form->SetFullscreen();
    if (actions.Autoplay == StartupAutoplay::Radio)
        RunRadio(*form, actions);
    else if (actions.Autoplay == StartupAutoplay::Music)
        RunMusic(*form, actions);
    if (actions.MediaModeWindow)
        form->ShowCoverPlayerModal();
    // OR-ing the flag in keeps the other state bits, so a window made full screen above is still
    // marked so while minimized.
    if (actions.Minimize)
        form->setWindowState(form->windowState() | Qt::WindowMinimized);
}
