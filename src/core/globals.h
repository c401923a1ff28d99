// globals.h — start-up state shared across the program.
#pragma once

// True from the creation of the main window until the start-up sequence ends, the help
// text ends it, or the window is first activated.
extern bool StartingUp;
extern bool IsFullscreen;
