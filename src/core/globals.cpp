/*
 * Defines the two program-wide flags, both false until other code sets them.
 */
#include "core/globals.h"

bool StartingUp = false;
bool IsFullscreen = false;
