// The window of one effect of the family (effectwindow.h).
#pragma once
#include "playback/ui/effectwindow.h"
