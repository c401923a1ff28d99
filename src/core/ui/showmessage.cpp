#include "core/ui/showmessage.h"

#include "core/debuglog.h"

#include <QApplication>
#include <QMessageBox>

namespace {
MessageHandler messageHandler;
}

void SetMessageHandler(MessageHandler handler) { messageHandler = std::move(handler); }

void ShowMessage(const QString &text)
{
    DebugLog("Message: " + text);
    if (messageHandler) {
        messageHandler(text);
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), "Vyk Music Player", text);
}
