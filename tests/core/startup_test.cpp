// The real main window started offscreen in a temporary home: folders, settings after
// start-up, the options that end or shape it, and the rules of the close.
#include "core/corestate.h"
#include "core/configfile.h"
#include "core/folders.h"
#include "core/settings.h"
#include "core/ui/createforms.h"
#include "core/ui/form1.h"
#include "playback/ui/playbackwindow.h"
#include "core/ui/formconfig.h"
#include "core/ui/formshowmydialog.h"
#include "core/ui/showmessage.h"
#include "library/librarystate.h"
#include "online/radiostate.h"
#include "remote/ui/remotewindow.h"
#include "support/qtapp.h"
#include "support/tempdir.h"
#include "library/ui/librarywindow.h"

#include <QHostAddress>
#include <QSystemTrayIcon>

#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Gives each test a real main window with a home of its own, and replaces every dialog by a
// script. SetUp points the environment at the temporary folder, a test may then place files there,
// and Start builds the window from them. Messages and questions are recorded instead of shown, and
// questions are answered from the front of Answers, with cancel once it is empty. Answers must
// therefore be filled before the step that asks. Closed turns true only through the window's own
// callback, so a window that is merely hidden can be told from one that has closed.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here makes gtest skip the test body, so no window is started without
        // a valid folder.
        ASSERT_TRUE(Root.isValid());
        Config = Root.path() + "/config/vykmusicplayer";
        // Both variables have to be set before Start, which finds its folders through them. They
        // are not restored afterwards; the next SetUp overwrites them.
        qputenv("HOME", Root.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (Root.path() + "/config").toUtf8());
        SetMessageHandler([this](const QString &text) { Messages << text; });
        TFormShowMyDialog::SetAnswerer([this](const QString &, const QStringList &lines) {
            // Only the first line of a question is kept, so the tests compare against that line
            // alone.
            Questions << lines.at(0);
            return Answers.isEmpty() ? kModalCancel : Answers.takeFirst();
        });
    }

    void TearDown() override
    {
        // The forms go first, while the handlers are still in place for anything they report. Then
        // the handlers are cleared, because they hold a pointer to this fixture, which is about to
        // be destroyed.
        DestroyForms();
        TFormShowMyDialog::SetAnswerer(nullptr);
        SetMessageHandler(nullptr);
    }

    void Start(const QStringList &arguments = {})
    {
        // The options must be in Core before CreateForms receives it. The program path lies under
        // the temporary folder, which keeps folders derived from it inside as well.
        Core.Options = CommandLine(Root.path() + "/bin/vykmusicplayer", arguments);
        Window = CreateForms(Core);
        // A switched-on remote control listens on loopback, on a port of the system's choice.
        Window->Remote().ListenAddress = QHostAddress::LocalHost;
        Window->Remote().ListenPort = 0;
        // Set before the window is shown and events run, so that a close during start-up, as with
        // "--help", is noticed too.
        Window->OnClosed = [this] { Closed = true; };
        Window->show();
        QApplication::processEvents();
    }

    // Asks the window to close as the window manager would, then lets queued work run.
    void CloseWindow()
    {
        Window->close();
        QApplication::processEvents();
    }

    // Declared first and so destroyed last: the folder is still there while the other members go.
    QTemporaryDir Root;
    CoreState Core;
    // Not owned here; DestroyForms in TearDown ends its life. It stays valid after a close, and
    // several tests read it then.
    TForm1 *Window = nullptr;
    QString Config;
    QStringList Messages, Questions;
    // Used up from the front, one for each question.
    QList<int> Answers;
    bool Closed = false;
};
} // namespace

