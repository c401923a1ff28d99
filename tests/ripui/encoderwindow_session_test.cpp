// The encoder configuration window as the options dialog opens it in the whole program: it
// belongs to the options dialog, so the window manager keeps it above that dialog, and it is
// the window that takes the user's input.
#include "core/ui/formconfig.h"
#include "rip/ui/formlameconfig.h"
#include "rip/ui/ripwindow.h"
#include "support/usersession.h"

#include <QPushButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace encoderwindow_session_test {

namespace {

struct Seen {
    bool OptionsShown = false, EncoderShown = false;
    QWidget *Modal = nullptr;
    QWindow *TransientParent = nullptr, *OptionsWindow = nullptr;
    int Tab = -1;
};

TEST(EncoderWindowSession, ConfigurationOnTheRipPageOpensAboveTheOptionsDialog) {
    UserSession user;
    ASSERT_TRUE(user.Start());
    TFormConfig *options = user.Window().FormConfig;
    TFormLameConfig *encoders = user.Window().Rip().FormLameConfig.get();
    ASSERT_TRUE(options && encoders);
    Seen seen;
    QTimer::singleShot(0, [&] {
        user.WaitUntil([&] { return options->isVisible(); });
        seen.OptionsShown = options->isVisible();
        options->PageControl1->setCurrentIndex(6); // "Rip CD"
        QTimer::singleShot(0, [&] {
            user.WaitUntil([&] { return encoders->isVisible(); });
            seen.EncoderShown = encoders->isVisible();
            seen.Modal = QApplication::activeModalWidget();
            seen.TransientParent =
                encoders->windowHandle() ? encoders->windowHandle()->transientParent() : nullptr;
            seen.OptionsWindow = options->windowHandle();
            seen.Tab = encoders->PageControl1->currentIndex();
            encoders->reject();
        });
        // "Configuration" beside the encoder choice (other windows have a SpeedButton4 too).
        QTest::mouseClick(options->SpeedButton4, Qt::LeftButton);
        UserSession::Settle();
        options->reject();
    });
    ASSERT_TRUE(user.Click("SB_Config"));
    ASSERT_TRUE(seen.OptionsShown);
    ASSERT_TRUE(seen.EncoderShown);
    EXPECT_EQ(seen.Modal, encoders) << "the encoder window takes the input";
    ASSERT_NE(seen.OptionsWindow, nullptr);
    EXPECT_EQ(seen.TransientParent, seen.OptionsWindow) << "it is a window of the options dialog";
    EXPECT_EQ(seen.Tab, 0) << "the tab of the chosen encoder (LAME)";
    EXPECT_FALSE(encoders->isVisible());
    EXPECT_EQ(encoders->parentWidget(), &user.Window()) << "afterwards it is the main window's again";
}

// One modal level at a time: "Configuration" returns with the encoder window shown, modal to
// the options dialog and run by the dialog's own event loop (a loop inside it relays the
// focus between the two for ever under some window managers); Escape closes it and leaves
// the options dialog open.
TEST(EncoderWindowSession, ConfigurationOpensWithoutALoopInsideTheOptionsDialog) {
    UserSession user;
    ASSERT_TRUE(user.Start());
    TFormConfig *options = user.Window().FormConfig;
    TFormLameConfig *encoders = user.Window().Rip().FormLameConfig.get();
    ASSERT_TRUE(options && encoders);
    struct {
        int OptionsLevel = -1, EncoderLevel = -1;
        bool ShownAfterClick = false, ClosedByEscape = false, OptionsStayed = false;
        Qt::WindowModality Modality = Qt::NonModal;
    } seen;
    QTimer::singleShot(0, [&] {
        user.WaitUntil([&] { return options->isVisible(); });
        seen.OptionsLevel = QThread::currentThread()->loopLevel();
        options->PageControl1->setCurrentIndex(6); // "Rip CD"
        QTimer::singleShot(0, [&] {
            user.WaitUntil([&] { return encoders->isVisible(); });
            seen.EncoderLevel = QThread::currentThread()->loopLevel();
        });
        QTimer::singleShot(3000, encoders, [encoders] { encoders->reject(); }); // a loop would wait here
        QTest::mouseClick(options->SpeedButton4, Qt::LeftButton);
        seen.ShownAfterClick = encoders->isVisible();
        seen.Modality = encoders->windowModality();
        UserSession::Settle();
        QTest::keyClick(encoders, Qt::Key_Escape);
        seen.ClosedByEscape = !encoders->isVisible();
        seen.OptionsStayed = options->isVisible();
        options->reject();
    });
    ASSERT_TRUE(user.Click("SB_Config"));
    EXPECT_TRUE(seen.ShownAfterClick) << "the click returned only when the window had closed";
    EXPECT_EQ(seen.EncoderLevel, seen.OptionsLevel) << "the encoder window ran an event loop of its own";
    EXPECT_EQ(seen.Modality, Qt::WindowModal);
    EXPECT_TRUE(seen.ClosedByEscape);
    EXPECT_TRUE(seen.OptionsStayed);
}

} // namespace

} // namespace encoderwindow_session_test
