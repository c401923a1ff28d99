// artworkstate.h — cover and media-mode state shared with the rest.
#pragma once
#include <QString>

extern int CoverPlayerLayout;
extern bool MediaModeActive;
extern bool CoverBusy; // clearing it stops a running picture extraction
// The cover picture now shown, or "x" when none is loaded.
extern QString Loaded_Cover_Temp;
