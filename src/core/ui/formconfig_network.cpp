// The options dialog's network-control switch. Only the user's click acts: loading the
// configuration sets the box too, and the start-up starts the listener itself.
#include "core/debuglog.h"
#include "core/settings.h"
#include "core/ui/formconfig.h"

#include <QHostAddress>
#include <QHostInfo>

void TFormConfig::CB_NetworkControlChange() {
    if (!StartRemoteListener || !StopRemoteListener || !RemoteListenerRunning)
        return;
    // The user's choice is the setting: it is saved with the configuration and decides
    // whether the next start listens.
    if (Settings)
        Settings->NetworkControl = CB_NetworkControl->isChecked();
    if (CB_NetworkControl->isChecked()) {
        StartRemoteListener();
        const QList<QHostAddress> addresses = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
        for (const QHostAddress &address : addresses)
            Memo_IP->appendPlainText(address.toString());
        DebugLogAlways("Started listening ...");
    } else if (RemoteListenerRunning()) {
        StopRemoteListener();
        DebugLogAlways("Stopped listening ...");
    }
}
