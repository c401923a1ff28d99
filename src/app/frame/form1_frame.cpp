// The window frame's tray items and full screen: the way back to a hidden window and the
// way out through the normal close.
#include "app/form1.h"
#include "core/corestate.h"
#include "core/ui/formconfig.h"
#include "core/ui/glyphs.h"
#include "library/ui/librarywindow.h"
#include "playback/ui/playbackwindow.h"

#include <QCursor>
#include <QSystemTrayIcon>

// The transport items are in the tray menu already; the frame adds its own after them.
// The window shows the program's icon, as the tray and the desktop entry do.
void TForm1::BuildFrameTrayItems() {
    setWindowIcon(ProgramIcon());
    Playback().PM_Panel->addSeparator();
    Playback().PM_Panel->addAction(MI_Fullscreen);
    connect(MI_Fullscreen, &QAction::triggered, this, &TForm1::MI_FullscreenClick);
    Playback().PM_Panel->addSeparator();
    MI_About = Playback().PM_Panel->addAction("About");
    connect(MI_About, &QAction::triggered, this, &TForm1::MI_AboutClick);
    MenuItem58 = Playback().PM_Panel->addAction("Exit");
    connect(MenuItem58, &QAction::triggered, this, &TForm1::MenuItem58Click);
    connect(Playback().TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    TrayIcon1Click();
            });
}

void TForm1::MI_FullscreenClick() {
    if (isVisible()) {
        SetFullscreen();
        return;
    }
    // After "HIDE" this is the way back; the item is "Fullscreen" again once the window shows.
    MI_Fullscreen->setText(Vertaal("Fullscreen"));
    show();
    activateWindow();
}

// A click on the icon brings a hidden window back; with the window shown it opens the menu.
void TForm1::TrayIcon1Click() {
    if (!isVisible())
        MI_FullscreenClick();
    else
        Playback().PM_Panel->popup(QCursor::pos());
}

// "Exit" ends the program even when closing normally only minimizes; the close request
// still asks what it must and writes the library and the settings.
void TForm1::MenuItem58Click() {
    // A close that is refused (the download question, HIDE) leaves the user's choice as it was.
    const bool minimizeOnClose = FormConfig->CB_MinimizeOnClose->isChecked();
    FormConfig->CB_MinimizeOnClose->setChecked(false);
    if (!close())
        FormConfig->CB_MinimizeOnClose->setChecked(minimizeOnClose);
}

bool TForm1::IsFullscreen() const {
    return Core.IsFullscreen;
}

// Asks for the state only: a window not shown yet takes it when it shows.
void TForm1::SetFullscreen() {
    setWindowState(Core.IsFullscreen ? windowState() & ~Qt::WindowFullScreen
                                     : windowState() | Qt::WindowFullScreen);
    Core.IsFullscreen = !Core.IsFullscreen;
}
