// showmessage.h — the plain message box for notices and errors the user must see, and the
// window every message box of the program is shown over.
#pragma once
#include <QString>
#include <Qt>
#include <functional>

class QWidget;

void ShowMessage(const QString &text);
// A notice the user must read before what follows it (the outdated settings file's, before
// the wizard): shown at once, even while the start-up holds the others.
void ShowMessageNow(const QString &text);

// Tests and scripted runs see the messages instead of a window; pass nullptr to restore.
using MessageHandler = std::function<void(const QString &text)>;
void SetMessageHandler(MessageHandler handler);

// The main window, the parent of a message when no modal window is in front; nullptr when
// it goes.
void SetMessageMainWindow(QWidget *mainWindow);
// The window a message box belongs over: the modal window in front, else the main window.
// `self` (a box asking for its own parent) is never the answer.
QWidget *MessageParent(QWidget *self = nullptr);
// The modality of a window shown over `parent`: one modal level at a time. Over a modal
// window it is modal to that window alone; two application-modal windows relay the focus
// between them for ever under some window managers (matchbox), and nothing is painted.
Qt::WindowModality ModalityOver(const QWidget *parent);
// While the start-up builds the window behind the splash, notices wait (unless a modal
// window such as the wizard is in front to carry them) and are shown, in order, once the
// window is up.
void HoldMessages();
// The start-up is over: later notices show at once; the held ones wait for the release.
void StopHoldingMessages();
void ReleaseHeldMessages();
// Whether notices are being held or wait to be shown.
bool MessagesHeld();

// Holds the notices for as long as it lives and shows them when it goes: a library reload
// behind the splash tells what it found once the library is listed. An outer hold (the
// start-up's) keeps them held.
class MessagesHeldWhile {
public:
    MessagesHeldWhile();
    ~MessagesHeldWhile();
    MessagesHeldWhile(const MessagesHeldWhile &) = delete;
    MessagesHeldWhile &operator=(const MessagesHeldWhile &) = delete;

private:
    bool Outer;
};
