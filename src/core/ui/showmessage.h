// showmessage.h — the plain message box for notices and errors the user must see.
#pragma once
#include <QString>
#include <functional>

void ShowMessage(const QString &text);

// Tests and scripted runs see the messages instead of a window; pass nullptr to restore.
using MessageHandler = std::function<void(const QString &text)>;
void SetMessageHandler(MessageHandler handler);
