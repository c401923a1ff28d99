// Main-window methods that remote commands call but whose work is not built yet. Each says
// so in the debug log; none pretends to have done its work.
#include "core/debuglog.h"
#include "core/ui/form1.h"

void TForm1::SB_PlayClick() {
    NotBuiltYet("SB_PlayClick");
}
void TForm1::SB_PauzeClick() {
    NotBuiltYet("SB_PauzeClick");
}
void TForm1::SB_NextClick() {
    NotBuiltYet("SB_NextClick");
}
void TForm1::SB_PreviousClick() {
    NotBuiltYet("SB_PreviousClick");
}
void TForm1::SB_ReverseClick() {
    NotBuiltYet("SB_ReverseClick");
}
void TForm1::SpeedButton10Click() {
    NotBuiltYet("SpeedButton10Click");
}
void TForm1::SpeedButton11Click() {
    NotBuiltYet("SpeedButton11Click");
}
void TForm1::Play(int) {
    NotBuiltYet("Play");
}
void TForm1::PlayRadio(int) {
    NotBuiltYet("PlayRadio");
}
void TForm1::SG_AllClick() {
    NotBuiltYet("SG_AllClick");
}
void TForm1::SG_AllDblClick() {
    NotBuiltYet("SG_AllDblClick");
}
void TForm1::LB_Artist1Click() {
    NotBuiltYet("LB_Artist1Click");
}
