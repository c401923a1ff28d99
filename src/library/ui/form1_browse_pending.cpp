// Main-window methods of browsing the library whose work is not built yet. Each says so
// in the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::LB_Artist1Clicked() {
    NotBuiltYet("LB_Artist1Clicked");
}
void TForm1::LB_Artist1DblClick() {
    NotBuiltYet("LB_Artist1DblClick");
}
