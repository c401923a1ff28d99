// Painting follows the window. While the main window is minimized or hidden the meter
// timer rests and the playback controls ask for no repaints; the heartbeat goes on as ever,
// since song ends, the queue, crossfades, recording and the remote's answers must not wait
// for the window. When the window is seen again its controls show the present at once.
#include "playback/ui/playbackwindow.h"

#include "playback/ui/eventhook.h"
#include "playback/ui/vupanel.h"

bool PlaybackWindow::WindowShown() const {
    const QWidget *top = Panel_VU->window();
    return top->isVisible() && !top->isMinimized();
}

void PlaybackWindow::FollowWindowShown() {
    if (!ShownWatch) {
        ShownWatch = new EventHook(Panel_VU->window(), [this](QEvent *event) {
            const QEvent::Type type = event->type();
            if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowStateChange)
                WindowShownChanged();
            return false;
        });
        // The watch ends with this object, not with the window: the window still hides
        // itself after the playback side is gone.
        ShownWatch->setParent(this);
    }
    WindowShownChanged();
}

void PlaybackWindow::WindowShownChanged() {
    const bool shown = WindowShown();
    if (shown != PaintingShown) {
        PaintingShown = shown;
        // Enabling the updates again repaints these controls whole.
        for (QWidget *control : {TransportBar, static_cast<QWidget *>(LB_Titel), static_cast<QWidget *>(Panel_VU)})
            control->setUpdatesEnabled(shown);
        if (shown) {
            ShowPlayerState();
            DrawMeters();
        }
    }
    FollowMeterTimer();
}

// The meter timer only draws: it runs while its pictures can be seen, in the main window
// or in the cover player's lamps.
void PlaybackWindow::FollowMeterTimer() {
    const bool mediaMode = Ports.MediaModeActive && Ports.MediaModeActive();
    const bool wanted = MeterStarted && (PaintingShown || mediaMode);
    if (wanted && !VuTimer->isActive())
        VuTimer->start();
    else if (!wanted && VuTimer->isActive())
        VuTimer->stop();
}
