// The main window's Tab order. The controls are made by the subsystems in the order their
// objects are built, which is not where they sit: the order is laid down here by region,
// as the window shows them from the top to the bottom.
#include "app/form1.h"
#include "library/ui/librarywindow.h"
#include "playback/ui/playbackwindow.h"

#include <QAbstractItemView>
#include <QStatusBar>

#include <algorithm>

namespace {
bool TakesTab(const QWidget *widget) {
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

bool Inside(const QWidget *widget, const QWidget *region) {
    return region && (widget == region || region->isAncestorOf(widget));
}
} // namespace

void TForm1::OrderTabChain() {
    LibraryWindow &library = Library();
    // Tab goes from control to control; inside a grid or a list the arrow keys move, so
    // Tab never stays caught in the song grid.
    for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
        view->setTabKeyNavigation(false);
    // The row above the panes (shuffle, repeat, search, the options and full screen), the
    // browsing column with the cover under it, the middle pages with the song grid, the
    // information pane, the library chooser, and the transport in the status bar.
    const QList<const QWidget *> regions = {
        library.SB_Shuffle, library.SB_Repeat,       library.SpeedButton7, SB_Config,
        SpeedButton1,       PageControl1->parentWidget(), Splitter5,       PageControl3->parentWidget(),
        library.CB_Library, statusBar()};
    std::vector<QList<QWidget *>> ordered(static_cast<std::size_t>(regions.size()) + 1);
    // The chain as built: within a region the controls keep the order they were made in.
    QList<QWidget *> chain;
    for (QWidget *widget = nextInFocusChain(); widget && widget != this; widget = widget->nextInFocusChain())
        if (widget->window() == this && TakesTab(widget))
            chain << widget;
    for (QWidget *widget : chain) {
        const auto region = std::find_if(regions.begin(), regions.end(),
                                         [widget](const QWidget *r) { return Inside(widget, r); });
        ordered[static_cast<std::size_t>(region - regions.begin())] << widget;
    }
    QWidget *previous = nullptr;
    for (const QList<QWidget *> &widgets : ordered)
        for (QWidget *widget : widgets) {
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
}
