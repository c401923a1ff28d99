/*
 * Shows notices in a modal box and decides whether each appears at once or waits. ShowMessage logs
 * the text, then queues it or passes it to Show, which gives it to the installed handler or opens
 * a box over the window MessageParent picks. The hold flag and the queue are shared by the free
 * functions and the MessagesHeldWhile guard.
 */
#include "core/ui/showmessage.h"

#include "core/debuglog.h"
#include "core/ui/formsplash.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

namespace {
MessageHandler messageHandler;
QPointer<QWidget> mainWindow;
bool holding = false;
QStringList held;

void Show(const QString &text)
{
    const SplashAside aside;
    if (messageHandler) {
        messageHandler(text);
        return;
    }
    // Messages name files, playlists and stations: plain text, never markup.
    QMessageBox box(QMessageBox::Information, "Vyk Music Player", text, QMessageBox::Ok, MessageParent());
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(ModalityOver(box.parentWidget()));
    box.exec();
}
} // namespace

void SetMessageHandler(MessageHandler handler) { messageHandler = std::move(handler); }

void SetMessageMainWindow(QWidget *window)
{
    mainWindow = window;
    if (!window) {
        holding = false;
        // Messages still waiting are dropped with the window, not shown.
        held.clear();
    }
}

QWidget *MessageParent(QWidget *self)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != self)
        return modal;
    if (mainWindow && mainWindow != self)
        return mainWindow;
    return nullptr;
}

Qt::WindowModality ModalityOver(const QWidget *parent)
{
    const QWidget *window = parent ? parent->window() : nullptr;
    return window && window->windowModality() != Qt::NonModal ? Qt::WindowModal : Qt::ApplicationModal;
}

void HoldMessages() { holding = true; }

void StopHoldingMessages() { holding = false; }

bool MessagesHeld() { return holding || !held.isEmpty(); }

void ReleaseHeldMessages()
{
    holding = false;
    // The queue is emptied before the first box opens, because its event loop may add new
    // messages.
    const QStringList waiting = std::exchange(held, {});
    for (const QString &text : waiting)
        Show(text);
}

void ShowMessage(const QString &text)
{
    DebugLog("Message: " + text);
    if (holding && !QApplication::activeModalWidget()) {
        held << text;
        return;
    }
    Show(text);
}

void ShowMessageNow(const QString &text)
{
    DebugLog("Message: " + text);
    Show(text);
}

MessagesHeldWhile::MessagesHeldWhile() : Outer(holding) { holding = true; }

MessagesHeldWhile::~MessagesHeldWhile()
{
    // A nested guard saw the flag already set and leaves the release to the outer hold.
    if (!Outer)
        ReleaseHeldMessages();
}
