// The options dialog's remote-control switch. Only the user's click acts: loading the
// configuration sets the box too, and the start-up starts the listener itself.
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/form1.h"
#include "core/ui/formconfig.h"
#include "remote/ui/remotewindow.h"

#include <QHostAddress>
#include <QHostInfo>

void TFormConfig::CB_NetworkControlChange() {
    if (!Form1)
        return;
    // The user's choice is the setting: it is saved with the configuration and decides
    // whether the next start listens.
    if (Settings)
        Settings->NetworkControl = CB_NetworkControl->isChecked();
    if (CB_NetworkControl->isChecked()) {
        Form1->Remote().StartListener();
        const QList<QHostAddress> addresses = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
        for (const QHostAddress &address : addresses)
            Memo_IP->appendPlainText(address.toString());
        DebugLogAlways("Started listening ...");
    } else if (Form1->Remote().ListenerRunning()) {
        Form1->Remote().StopListener();
        DebugLogAlways("Stopped listening ...");
    }
}
