// Library methods and items of the song-grid, queue and album menus whose work belongs to
// parts of the program not built yet (copying, song details, folder tree, ...). Each says
// so in the debug log; none pretends to have done its work.
#include "library/ui/librarywindow.h"

#include "core/debuglog.h"

void LibraryWindow::MI_SGALL_ShowInfoClick() {
    NotBuiltYet("MI_SGALL_ShowInfoClick");
}
void LibraryWindow::MenuItem78Click() {
    NotBuiltYet("MenuItem78Click");
}
