// createforms.h — the program body's creation of the 27 forms, main window first.
#pragma once

class CoreState;
class TForm1;

// Creates every form in the order the program relies on, hands each core form to the main
// window and returns the main window. The forms live until DestroyForms; core must outlive
// them.
TForm1 *CreateForms(CoreState &core);
void DestroyForms();
