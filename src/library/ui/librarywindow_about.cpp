// The grids' menu items that open the frame's own windows.
#include "library/ui/librarywindow.h"

void LibraryWindow::MI_SGALL_AboutClick() {
    if (Ports.ShowAbout)
        Ports.ShowAbout();
}

void LibraryWindow::MI_AboutClick() {
    MI_SGALL_AboutClick();
}

void LibraryWindow::MI_SGALL_ShowLogClick() {
    if (Ports.ShowLog)
        Ports.ShowLog();
}
