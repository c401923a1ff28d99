#include "artwork/artworkstate.h"

int CoverPlayerLayout = 1;
bool MediaModeActive = false;
bool CoverBusy = false;
QString Loaded_Cover_Temp = "x";
