// Main-window methods of the music library whose work is not built yet. Each says so in
// the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::FillVirtualFSTree() { NotBuiltYet("FillVirtualFSTree"); }
void TForm1::SB_ReloadPlaylistClick() { NotBuiltYet("SB_ReloadPlaylistClick"); }
