// createforms.h — the program body's creation of the 27 forms, main window first.
#pragma once

class TForm1;

// Creates every form in the order the program relies on and returns the main window.
// The forms live until DestroyForms.
TForm1 *CreateForms();
void DestroyForms();
