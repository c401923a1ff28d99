/*
 * Defines the shared cover state and its starting values; "x" stands for no picture.
 */
#include "artwork/artworkstate.h"

int CoverPlayerLayout = 1;
bool MediaModeActive = false;
std::atomic<bool> CoverBusy{false};
int welkecover = 0;
QString CD_Cover_Temp = "x";
QString Loaded_Cover_Temp = "x";