TEST_F(Startup, FreshStartCreatesTheConfigFoldersAndSetsTheStartValues)
{
    Start();
    EXPECT_TRUE(Window->StartupCompleted());
    // The list comes from the program itself, so a newly added subfolder is covered without a
    // change here.
    for (const QString &name : ConfigSubFolders())
        EXPECT_TRUE(QDir(Config + "/" + name).exists()) << name.toStdString();
    EXPECT_EQ(Core.ConfigDir, Config);
    EXPECT_EQ(Settings->Device, 1);
    EXPECT_EQ(Settings->TimerResponse, 80);
    EXPECT_EQ(Window->Playback().Timer1->interval(), 80);
    EXPECT_EQ(Settings->CoverCacheDir, Config + "/cache");
    EXPECT_EQ(Settings->SongtextDir, Config + "/songtext");
    // RadioDir ends in a slash, unlike the folders around it, so code that joins file names to it
    // must not treat them alike.
    EXPECT_EQ(Settings->RadioDir, Config + "/radio/");
    EXPECT_EQ(Core.ArchiveDir, Config + "/archive");
    EXPECT_TRUE(Settings->SaveLyricsInTag);
    EXPECT_TRUE(Settings->CacheExternal);
    EXPECT_TRUE(Settings->ShowCover);
    EXPECT_TRUE(Settings->CoverAboveLyrics);
    EXPECT_FALSE(Settings->NetworkControl) << "a fresh install must not listen on the network";
    EXPECT_FALSE(Window->Remote().ListenerRunning());
    EXPECT_EQ(ScheduleSettings.CopyFolder, Root.path());
    EXPECT_EQ(Window->QueueData.songrowplaying, 1);
    EXPECT_EQ(Window->Radio.MaxRadioStation, 2000);
    // The count is asserted first, because the next check reads item 12.
    ASSERT_EQ(Window->Library().CB_Genre->count(), 148);
    EXPECT_EQ(Window->Library().CB_Genre->itemText(12), "Other");
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join("; ").toStdString();
}

class EndsWithoutWriting : public Startup, public ::testing::WithParamInterface<QStringList> {};
TEST_P(EndsWithoutWriting, LeavesTheFilesByteIdenticalAndAsksNothing)
{
    // The contents are no real settings or library, so any rewriting by the program would change
    // the bytes. Both files must lie there before Start.
    const QByteArray ini = "v1.0\nsome settings\n", db = QByteArray(2784, 'x');
    ASSERT_TRUE(WriteBytes(Config + "/VYKMusicPlayer.ini", ini));
    ASSERT_TRUE(WriteBytes(Config + "/music.db", db));
    Start(GetParam());
    // Asked in all cases: "--help" ends the window by itself, and a further close must still write
    // nothing and ask nothing.
    CloseWindow();
    EXPECT_TRUE(Closed);
    EXPECT_TRUE(Questions.isEmpty());
    EXPECT_EQ(ReadBytes(Config + "/VYKMusicPlayer.ini"), ini);
    EXPECT_EQ(ReadBytes(Config + "/music.db"), db);
}
// gtest allows no dashes in a name: mid(1) drops the first and remove the second, so "--help"
// becomes "help".
INSTANTIATE_TEST_SUITE_P(Startup, EndsWithoutWriting,
                         ::testing::Values(QStringList{"--help"}, QStringList{"-h"}, QStringList{"-exit"}),
                         [](const auto &info) { return info.param.at(0).mid(1).remove('-').toStdString(); });

TEST_F(Startup, HelpClosesTheWindowByItself)
{
    Start({"--help"});
    // A second round of events, for a close that was only queued during the first one in Start.
    QApplication::processEvents();
    EXPECT_TRUE(Closed);
    EXPECT_FALSE(Window->StartupCompleted());
}

TEST_F(Startup, LibrariesComeFromTheFolderSetsButDefaultAndWork)
{
    // Two of the four folder sets, default.dir and the upper-case WORK.DIR, must not appear under
    // their file names. The list starts with the fixed "Default" and "Check out", then come the
    // other sets without their extension; notes.txt is no set and is left out.
    for (const char *name : {"default.dir", "WORK.DIR", "Jazz.dir", "Rock.dir"})
        ASSERT_TRUE(WriteBytes(Config + "/" + name, "\n"));
    ASSERT_TRUE(WriteBytes(Config + "/notes.txt", "\n"));
    Start();
    QStringList items;
    for (int i = 0; i < Window->Library().CB_Library->count(); ++i)
        items << Window->Library().CB_Library->itemText(i);
    EXPECT_EQ(items, (QStringList{"Default", "Check out", "Jazz", "Rock"}));
}

