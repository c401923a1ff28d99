// The song grid's and the queue's ways into the tag editor: they hand it the numbers their
// rows carry; the editor itself is reached through the ports the frame fills.
#include "core/ui/form1.h"
#include "library/gridselection.h"

namespace {
// The numbers of a grid's selected data rows, top to bottom; a row carrying none gives none.
std::vector<std::optional<int>> SelectedRowNumbers(TStringGrid *grid, TGridSelection *selection) {
    std::vector<std::optional<int>> numbers;
    for (int row = 1; row < grid->RowCount(); ++row)
        if (selection && selection->IsSelected(1, row))
            numbers.push_back(grid->RowNumber(row));
    return numbers;
}
} // namespace

void TForm1::MI_SGALL_TaggerClick() {
    if (TaggerEntries.TagSongs)
        TaggerEntries.TagSongs(SelectedRowNumbers(SG_All, GridSelectionAll));
}

void TForm1::MenuItem97Click() {
    if (TaggerEntries.TagQueueSongs)
        TaggerEntries.TagQueueSongs(SelectedRowNumbers(SG_Play, GridSelectionPlay));
}

void TForm1::MI_SGALL_RenameClick() {
    if (TaggerEntries.RenameSong)
        TaggerEntries.RenameSong(SG_All->RowNumber(SG_All->Row()), SelectedSong);
}

void TForm1::MenuItem69Click() {
    if (TaggerEntries.RenameQueueSong)
        TaggerEntries.RenameQueueSong(SG_Play->RowNumber(SG_Play->Row()), SelectedSong);
}
