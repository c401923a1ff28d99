// userwidgets.h — more of what a user does in a UserSession: clicks on a widget in hand
// (where several windows use the same object name), a right click that opens a context menu
// and the choice of one of its items, and typing into the field a caption stands beside.
#pragma once
#include "support/usersession.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>

namespace UserWidgets {

// A left click in the middle of a shown widget.
inline bool Click(QWidget *widget) {
    if (!widget || !widget->isVisible())
        return false;
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    return true;
}

// A right click on a shown widget: the press and release, then the context-menu request
// the window system sends with them.
inline bool RightClick(QWidget *widget) {
    if (!widget || !widget->isVisible())
        return false;
    const QPoint at = widget->rect().center();
    QTest::mouseClick(widget, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    return true;
}

// A click on the item with that caption of the popup menu that shows.
inline bool ChooseMenuItem(const QString &caption) {
    UserSession::WaitUntil([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; },
                           2000);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    for (QAction *item : menu->actions())
        if (item->text() == caption && item->isVisible()) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            return true;
        }
    menu->close();
    return false;
}

// The shown field a caption labels (its buddy) inside `window`, as a form lays them out.
inline QWidget *FieldBeside(QWidget *window, const QString &caption) {
    if (!window)
        return nullptr;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->text() == caption && label->buddy() && label->isVisible())
            return label->buddy();
    return nullptr;
}

// Types into the field beside a caption of `window`, replacing what it held.
inline bool TypeBeside(QWidget *window, const QString &caption, const QString &text) {
    QWidget *field = FieldBeside(window, caption);
    if (!field)
        return false;
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    return true;
}

} // namespace UserWidgets