struct BufferCase {
    QStringList arguments;
    int want;
};
class DeviceBufferParameter : public Startup, public ::testing::WithParamInterface<BufferCase> {};
TEST_P(DeviceBufferParameter, OnlyAsTheFirstParameter)
{
    Start(GetParam().arguments);
    EXPECT_EQ(Settings->DeviceBuffer, GetParam().want);
}
// As the first parameter, "-cdb 300" gives 300, while a missing or unreadable number gives 250.
// Behind "-shuffle" it is ignored, and the ordinary default of 500 stays.
INSTANTIATE_TEST_SUITE_P(Startup, DeviceBufferParameter,
                         ::testing::Values(BufferCase{{"-cdb", "300"}, 300}, BufferCase{{"-cdb", "x"}, 250},
                                           BufferCase{{"-cdb"}, 250}, BufferCase{{"-shuffle", "-cdb", "300"}, 500}),
                         [](const auto &info) { return "Case" + std::to_string(info.index); });

TEST_F(Startup, NoShuffleWinsOverShuffle)
{
    Start({"-shuffle", "-noshuffle"});
    EXPECT_FALSE(Settings->Shuffle);
    // Image 4 stands for shuffle off and image 3 for on, so the button has to agree with the
    // setting.
    EXPECT_EQ(Window->Library().ShuffleImageIndex, 4);
}

TEST_F(Startup, ShuffleOptionTurnsTheButtonOn)
{
    Start({"--shuffle"});
    EXPECT_TRUE(Settings->Shuffle);
    EXPECT_EQ(Window->Library().ShuffleImageIndex, 3);
    EXPECT_EQ(Window->Library().SB_Shuffle->toolTip(), "SHUFFLE: On");
    EXPECT_TRUE(Window->Library().Mi_ReShuffle->isEnabled());
}

TEST_F(Startup, MinimizeOnCloseMinimizesInstead)
{
    Start();
    Window->FormConfig->CB_MinimizeOnClose->setChecked(true);
    CloseWindow();
    EXPECT_FALSE(Closed);
    // Minimized is neither closed nor hidden: OnClosed has not run and the window remains in
    // reach.
    EXPECT_TRUE(Window->isMinimized());
}

