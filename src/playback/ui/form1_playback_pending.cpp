// Main-window methods of playback whose work is not built yet. Each says so in the debug
// log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::Panel_VUClick() { NotBuiltYet("Panel_VUClick"); }
void TForm1::StartVuThread() { NotBuiltYet("VU thread"); }
