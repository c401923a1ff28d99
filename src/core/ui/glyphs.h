// glyphs.h — the pictures on the player's buttons: the desktop's icon theme first, by the
// freedesktop icon names, and the player's own drawings where the theme has none.
#pragma once
#include <QIcon>
#include <QString>

class QToolButton;

// The icon of a freedesktop name: the theme's, else the player's own picture of that name;
// a null icon when neither has one.
QIcon Glyph(const QString &name);
// The player's own icon (the one its desktop entry names), for the window and the tray.
QIcon ProgramIcon();

// Puts the picture of `name` on the button in place of its caption. The caption becomes the
// tooltip (one set already stays) and stays the button's text, which screen readers read
// and which a button whose picture cannot be found still shows.
void ShowGlyph(QToolButton *button, const QString &name);
