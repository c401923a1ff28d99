// Library methods and items of the song-grid, queue and album menus whose work belongs to
// parts of the program not built yet (copying, song details, folder tree, ...). Each says
// so in the debug log; none pretends to have done its work.
#include "library/ui/librarywindow.h"

#include "core/debuglog.h"

void LibraryWindow::SB_ReloadPlaylistClick() {
    NotBuiltYet("SB_ReloadPlaylistClick");
}

void LibraryWindow::MI_SGALL_CopyToFolderClick() {
    NotBuiltYet("MI_SGALL_CopyToFolderClick");
}
void LibraryWindow::MenuItem170Click() {
    NotBuiltYet("MenuItem170Click");
}
void LibraryWindow::MI_SGALL_SameArtistClick() {
    NotBuiltYet("MI_SGALL_SameArtistClick");
}
void LibraryWindow::MI_SGALL_SameAlbumClick() {
    NotBuiltYet("MI_SGALL_SameAlbumClick");
}
void LibraryWindow::MI_SGALL_SameGenreClick() {
    NotBuiltYet("MI_SGALL_SameGenreClick");
}
void LibraryWindow::MI_SGALL_SameYearClick() {
    NotBuiltYet("MI_SGALL_SameYearClick");
}
void LibraryWindow::MI_SGALL_OpenFolderClick() {
    NotBuiltYet("MI_SGALL_OpenFolderClick");
}
void LibraryWindow::MI_SGALL_AboutClick() {
    NotBuiltYet("MI_SGALL_AboutClick");
}
void LibraryWindow::MI_SGALL_ShowLogClick() {
    NotBuiltYet("MI_SGALL_ShowLogClick");
}
void LibraryWindow::MenuItem79Click() {
    NotBuiltYet("MenuItem79Click");
}
void LibraryWindow::MenuItem60Click() {
    NotBuiltYet("MenuItem60Click");
}
void LibraryWindow::MenuItem74Click() {
    NotBuiltYet("MenuItem74Click");
}
void LibraryWindow::MenuItem75Click() {
    NotBuiltYet("MenuItem75Click");
}
void LibraryWindow::MenuItem76Click() {
    NotBuiltYet("MenuItem76Click");
}
void LibraryWindow::MenuItem73Click() {
    NotBuiltYet("MenuItem73Click");
}
void LibraryWindow::MI_AboutClick() {
    NotBuiltYet("MI_AboutClick");
}
void LibraryWindow::MI_GoToAlbumClick() {
    NotBuiltYet("MI_GoToAlbumClick");
}
void LibraryWindow::MI_PlayAlbumClick() {
    NotBuiltYet("MI_PlayAlbumClick");
}
void LibraryWindow::MI_OpenAlbumInTagger1Click() {
    NotBuiltYet("MI_OpenAlbumInTagger1Click");
}
void LibraryWindow::MI_CopyToFolder1Click() {
    NotBuiltYet("MI_CopyToFolder1Click");
}
void LibraryWindow::OnCopyToHasClick(const QString &) {
    NotBuiltYet("OnCopyToHasClick");
}
