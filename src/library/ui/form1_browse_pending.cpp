// Main-window methods of browsing the library whose work is not built yet. Each says so
// in the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::SG_AllDblClick() {
    NotBuiltYet("SG_AllDblClick");
}
void TForm1::LB_PlaylistClick() {
    NotBuiltYet("LB_PlaylistClick");
}
void TForm1::LB_PlaylistDblClick() {
    NotBuiltYet("LB_PlaylistDblClick");
}
