// Main-window methods of radio, podcasts and web services whose work is not built yet.
// Each says so in the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::SpeedButton33Click() { NotBuiltYet("internet-archive lists"); }
void TForm1::OnSubItemLyricsHasClick() { NotBuiltYet("lyrics from one site"); }
