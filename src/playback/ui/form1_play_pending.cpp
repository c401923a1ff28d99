// Main-window playing of a queue row whose work is not built yet. Each says so in the
// debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::SG_PlayDblClick() {
    NotBuiltYet("SG_PlayDblClick");
}
void TForm1::Play() {
    NotBuiltYet("Play");
}
