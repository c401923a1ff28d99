// A notice raised while the library is read again, as the user meets it in the real window
// with the real message box: after a switch with the library chooser and after "Add folder"
// and Save in the options. The box is the active window with the splash gone, so the Enter
// a user presses without seeing anything closes it; while the splash was up it named the
// library being loaded.
#include "core/ui/formconfig.h"
#include "core/ui/formsplash.h"
#include "core/ui/showmessage.h"
#include "library/ui/librarywindow.h"
#include "support/userwidgets.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace reloadnotice_session_test {

namespace {

// What the user met when a message box opened, and what the Enter key did to it.
struct BoxMet {
    QString Text;
    bool SplashUp = true, BoxActive = false, FocusInBox = false, ClosedByEnter = false;
};

// Meets every message box the program opens: notes what is in front, then presses Enter
// where the keys go. Also notes the splash's second line each time the splash comes up.
class UserAtTheScreen : public QObject {
public:
    explicit UserAtTheScreen(TFormSplash *splash) : Splash(splash) {
        QObject::connect(&Look, &QTimer::timeout, [this] { LookAtTheScreen(); });
        Look.start(5);
        Splash->installEventFilter(this);
    }
    ~UserAtTheScreen() override { Splash->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show)
            SplashLines << Splash->Label2->text();
        return false;
    }
    QList<BoxMet> Met;
    QStringList SplashLines;

private:
    void LookAtTheScreen() {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        Look.stop(); // the box is met once; the waits below run the event loop
        BoxMet met;
        met.Text = box->text();
        // The window system takes a moment to make a new window the active one.
        met.BoxActive = UserSession::WaitUntil([box] { return QApplication::activeWindow() == box; }, 3000);
        met.SplashUp = Splash->isVisible();
        QWidget *keys = QApplication::focusWidget();
        met.FocusInBox = keys && keys->window() == box;
        if (!keys)
            keys = QApplication::activeWindow();
        QPointer<QMessageBox> open(box);
        if (keys)
            QTest::keyClick(keys, Qt::Key_Return);
        met.ClosedByEnter = UserSession::WaitUntil([&] { return !open || !open->isVisible(); }, 2000);
        if (open && open->isVisible())
            open->reject(); // the test goes on; the note above says it failed
        Met << met;
        Look.start(5);
    }

    TFormSplash *Splash;
    QTimer Look;
};

// "Default" (the wizard's music folder) holds Ann's song; "Check out" holds Bob's and a song
// in a folder longer than a song record holds; the folder "more" holds Cid's and another
// such song, in no library yet.
class ReloadNotice : public ::testing::Test {
protected:
    void SetUp() override {
        const QString tooLong(240, 'L');
        ASSERT_TRUE(User.MakeSong("A/one.mp3", "Ann", "One"));
        ASSERT_TRUE(User.MakeSong("../work/B/two.mp3", "Bob", "Two"));
        ASSERT_TRUE(User.MakeSong("../work/B/" + tooLong + "/left.mp3", "Lee", "Left"));
        ASSERT_TRUE(User.MakeSong("../more/C/three.mp3", "Cid", "Three"));
        ASSERT_TRUE(User.MakeSong("../more/" + tooLong + "/left.mp3", "Lee", "Left"));
        QFile folderSet(User.ConfigFolder() + "/work.dir");
        ASSERT_TRUE(folderSet.open(QIODevice::WriteOnly));
        ASSERT_TRUE(folderSet.write(("[Local]\n-1;" + Beside("work") + "/\n").toUtf8()) > 0);
        folderSet.close();
        ASSERT_TRUE(User.Start());
        ASSERT_EQ(User.ListRows("LB_Artist1"), (QStringList{"All", "Ann"}));
        ASSERT_FALSE(User.Window().FormSplash->isVisible());
        SetMessageHandler(nullptr); // from here on the program's own message boxes open
    }
    QString Beside(const QString &folder) const { return QDir::cleanPath(User.MusicFolder() + "/../" + folder); }

    UserSession User;
};

// The user's ways to read the library again, the library loaded and the artists then listed.
struct ReloadCase {
    const char *name;
    bool (*reload)(UserSession &user, const QString &moreFolder);
    const char *library;
    QStringList artists;
};
void PrintTo(const ReloadCase &c, std::ostream *os) {
    *os << c.name;
}

bool SwitchWithTheChooser(UserSession &user, const QString &) {
    return user.Key(Qt::Key_Down, {}, "CB_Library");
}

// Options, "Local Folders", "Add folder" (the folder chooser answers `moreFolder`), Save; the
// questions that follow (save the library, reload) are answered yes.
bool AddFolderInTheOptionsAndSave(UserSession &user, const QString &moreFolder) {
    user.Window().Library().Ports.ChooseFolder = [moreFolder] { return moreFolder; };
    bool saved = false;
    QTimer::singleShot(0, [&] {
        TFormConfig *options = nullptr;
        UserSession::WaitUntil([&] { return (options = qobject_cast<TFormConfig *>(QApplication::activeModalWidget())); });
        if (!options || !ClickTabOf(options->findChild<QTabWidget *>("PageControl1"), "Local Folders"))
            return;
        QPushButton *add = nullptr;
        for (QPushButton *button : options->findChildren<QPushButton *>())
            if (!add && button->text() == "Add folder" && button->isVisible())
                add = button; // the first: the local folders to scan
        if (!UserWidgets::Click(add))
            return;
        saved = UserWidgets::Click(options->findChild<QAbstractButton *>("SB_Save"));
    });
    return user.Click("SB_Config") && saved;
}

class ReloadNoticeWay : public ReloadNotice, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ReloadNoticeWay, IsTheActiveWindowWithTheSplashGoneAndEnterClosesIt) {
    const ReloadCase &c = GetParam();
    UserAtTheScreen seen(User.Window().FormSplash);
    ASSERT_TRUE(c.reload(User, Beside("more")));
    ASSERT_TRUE(User.WaitUntil([&] { return User.ListRows("LB_Artist1") == c.artists && !seen.Met.isEmpty(); }, 15000))
        << User.ListRows("LB_Artist1").join(", ").toStdString();
    User.Settle(200);

    ASSERT_EQ(seen.Met.size(), 1);
    const BoxMet &met = seen.Met.first();
    EXPECT_TRUE(met.Text.contains("music files were left out of the library")) << met.Text.toStdString();
    EXPECT_FALSE(met.SplashUp) << "the box opened under the splash";
    EXPECT_TRUE(met.BoxActive) << "the box is the window in front";
    EXPECT_TRUE(met.FocusInBox) << "the keys go to the box";
    EXPECT_TRUE(met.ClosedByEnter);
    EXPECT_FALSE(User.Window().FormSplash->isVisible());
    ASSERT_FALSE(seen.SplashLines.isEmpty());
    EXPECT_EQ(seen.SplashLines.first(), QString(c.library)) << "the splash names the library being loaded";
}

INSTANTIATE_TEST_SUITE_P(
    ReloadNotice, ReloadNoticeWay,
    ::testing::Values(ReloadCase{"ChooserSwitch", SwitchWithTheChooser, "Check out", {"All", "Bob"}},
                      ReloadCase{"OptionsAddFolderSave", AddFolderInTheOptionsAndSave, "Default", {"All", "Ann", "Cid"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

} // namespace reloadnotice_session_test
