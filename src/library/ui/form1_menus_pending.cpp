// Items of the song-grid, queue and album menus whose work belongs to parts of the
// program not built yet (tag editor, copying, song details, folder tree, fades, ...).
// Each says so in the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

// Each handler down to the end follows this pattern: a single call that passes the handler's own
// name, with no grid, queue or library state read or changed. The compiler does not tie the
// literal to the function, so a renamed handler needs its string renamed as well, or the report
// names something that no longer exists.
void TForm1::MI_SGALL_CopyToFolderClick() {
    NotBuiltYet("MI_SGALL_CopyToFolderClick");
}
void TForm1::MI_SGALL_DeleteClick() {
    NotBuiltYet("MI_SGALL_DeleteClick");
}
void TForm1::MenuItem170Click() {
    NotBuiltYet("MenuItem170Click");
}
void TForm1::MI_SGALL_SameArtistClick() {
    NotBuiltYet("MI_SGALL_SameArtistClick");
}
void TForm1::MI_SGALL_SameAlbumClick() {
    NotBuiltYet("MI_SGALL_SameAlbumClick");
}
void TForm1::MI_SGALL_SameGenreClick() {
    NotBuiltYet("MI_SGALL_SameGenreClick");
}
void TForm1::MI_SGALL_SameYearClick() {
    NotBuiltYet("MI_SGALL_SameYearClick");
}
void TForm1::MI_SGALL_ShowInfoClick() {
    NotBuiltYet("MI_SGALL_ShowInfoClick");
}
void TForm1::MI_SGALL_ShowInVirtualFSClick() {
    NotBuiltYet("MI_SGALL_ShowInVirtualFSClick");
}
void TForm1::MI_SGALL_OpenFolderClick() {
    NotBuiltYet("MI_SGALL_OpenFolderClick");
}
void TForm1::MI_SGALL_AboutClick() {
    NotBuiltYet("MI_SGALL_AboutClick");
}
void TForm1::MI_SGALL_ShowLogClick() {
    NotBuiltYet("MI_SGALL_ShowLogClick");
}
// The numbered names say nothing about the menu entry, so for these handlers the literal is the
// only link from a report back to the function.
void TForm1::MenuItem79Click() {
    NotBuiltYet("MenuItem79Click");
}
void TForm1::MenuItem70Click() {
    NotBuiltYet("MenuItem70Click");
}
void TForm1::MenuItem60Click() {
    NotBuiltYet("MenuItem60Click");
}
void TForm1::MenuItem74Click() {
    NotBuiltYet("MenuItem74Click");
}
void TForm1::MenuItem75Click() {
    NotBuiltYet("MenuItem75Click");
}
void TForm1::MenuItem76Click() {
    NotBuiltYet("MenuItem76Click");
}
void TForm1::MenuItem78Click() {
    NotBuiltYet("MenuItem78Click");
}
void TForm1::MI_Play_ShowInVFSClick() {
    NotBuiltYet("MI_Play_ShowInVFSClick");
}
void TForm1::MenuItem73Click() {
    NotBuiltYet("MenuItem73Click");
}
void TForm1::MI_AboutClick() {
    NotBuiltYet("MI_AboutClick");
}
void TForm1::MI_GoToAlbumClick() {
    NotBuiltYet("MI_GoToAlbumClick");
}
void TForm1::MI_PlayAlbumClick() {
    NotBuiltYet("MI_PlayAlbumClick");
}
void TForm1::MI_OpenAlbumInTagger1Click() {
    NotBuiltYet("MI_OpenAlbumInTagger1Click");
}
void TForm1::MI_CopyToFolder1Click() {
    NotBuiltYet("MI_CopyToFolder1Click");
}
// The parameter has no name because the body does not use it, which also avoids an
// unused-parameter warning. The text handed over is dropped, so the report is the same whichever
// entry was clicked.
void TForm1::OnCopyToHasClick(const QString &) {
    NotBuiltYet("OnCopyToHasClick");
}
