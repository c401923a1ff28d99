// Main-window methods of the remote control whose work is not built yet. Each says so in
// the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::StartListener() { NotBuiltYet("remote-control listener"); }
void TForm1::StopListener() { NotBuiltYet("remote-control listener"); }
bool TForm1::ListenerRunning() const { return false; }
