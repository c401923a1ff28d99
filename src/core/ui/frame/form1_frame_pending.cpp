// Main-window methods of the window frame whose work is not built yet. Each says so in
// the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"
