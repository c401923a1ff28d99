// The transport's keys as a user presses them in the main window: each moves the player,
// and no key of the window is bound twice (Qt runs neither of two bindings of one key).
#include "support/sessionrows.h"
#include "playback/playbackstate.h"

#include <QAction>
#include <QMap>
#include <QShortcut>
#include <gtest/gtest.h>

namespace transportkeys_session_test {

namespace {

// One key press and what the user sees after it.
struct KeyStep {
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *title; // the title caption afterwards
    bool paused;
};

TEST(TransportKeys, EachKeyMovesThePlayer) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One", "X", 20));
    ASSERT_TRUE(user.MakeSong("B/two.mp3", "Bob", "Two", "X", 20));
    ASSERT_TRUE(user.MakeSong("C/three.mp3", "Cid", "Three", "X", 20));
    ASSERT_TRUE(user.Start());
    ASSERT_TRUE(ListWholeLibrary(user, 3));
    ASSERT_TRUE(user.DoubleClickCell("SG_All", RowWithText(user, "SG_All", "One"), 3));
    ASSERT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == "One"; }));
    const PlaybackState &state = user.Window().PlayState;

    const KeyStep steps[] = {
        {Qt::Key_PageDown, Qt::NoModifier, "Two", false},   // Next
        {Qt::Key_PageDown, Qt::NoModifier, "Three", false}, // Next
        {Qt::Key_PageUp, Qt::NoModifier, "Two", false},     // Previous
        {Qt::Key_Space, Qt::ShiftModifier, "Two", true},    // Pause
        {Qt::Key_Space, Qt::ShiftModifier, "Two", false},   // Pause again: resume
        {Qt::Key_Space, Qt::ControlModifier, "--", false},  // Stop
        {Qt::Key_Space, Qt::AltModifier, "Two", false},     // Play: the queue's current row
    };
    for (const KeyStep &step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        ASSERT_TRUE(user.Key(step.key, step.modifiers));
        EXPECT_TRUE(user.WaitUntil([&] { return user.VisibleText("LB_Titel") == step.title; }))
            << "title " << user.VisibleText("LB_Titel").toStdString();
        EXPECT_EQ(state.Paused, step.paused);
    }
}

// Every key sequence bound in a shown window, with the names of its bindings.
QMap<QString, QStringList> BindingsOf(QWidget *window) {
    QMap<QString, QStringList> bindings;
    QList<QAction *> actions = window->findChildren<QAction *>();
    for (QWidget *widget : window->findChildren<QWidget *>())
        actions += widget->actions();
    actions += window->actions();
    QSet<QAction *> seen;
    for (QAction *action : actions) {
        if (seen.contains(action))
            continue;
        seen.insert(action);
        for (const QKeySequence &keys : action->shortcuts())
            bindings[keys.toString()] << "action " + (action->objectName().isEmpty() ? action->text() : action->objectName());
    }
    for (QShortcut *shortcut : window->findChildren<QShortcut *>())
        for (const QKeySequence &keys : shortcut->keys())
            bindings[keys.toString()] << "shortcut " + shortcut->objectName();
    return bindings;
}

TEST(TransportKeys, NoKeyOfAShownWindowIsBoundTwice) {
    UserSession user;
    ASSERT_TRUE(user.MakeSong("A/one.mp3", "Ann", "One"));
    ASSERT_TRUE(user.Start());
    int windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        ++windows;
        const QMap<QString, QStringList> bindings = BindingsOf(top);
        for (auto it = bindings.begin(); it != bindings.end(); ++it)
            EXPECT_EQ(it.value().size(), 1) << top->objectName().toStdString() << ": " << it.key().toStdString()
                                            << " bound by " << it.value().join(", ").toStdString();
    }
    EXPECT_GE(windows, 1);
    // The transport's keys are among them, once each.
    const QMap<QString, QStringList> main = BindingsOf(&user.Window());
    for (const char *keys : {"Alt+Space", "Shift+Space", "Ctrl+Space", "PgUp", "PgDown"})
        EXPECT_EQ(main.value(keys).size(), 1) << keys;
}

} // namespace

} // namespace transportkeys_session_test
