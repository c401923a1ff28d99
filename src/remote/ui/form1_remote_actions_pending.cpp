// Main-window methods that remote commands call but whose work is not built yet. Each says
// so in the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

