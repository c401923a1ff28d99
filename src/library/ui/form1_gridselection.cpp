// The cell selections of the song grid and the queue grid, made once at start-up.
#include "core/ui/form1.h"
#include "library/ui/gridselectionview.h"

void TForm1::CreateGridSelections() {
    if (GridSelectionAll || GridSelectionPlay)
        return;
    GridSelectionAll = &(new GridSelectionView(SG_All, TGridSelection::kAllHooks))->Selection();
    GridSelectionPlay = &(new GridSelectionView(SG_Play, TGridSelection::kAllHooks))->Selection();
}
