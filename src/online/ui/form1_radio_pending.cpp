// Main-window methods of the radio grids whose work is not built yet. Each says so in the
// debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::StringGridRadioAirClick() {
    NotBuiltYet("StringGridRadioAirClick");
}
void TForm1::StringGridRadioAirDblClick() {
    NotBuiltYet("StringGridRadioAirDblClick");
}
void TForm1::StringGridPresetsClick() {
    NotBuiltYet("StringGridPresetsClick");
}
void TForm1::StringGridPresetsDblClick() {
    NotBuiltYet("StringGridPresetsDblClick");
}
