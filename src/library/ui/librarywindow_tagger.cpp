// The song grid's and the queue's ways into the tag editor: they hand it the numbers their
// rows carry; the editor itself is reached through the ports the frame fills.
#include "library/ui/librarywindow.h"

namespace {
// The numbers the grid's selected data rows carry, top to bottom; a row carrying none gives none.
std::vector<std::optional<int>> SelectedRowNumbers(const TStringGrid *grid, const TGridSelection *selection) {
    std::vector<std::optional<int>> numbers;
    for (int row : LibraryWindow::SelectedRows(grid, selection))
        numbers.push_back(grid->RowNumber(row));
    return numbers;
}
} // namespace

// The fade byte belongs to playback; it gets the songs of the selected rows.
void LibraryWindow::SetFadeOfSelection(bool fadeOn) {
    const auto &port = fadeOn ? Ports.SetFade : Ports.RemoveFade;
    if (port)
        port(SelectedRowNumbers(SG_All, GridSelectionAll));
}

void LibraryWindow::MI_SGALL_TaggerClick() {
    if (Ports.TagSongs)
        Ports.TagSongs(SelectedRowNumbers(SG_All, GridSelectionAll));
}

void LibraryWindow::MenuItem97Click() {
    if (Ports.TagQueueSongs)
        Ports.TagQueueSongs(SelectedRowNumbers(SG_Play, GridSelectionPlay));
}

void LibraryWindow::MI_SGALL_RenameClick() {
    if (Ports.RenameSong)
        Ports.RenameSong(SG_All->RowNumber(SG_All->Row()), SelectedSong);
}

void LibraryWindow::MenuItem69Click() {
    if (Ports.RenameQueueSong)
        Ports.RenameQueueSong(SG_Play->RowNumber(SG_Play->Row()), SelectedSong);
}
