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
    // Messages name files, playlists and stations: plain text, never markup.
    QMessageBox box(QMessageBox::Information, "Vyk Music Player", text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