// One close: the state before it, the answers in the order they are used, and what must follow.
// closed and hidden are separate because HIDE takes the window away while the program lives on.
struct CloseCase {
    const char *name;
    bool planned, playing, downloading;
    QList<int> answers;
    bool closed, hidden;
    QStringList questions;
};
class CloseRules : public Startup, public ::testing::WithParamInterface<CloseCase> {};
TEST_P(CloseRules, AskAndDecide)
{
    const CloseCase &c = GetParam();
    Start();
    Window->Radio.Plannedrecordings = c.planned ? 1 : 0;
    // A server that takes the connection and never answers keeps the download running.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    QTemporaryDir downloads;
    if (c.downloading) {
        // The port is the one the system gave the silent server, so the request ends there and not
        // at some other service.
        Window->Radio.Downloads.Append(QString("http://127.0.0.1:%1/episode.mp3").arg(silent.serverPort()),
                                       downloads.filePath("episode.mp3"));
        // Without a transfer really under way, the question about it could not be expected.
        ASSERT_TRUE(Window->Radio.DownloadBusy());
    }
    // The running timer is what counts as playing here; no sound is needed.
    if (c.playing)
        Window->Playback().Timer1->start();
    Answers = c.answers;
    Answers << kModalYes; // closes anyway should a write fail
    CloseWindow();
    EXPECT_EQ(Closed, c.closed);
    EXPECT_EQ(Window->isHidden(), c.hidden);
    if (c.downloading && c.closed) { // "YES" breaks the transfer off and leaves no half file
        EXPECT_FALSE(Window->Radio.DownloadBusy());
        EXPECT_FALSE(QFile::exists(downloads.filePath("episode.mp3.part")));
    }
    // Only as many questions as the case names are compared, so one about a failed write, answered
    // by the extra yes above, does not disturb the result.
    QStringList asked = Questions.mid(0, c.questions.size());
    EXPECT_EQ(asked, c.questions);
}
// What an answer means depends on the question. For a planned recording kModalYes is HIDE and
// kModalNo is QUIT. For a download it is the other way round from the captions: kModalYes keeps
// the window open, and kModalNo closes it and breaks the transfer off. In the second case HIDE is
// followed by the question about the music, and kModalNo there still leaves the window hidden and
// not closed.
INSTANTIATE_TEST_SUITE_P(
    Startup, CloseRules,
    ::testing::Values(
        CloseCase{"PlannedHide", true, false, false, {kModalYes}, false, true, {"There is a shedule planned."}},
        CloseCase{"PlannedHideWhilePlaying",
                  true,
                  true,
                  false,
                  {kModalYes, kModalNo},
                  false,
                  true,
                  {"There is a shedule planned.", "Vyk Music Player is still playing music."}},
        CloseCase{"PlannedQuit", true, false, false, {kModalNo}, true, true, {"There is a shedule planned."}},
        CloseCase{"DownloadNoKeepsOpen", false, false, true, {kModalYes}, false, false, {"You are downloading a PODCAST."}},
        CloseCase{"DownloadYesCloses", false, false, true, {kModalNo}, true, true, {"You are downloading a PODCAST."}},
        // After HIDE the program stays alive for the recording; the download just goes on.
        CloseCase{"HideThenNoDownloadQuestion", true, false, true, {kModalYes}, false, true, {"There is a shedule planned."}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Startup, FailedWriteAtCloseIsShownAndTheWindowComesBack)
{
    Start();
    // A folder where the settings file should go makes every write fail, even as root.
    ASSERT_TRUE(QDir().mkpath(Config + "/VYKMusicPlayer.ini"));
    // To the question about the failed write, kModalNo means staying open, so the window has to be
    // visible again.
    Answers = {kModalNo};
    CloseWindow();
    EXPECT_FALSE(Closed);
    EXPECT_TRUE(Window->isVisible());
    ASSERT_FALSE(Questions.isEmpty());
    EXPECT_TRUE(Questions.last().startsWith("Could not save"));

    // The obstacle is still in place, so this second close fails to write as well; kModalYes lets
    // it go through all the same.
    Answers = {kModalYes};
    CloseWindow();
    EXPECT_TRUE(Closed);
}

// A language whose file is missing this run gives English, but the close keeps the
// user's choice in the file.
TEST_F(Startup, StoredLanguageWithoutItsFileSurvivesAClose)
{
    // Written in the program's own format before the start. The temporary home holds no file for
    // "NL", so the running program falls back to "EN".
    ConfigData stored;
    stored.Settings.Language = "NL";
    ASSERT_TRUE(WriteBytes(Config + "/VYKMusicPlayer.ini", FormatConfig(stored)));
    Start();
    EXPECT_EQ(Settings->Language, "EN");
    CloseWindow();
    ASSERT_TRUE(Closed);
    // A new object starts with "EN", so the "NL" checked below can only come from the file.
    ConfigData back;
    ASSERT_EQ(ParseConfig(ReadBytes(Config + "/VYKMusicPlayer.ini"), back), ConfigReadResult::Read);
    EXPECT_EQ(back.Settings.Language, "NL");
}

// After "HIDE" the tray is the only way back to the window and the only way out.
TEST_F(Startup, TrayMenuHoldsTheFrameItemsAfterTheTransport)
{
    Start();
    QStringList captions;
    // Separators have no text of their own and are written as "-", which lets one comparison cover
    // the items, their order and their grouping.
    for (QAction *item : Window->Playback().PM_Panel->actions())
        captions << (item->isSeparator() ? "-" : item->text());
    EXPECT_EQ(captions, (QStringList{"Play", "Pause", "Stop", "Previous", "Next", "-", "Fullscreen", "-", "About",
                                     "Exit"}));
}

// The parameter picks the way back: true for a click on the tray icon, false for the menu item.
class ShowFromTheTray : public Startup, public ::testing::WithParamInterface<bool> {};
TEST_P(ShowFromTheTray, BringsTheHiddenWindowBack)
{
    Start();
    Window->Radio.Plannedrecordings = 1;
    Answers = {kModalYes}; // HIDE
    CloseWindow();
    ASSERT_TRUE(Window->isHidden());
    // The same menu item has two roles: while the window is hidden it reads "SHOW" and brings it
    // back, otherwise it switches full screen. The caption must change back together with the
    // role.
    EXPECT_EQ(Window->MI_Fullscreen->text(), "SHOW");
    // Emitting the signal takes the place of a real click, so no system tray is needed.
    if (GetParam())
        emit Window->Playback().TrayIcon1->activated(QSystemTrayIcon::Trigger);
    else
        Window->MI_Fullscreen->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_FALSE(Closed);
    EXPECT_EQ(Window->MI_Fullscreen->text(), "Fullscreen");
    EXPECT_FALSE(Core.IsFullscreen) << "showing a hidden window is all it does";
}
INSTANTIATE_TEST_SUITE_P(Startup, ShowFromTheTray, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ClickOnTheIcon" : "FullscreenItem"; });

TEST_F(Startup, ExitFromTheTrayAfterHideWritesTheLibraryAndTheSettings)
{
    Start();
    Window->Radio.Plannedrecordings = 1;
    Answers = {kModalYes}; // HIDE
    CloseWindow();
    ASSERT_TRUE(Window->isHidden());
    ASSERT_FALSE(Closed);
    // Hiding has written neither file, so finding both at the end shows that the exit wrote them.
    ASSERT_FALSE(QFile::exists(Config + "/VYKMusicPlayer.ini"));
    ASSERT_FALSE(QFile::exists(Config + "/music.db"));

    Window->FormConfig->CB_MinimizeOnClose->setChecked(true); // "Exit" closes even so
    // The question from the first close is dropped, so the comparison below sees only what "Exit"
    // asks.
    Questions.clear();
    Answers = {kModalNo}; // QUIT
    Window->MenuItem58->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(Closed);
    EXPECT_EQ(Questions, QStringList{"There is a shedule planned."});
    EXPECT_TRUE(QFile::exists(Config + "/VYKMusicPlayer.ini"));
    EXPECT_TRUE(QFile::exists(Config + "/music.db"));
}

TEST_F(Startup, FullscreenItemOfAShownWindowSwitchesFullScreenBackAndForth)
{
    Start();
    // Each trigger flips the state, and the flag in Core must agree with the real window state
    // both times.
    Window->MI_Fullscreen->trigger();
    EXPECT_TRUE(Core.IsFullscreen);
    EXPECT_TRUE(Window->windowState().testFlag(Qt::WindowFullScreen));
    Window->MI_Fullscreen->trigger();
    EXPECT_FALSE(Core.IsFullscreen);
    EXPECT_FALSE(Window->windowState().testFlag(Qt::WindowFullScreen));
}

// The options box shows the stored remote-control switch, so that saving the options
// unchanged keeps it.
class StoredNetworkControl : public Startup, public ::testing::WithParamInterface<bool> {};
TEST_P(StoredNetworkControl, IsShownInTheOptionsBox)
{
    ConfigData stored;
    stored.Settings.NetworkControl = GetParam();
    ASSERT_TRUE(WriteBytes(Config + "/VYKMusicPlayer.ini", FormatConfig(stored)));
    Start();
    EXPECT_EQ(Window->FormConfig->CB_NetworkControl->isChecked(), GetParam());
    // The box and the listener must both follow the stored value: a box that showed "off" for a
    // running listener would switch it off at the next save of the options.
    EXPECT_EQ(Window->Remote().ListenerRunning(), GetParam());
    // Called in both cases, also where no listener was started, so that none is still running when
    // the forms are destroyed.
    Window->Remote().StopListener();
}
INSTANTIATE_TEST_SUITE_P(Startup, StoredNetworkControl, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "On" : "Off"; });
