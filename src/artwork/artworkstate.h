// artworkstate.h — cover and media-mode state shared with the rest.
#pragma once
#include <QString>
#include <atomic>

extern int CoverPlayerLayout;
extern bool MediaModeActive;
// True while cover work runs. Callers of the picture extraction outside the cover searches
// set it around their call: clearing it stops that extraction.
extern std::atomic<bool> CoverBusy;
// The song number whose cover may be shown (-1: the file played from outside the library).
extern int welkecover;
// The result of the last search handed to the main thread: a path, or "x".
extern QString CD_Cover_Temp;
// The cover picture now shown, or "x" when none is loaded.
extern QString Loaded_Cover_Temp;
